// The main road as a host drives it: audio blocks through the bundle.
#include "tests/host/HostedTarwen.h"
#include "tests/host/ReferenceChain.h"

namespace host
{
namespace
{
struct Amounts
{
    int warmth;
    int presence;
};

TEST_F (HostedTarwen, FullScaleNoiseNeverLeavesTheCeiling)
{
    const auto noise = whiteNoise (2, static_cast<int> (2 * sampleRate), 1.0f, 2024);

    for (auto amounts : { Amounts { 40, 40 }, Amounts { 100, 100 }, Amounts { 0, 0 }, Amounts { 100, 0 } })
    {
        SCOPED_TRACE (testing::Message() << "warmth " << amounts.warmth << ", presence " << amounts.presence);
        setAmounts (amounts.warmth, amounts.presence);
        const auto output = render (*plugin, noise);

        EXPECT_TRUE (allFinite (output));
        EXPECT_LE (peakMagnitude (output), ceiling);
        // The limiter really worked: the output reaches the ceiling.
        EXPECT_GE (peakMagnitude (output), 0.89f);
    }
}

// Loud and quiet stretches, so that the limiter both rests and works.
juce::AudioBuffer<float> noiseBursts (int channels)
{
    auto signal = whiteNoise (channels, static_cast<int> (sampleRate), 1.0f, 77);
    const int stretch = static_cast<int> (sampleRate / 8);
    for (int start = 0; start < signal.getNumSamples(); start += 2 * stretch)
        signal.applyGain (start, juce::jmin (stretch, signal.getNumSamples() - start), 0.3f);
    return signal;
}

TEST_F (HostedTarwen, AtZeroAmountsOnlyTheHighPassAndTheLimiterAct)
{
    for (const auto& set : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        SCOPED_TRACE (set.getDescription().toStdString());
        ASSERT_TRUE (plugin->setBusesLayout (busesLayout (set, set)));
        setAmounts (0, 0);

        const auto input = noiseBursts (set.size());
        const auto output = render (*plugin, input);
        const auto expected = highPassAndLimiter (input, sampleRate);

        EXPECT_EQ (countDifferences (output, expected), 0);
        // The loud stretches drove the limiter.
        EXPECT_FLOAT_EQ (peakMagnitude (expected), ceiling);
    }
}

// A VST3 host may switch the input bus off although the plug-in asks for it:
// the plug-in then hears silence and must give silence.
TEST_F (HostedTarwen, WithItsInputSwitchedOffByTheHostItGivesSilence)
{
    ASSERT_TRUE (plugin->setBusesLayout (busesLayout (juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo())));
    ASSERT_EQ (plugin->getTotalNumInputChannels(), 0);
    setAmounts (100, 100);

    const auto output = render (*plugin, whiteNoise (2, 8192, 0.5f, 9));
    EXPECT_EQ (peakMagnitude (output), 0.0f);
}

TEST_F (HostedTarwen, BypassedByTheHostPassesTheInputUnchanged)
{
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);
    setAmounts (100, 100);

    const auto input = whiteNoise (2, 8192, 0.5f, 5);
    EXPECT_EQ (countDifferences (render (*plugin, input), input), 0);
}
} // namespace
} // namespace host
