#pragma once

// Each test gets an Ardour home and a session of its own under
// $TARWEN_TEST_OUTPUT/ardour: a 48 kHz session whose mono track "voice"
// holds the spoken sentence as its one region and TARWEN as its first
// plug-in. Renders open the saved session in a new Ardour process.

#include "tests/ardour/ArdourHome.h"
#include "tests/ardour/ReferenceRender.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace ardour
{
constexpr double sessionRate = 48000.0;

struct Amounts
{
    int warmth;
    int presence;

    bool operator== (const Amounts& other) const { return warmth == other.warmth && presence == other.presence; }
};

void PrintTo (const Amounts& amounts, std::ostream* out);

// Which samples of two renders differ, or "" when they are bit-identical.
juce::String describeDifferences (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected);

class ArdourSessionTest : public ::testing::Test
{
protected:
    void SetUp() override;

    struct Render
    {
        LuaRun run;
        juce::AudioBuffer<float> audio;
    };

    enum class Afterwards
    {
        close,
        save
    };

    // Opens the session in a new Ardour process, turns the two knobs when
    // amounts are given, exports the voice's length from the timeline's
    // start, then saves the session or only closes it. Fails the test unless
    // a run finished.
    Render render (std::optional<Amounts> amounts, Afterwards afterwards);

    // The plug-in's values as a render reported them, on the 0..100 scale.
    static std::optional<Amounts> reportedAmounts (const LuaRun& run);

    // The cycle the reference must play, from the session's creation and a render.
    HostCycle hostCycle (const LuaRun& renderRun) const;

    // Runs a script in a new Ardour process, again while the tool dies, and
    // expects the run to get to the script's end; arguments() is asked before
    // each run.
    LuaRun runToTheEnd (const juce::String& scriptName, const std::function<juce::StringArray()>& arguments) const;

    juce::File sessionFolder() const;
    juce::File savedSession() const;

    juce::File folder;
    std::optional<ArdourHome> home;
    LuaRun created;
    juce::AudioBuffer<float> voice;
    int renders = 0;
};
} // namespace ardour
