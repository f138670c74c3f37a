// Sample rates from telephone quality to 384 kHz, mono and stereo: a loud
// voice over a noise floor comes out finite, within the ceiling and still there.
#include "tests/host/AnyHost.h"
#include "tests/support/SpokenVoice.h"

#include <cmath>

namespace host
{
namespace
{
constexpr float voicePeak = 1.5f;
constexpr float noiseLevel = 0.05f;

// The spoken sentence at the given rate on every channel, each channel with its own noise floor.
juce::AudioBuffer<float> loudVoiceOverNoise (double rate, int channels)
{
    const auto voice = spoken::speak ("Sister Suzie sells sea shells by the sea shore",
                                      outputDirectory().getChildFile ("any-host-voice-" + juce::String (rate) + ".wav"),
                                      rate, voicePeak);
    auto signal = whiteNoise (channels, voice.getNumSamples(), noiseLevel, static_cast<juce::int64> (rate));
    for (int ch = 0; ch < channels; ++ch)
        signal.addFrom (ch, 0, voice, 0, 0, voice.getNumSamples());
    return signal;
}

float rms (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += static_cast<double> (buffer.getSample (ch, i)) * buffer.getSample (ch, i);
    return static_cast<float> (std::sqrt (sum / (buffer.getNumChannels() * buffer.getNumSamples())));
}

struct Amounts
{
    int warmth;
    int presence;
};

class AnyHostRates : public HostedTarwen, public testing::WithParamInterface<double>
{
};

TEST_P (AnyHostRates, LoudVoiceStaysFiniteWithinTheCeilingAndAudible)
{
    const double rate = GetParam();
    for (const auto& set : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        ASSERT_TRUE (plugin->setBusesLayout (busesLayout (set, set)));
        const auto input = loudVoiceOverNoise (rate, set.size());
        ASSERT_GT (input.getNumSamples(), static_cast<int> (rate)) << "espeak-ng gave no voice";

        for (auto amounts : { Amounts { 40, 40 }, Amounts { 100, 100 }, Amounts { 0, 0 } })
        {
            SCOPED_TRACE (testing::Message() << set.getDescription() << ", warmth " << amounts.warmth
                                             << ", presence " << amounts.presence);
            setAmounts (amounts.warmth, amounts.presence);
            const auto output = render (*plugin, input, rate, blockSize);

            EXPECT_TRUE (finiteWithinCeiling (output));
            // The limiter held the voice at the ceiling, and the voice came through
            // near its level (it loses a fifth to the limiter), never muted.
            EXPECT_GE (peakMagnitude (output), 0.89f);
            EXPECT_GE (rms (output), 0.6f * rms (input));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (SampleRates, AnyHostRates,
                          testing::Values (8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0),
                          [] (const auto& instance) { return std::to_string (static_cast<int> (instance.param)) + "Hz"; });
} // namespace
} // namespace host
