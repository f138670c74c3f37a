// A session saved with TARWEN's knobs turned, reopened by a new Ardour
// process: the values and the render must come back as they were.
#include "tests/ardour/ArdourSessionTest.h"
#include "tests/ardour/SessionFile.h"

#include <map>

namespace ardour
{
namespace
{
using SavedArdourSession = ArdourSessionTest;

TEST_F (SavedArdourSession, ReopenedBringsBackTheAmountsAndTheRender)
{
    const Amounts turned { 73, 21 };
    const auto beforeSaving = render (turned, Afterwards::save);
    ASSERT_EQ (reportedAmounts (beforeSaving.run), turned) << beforeSaving.run.output;

    // The values are in the plug-in's own state, not only in Ardour's controls.
    const std::map<juce::String, double> inState { { "presence", 21.0 }, { "warmth", 73.0 } };
    EXPECT_EQ (savedPluginParameters (savedSession(), "TARWEN"), inState);

    const auto reopened = render (std::nullopt, Afterwards::close);
    EXPECT_EQ (reportedAmounts (reopened.run), turned) << reopened.run.output;

    // On the same cycle the render comes back sample for sample. Ardour 7.3
    // now and then compensates 256 samples of output latency instead of 272:
    // the voice then meets the plug-in's 32-sample grid 16 samples further on,
    // and each render must be the linked processor's for its own cycle.
    if (hostCycle (reopened.run) == hostCycle (beforeSaving.run))
    {
        const auto differences = describeDifferences (reopened.audio, beforeSaving.audio);
        EXPECT_TRUE (differences.isEmpty()) << differences;
        return;
    }

    for (const auto* rendered : { &beforeSaving, &reopened })
    {
        const auto reference = renderLikeArdour (voice, turned.warmth, turned.presence, hostCycle (rendered->run));
        const auto differences = describeDifferences (rendered->audio, reference);
        EXPECT_TRUE (differences.isEmpty()) << differences;
    }
}
} // namespace
} // namespace ardour
