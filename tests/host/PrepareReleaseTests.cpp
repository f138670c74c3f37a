// A host activates and deactivates the plug-in whenever the user changes the
// audio device, its rate or its buffer size, or switches the track on and off.
#include "tests/host/AnyHost.h"

namespace host
{
namespace
{
using AnyHost = HostedTarwen;

struct Setup
{
    double rate;
    int maximumBlockSize;
};

const Setup setups[] = { { 48000.0, 512 }, { 44100.0, 64 },  { 8000.0, 1 },     { 96000.0, 8192 },
                         { 22050.0, 333 }, { 384000.0, 4096 }, { 192000.0, 128 }, { 88200.0, 1024 } };

TEST_F (AnyHost, HundredPrepareAndReleaseCyclesLeaveItAsNew)
{
    setAmounts (100, 100);
    const auto noise = whiteNoise (2, largestBlock, 2.0f, 100);
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    juce::MidiBuffer midi;
    OutputWatch watch;

    for (int cycle = 0; cycle < 100; ++cycle)
    {
        const auto& setup = setups[cycle % std::size (setups)];
        const auto set = (cycle / 3) % 2 == 0 ? stereo : mono;
        ASSERT_TRUE (plugin->setBusesLayout (busesLayout (set, set))) << "cycle " << cycle;

        plugin->prepareToPlay (setup.rate, setup.maximumBlockSize);
        // Some hosts prepare again without a release in between.
        if (cycle % 5 == 0)
            plugin->prepareToPlay (setup.rate, setup.maximumBlockSize);

        juce::AudioBuffer<float> block (set.size(), setup.maximumBlockSize);
        for (int ch = 0; ch < set.size(); ++ch)
            block.copyFrom (ch, 0, noise, ch, 0, setup.maximumBlockSize);
        plugin->processBlock (block, midi);
        watch.look (block, "cycle " + juce::String (cycle));

        plugin->releaseResources();
    }
    EXPECT_EQ (watch.blocks(), 100);
    EXPECT_TRUE (watch.finiteWithinCeiling());

    // Nothing of the cycles lingers: the instance sounds as a new one does.
    ASSERT_TRUE (plugin->setBusesLayout (busesLayout (stereo, stereo)));
    auto fresh = createTarwen();
    ASSERT_NE (fresh, nullptr);
    setAmount (*findParameter (*fresh, "WARMTH"), 100);
    setAmount (*findParameter (*fresh, "PRESENCE"), 100);
    const auto signal = whiteNoise (2, static_cast<int> (sampleRate), 0.7f, 101);
    EXPECT_EQ (countDifferences (render (*plugin, signal), render (*fresh, signal)), 0);
}
} // namespace
} // namespace host
