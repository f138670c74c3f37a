// The Linux side of the exchange with the Windows module, which runs under
// wine between the two steps here (tests/windows/CrossPlatformExchange.h):
// a state saved on one system is restored on the other, and the same input
// rendered by both modules agrees.
#include "tests/host/HostedTarwen.h"
#include "tests/windows/CrossPlatformExchange.h"

#include <cmath>
#include <iostream>

namespace host
{
namespace
{
juce::File exchangeDirectory()
{
    return outputDirectory().getParentDirectory().getChildFile ("cross-platform");
}

juce::File exchangeFile (const char* name)
{
    return exchangeDirectory().getChildFile (name);
}

// Three seconds of something like a voice: low, middle and sibilant tones
// over a noise floor, with a loud stretch that drives the limiter and a
// silent one.
juce::AudioBuffer<float> exchangeInput()
{
    const int length = static_cast<int> (3 * exchange::sampleRate);
    auto signal = whiteNoise (exchange::channels, length, 0.03f, 2026);
    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double t = i / exchange::sampleRate;
            const bool sibilant = static_cast<int> (t * 4.0) % 2 == 1;
            const double tones = 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * (120.0 + 10.0 * ch) * t)
                                 + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t)
                                 + (sibilant ? 0.15 * std::sin (2.0 * juce::MathConstants<double>::pi * 6500.0 * t) : 0.0);
            const float gain = t >= 1.5 && t < 2.0 ? 4.0f : (t >= 2.5 && t < 2.75 ? 0.0f : 1.0f);
            signal.setSample (ch, i, gain * (signal.getSample (ch, i) + static_cast<float> (tones)));
        }
    return signal;
}

// Runs before the Windows side: it needs the input and a state from this module.
TEST (LinuxForWindows, WritesTheInputAndAStateSavedByTheLinuxModule)
{
    // Nothing of an earlier run may stand in for what the Windows side writes.
    ASSERT_TRUE (exchangeDirectory().deleteRecursively());
    ASSERT_TRUE (exchange::writeSignal (exchangeFile (exchange::inputFile), exchangeInput()));

    auto plugin = createTarwen();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (exchange::setAmounts (*plugin, exchange::linuxAmounts));
    ASSERT_TRUE (exchange::writeState (exchangeFile (exchange::linuxStateFile), *plugin));
}

TEST (WindowsToLinux, AStateSavedByTheWindowsModuleIsRestored)
{
    auto fromWindows = createTarwen();
    ASSERT_NE (fromWindows, nullptr);
    ASSERT_TRUE (exchange::restoreState (exchangeFile (exchange::windowsStateFile), *fromWindows));
    EXPECT_EQ (exchange::amountsText (*fromWindows), exchange::amountsText (exchange::windowsAmounts));

    // The processor itself took the amounts, not only the host's view of them.
    auto setByHand = createTarwen();
    ASSERT_NE (setByHand, nullptr);
    exchange::setAmounts (*setByHand, exchange::windowsAmounts);
    auto restoredOutput = whiteNoise (exchange::channels, 24000, 0.5f, 5);
    auto expectedOutput = restoredOutput;
    exchange::render (*fromWindows, restoredOutput);
    exchange::render (*setByHand, expectedOutput);
    EXPECT_EQ (countDifferences (restoredOutput, expectedOutput), 0);
}

TEST (WindowsToLinux, TheSameInputComesOutWithin100DecibelsBelowFullScale)
{
    const auto input = exchange::readSignal (exchangeFile (exchange::inputFile));
    const auto windowsOutput = exchange::readSignal (exchangeFile (exchange::windowsOutputFile));
    ASSERT_GT (input.getNumSamples(), 0);

    auto plugin = createTarwen();
    ASSERT_NE (plugin, nullptr);
    const auto linuxOutput = exchange::renderAtAllAmounts (*plugin, input);
    ASSERT_EQ (windowsOutput.getNumSamples(), linuxOutput.getNumSamples());

    // Both modules really processed: the limiter held the loud stretch.
    EXPECT_GT (peakMagnitude (linuxOutput), 0.5f);
    EXPECT_LE (peakMagnitude (linuxOutput), ceiling);
    EXPECT_GT (peakMagnitude (windowsOutput), 0.5f);
    EXPECT_LE (peakMagnitude (windowsOutput), ceiling);

    const int length = input.getNumSamples();
    for (std::size_t part = 0; part < exchange::renderedAmounts.size(); ++part)
    {
        SCOPED_TRACE (testing::Message() << "warmth, presence " << exchange::amountsText (exchange::renderedAmounts[part]));
        float largest = 0.0f;
        int where = 0;
        for (int ch = 0; ch < exchange::channels; ++ch)
            for (int i = static_cast<int> (part) * length; i < static_cast<int> (part + 1) * length; ++i)
            {
                const float difference = std::abs (linuxOutput.getSample (ch, i) - windowsOutput.getSample (ch, i));
                // A NaN on either side counts as the largest difference.
                if (! (difference <= largest))
                {
                    largest = std::isnan (difference) ? INFINITY : difference;
                    where = i - static_cast<int> (part) * length;
                }
            }
        EXPECT_LE (largest, exchange::largestDifference)
            << "largest difference " << juce::Decibels::gainToDecibels (largest, -300.0f) << " dBFS at sample " << where;
        std::cout << "warmth, presence " << exchange::amountsText (exchange::renderedAmounts[part]) << ": largest difference "
                  << juce::Decibels::gainToDecibels (largest, -300.0f) << " dBFS" << std::endl;
    }
}
} // namespace
} // namespace host
