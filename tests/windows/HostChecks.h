#pragma once

// Checks that a VST3 host on Windows makes of the TARWEN module, printed one
// line each so that a run under wine reads like a test log.

#include <juce_audio_processors/juce_audio_processors.h>

namespace windowshost
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr float ceiling = 0.8913f;

struct Checks
{
    int passed = 0;
    int failed = 0;

    void expect (bool ok, const juce::String& what);
    void expectEqual (const juce::String& actual, const juce::String& expected, const juce::String& what);
};

// Name, vendor, version, category and buses of the scanned plug-in.
void checkDescription (Checks&, const juce::PluginDescription&);

// The module's raw factory: vendor, the two classes and their identifiers.
void checkFactory (Checks&, const juce::String& modulePath);

// The host parameters in order, the wrapper's bypass last.
void checkParameters (Checks&, juce::AudioPluginInstance&);

// Full-scale noise at several settings never exceeds the ceiling.
void checkCeiling (Checks&, juce::AudioPluginInstance&);

// A saved state brings a new instance to the same parameter values.
void checkStateRestore (Checks&, juce::AudioPluginInstance& saved, juce::AudioPluginInstance& restored);

// The plug-in's window opens at its size; a picture of the screen is saved.
void checkEditor (Checks&, juce::AudioPluginInstance&, const juce::File& outputDirectory);
} // namespace windowshost
