#pragma once

// Ardour's headless session tool, ardour7-lua with its dummy audio backend,
// run with a home of its own in the build tree, so that a test never reads or
// writes the user's Ardour configuration, plug-in cache or ~/.vst3.

#include <juce_core/juce_core.h>

#include <vector>

namespace ardour
{
// What one run of a script printed. The scripts report on lines of the form
// "tarwen-ardour <key> <words...>" (the tool's print() puts spaces between
// its arguments, so a word has none), and so does the shell that runs the
// tool, with its exit status.
struct LuaRun
{
    juce::String output;

    // The words after the key on each line that reports it, in order.
    std::vector<juce::StringArray> reports (const juce::String& key) const;
    // The words of the first line that reports key; empty when none does.
    juce::StringArray reported (const juce::String& key) const;
    // The tool ran to its end: neither crashed nor timed out.
    bool exitedCleanly() const;
};

class ArdourHome
{
public:
    // A home in folder, laid out afresh by prepare().
    explicit ArdourHome (const juce::File& folder);

    // Writes Ardour's configuration (the built bundle's folder as its VST3
    // path, the tests' export preset) and scans the bundle into Ardour's
    // plug-in cache. Empty on success, otherwise what went wrong.
    juce::String prepare() const;

    // Runs one of the scripts in tests/ardour/lua with these arguments.
    LuaRun run (const juce::String& scriptName, const juce::StringArray& arguments) const;

    // The id of the tests' export preset: 32-bit float WAV without dither.
    static juce::String exportPresetId();

    // The bundle as built.
    static juce::File bundle();

private:
    juce::File configFolder() const { return folder.getChildFile ("config"); }
    juce::File cacheFolder() const { return folder.getChildFile ("cache"); }
    juce::StringArray environment() const;

    juce::File folder;
};
} // namespace ardour
