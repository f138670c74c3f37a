// Hosts save the plug-in's state whenever the project is saved, auto-saved or
// an undo point is taken, and restore it on undo or preset changes, all while
// the audio keeps running: here on every single block.
#include "tests/host/AnyHost.h"

namespace host
{
namespace
{
using AnyHost = HostedTarwen;

struct AmountParameters
{
    juce::AudioProcessorParameter& warmth;
    juce::AudioProcessorParameter& presence;

    explicit AmountParameters (juce::AudioPluginInstance& instance)
        : warmth (*findParameter (instance, "WARMTH")), presence (*findParameter (instance, "PRESENCE"))
    {
    }

    void set (int warmthAmount, int presenceAmount)
    {
        setAmount (warmth, warmthAmount);
        setAmount (presence, presenceAmount);
    }

    testing::AssertionResult are (int warmthAmount, int presenceAmount) const
    {
        const float w = warmth.getValue() * 100.0f, p = presence.getValue() * 100.0f;
        if (juce::roundToInt (w) == warmthAmount && juce::roundToInt (p) == presenceAmount)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "warmth " << w << " and presence " << p << " instead of "
                                           << warmthAmount << " and " << presenceAmount;
    }
};

// Automation that moves both amounts every fourth block.
int automatedWarmth (int block) { return (block / 4 * 7) % 101; }
int automatedPresence (int block) { return (block / 4 * 13) % 101; }

// Runs the signal in blocks, moving the amounts as automation does every few
// blocks; before each block, when asked, the host saves the state and restores it.
juce::AudioBuffer<float> automatedRun (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& signal,
                                       bool saveAndRestoreEveryBlock)
{
    AmountParameters amounts (plugin);
    juce::AudioBuffer<float> output (signal);
    juce::MidiBuffer midi;

    prepare (plugin, sampleRate, blockSize);
    for (int start = 0, block = 0; start < output.getNumSamples(); start += blockSize, ++block)
    {
        amounts.set (automatedWarmth (block), automatedPresence (block));
        if (saveAndRestoreEveryBlock)
            hosted::restoreState (plugin, hosted::savedState (plugin));

        juce::AudioBuffer<float> part (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                       juce::jmin (blockSize, output.getNumSamples() - start));
        plugin.processBlock (part, midi);
    }
    plugin.releaseResources();
    return output;
}

TEST_F (AnyHost, SavingAndRestoringTheStateOnEveryBlockLeavesTheSoundUnchanged)
{
    const auto signal = whiteNoise (2, static_cast<int> (2 * sampleRate), 1.5f, 55);
    const auto expected = automatedRun (*plugin, signal, false);
    ASSERT_TRUE (finiteWithinCeiling (expected));

    const auto output = automatedRun (*plugin, signal, true);
    EXPECT_TRUE (finiteWithinCeiling (output));
    EXPECT_EQ (countDifferences (output, expected), 0);
    // The last automated values survived all the restores.
    const int lastBlock = (signal.getNumSamples() - 1) / blockSize;
    EXPECT_TRUE (AmountParameters (*plugin).are (automatedWarmth (lastBlock), automatedPresence (lastBlock)));
}

// What a host and its user do between two blocks: the user turns the knobs,
// the host saves the state (checked by restoring it into a second instance)
// and then restores a preset.
class SaveAndRestoreRound
{
public:
    explicit SaveAndRestoreRound (juce::AudioPluginInstance& instance)
        : plugin (instance), mirror (createTarwen()), preset (createTarwen())
    {
    }

    bool ready() const { return mirror != nullptr && preset != nullptr; }

    testing::AssertionResult run()
    {
        turnKnobs();
        return saveAndRestore();
    }

    void turnKnobs()
    {
        turnedWarmth = random.nextInt (101);
        turnedPresence = random.nextInt (101);
        AmountParameters (plugin).set (turnedWarmth, turnedPresence);
    }

    testing::AssertionResult saveAndRestore()
    {
        hosted::restoreState (*mirror, hosted::savedState (plugin));
        if (auto saved = AmountParameters (*mirror).are (turnedWarmth, turnedPresence); ! saved)
            return saved << " in the saved state";

        presetWarmth = random.nextInt (101);
        presetPresence = random.nextInt (101);
        AmountParameters (*preset).set (presetWarmth, presetPresence);
        hosted::restoreState (plugin, hosted::savedState (*preset));
        if (auto restored = AmountParameters (plugin).are (presetWarmth, presetPresence); ! restored)
            return restored << " after restoring";
        return testing::AssertionSuccess();
    }

    // Whether the processor itself took the last restored amounts: it then
    // sounds as an instance set to them does.
    testing::AssertionResult soundsAsTheLastPreset (const juce::AudioBuffer<float>& signal)
    {
        auto expected = createTarwen();
        if (expected == nullptr)
            return testing::AssertionFailure() << "no instance to compare with";
        AmountParameters (*expected).set (presetWarmth, presetPresence);
        const int differences = countDifferences (render (plugin, signal), render (*expected, signal));
        if (differences == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << differences << " samples differ from an instance at warmth "
                                           << presetWarmth << " and presence " << presetPresence;
    }

private:
    juce::AudioPluginInstance& plugin;
    std::unique_ptr<juce::AudioPluginInstance> mirror, preset;
    juce::Random random { 57 };
    int turnedWarmth = 0, turnedPresence = 0, presetWarmth = 0, presetPresence = 0;
};

TEST_F (AnyHost, StatesSavedAndRestoredOnEveryBlockKeepTheirParameters)
{
    SaveAndRestoreRound round (*plugin);
    ASSERT_TRUE (round.ready());

    const auto signal = whiteNoise (2, static_cast<int> (2 * sampleRate), 1.5f, 56);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    OutputWatch watch;

    prepare (*plugin, sampleRate, blockSize);
    for (int start = 0; start + blockSize <= signal.getNumSamples(); start += blockSize)
    {
        ASSERT_TRUE (round.run()) << "before the block at sample " << start;
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, signal, ch, start, blockSize);
        plugin->processBlock (block, midi);
        watch.look (block, "the block at sample " + juce::String (start));
    }
    plugin->releaseResources();
    EXPECT_TRUE (watch.finiteWithinCeiling());
    EXPECT_TRUE (round.soundsAsTheLastPreset (signal));
}

// The same from the message thread while the host's audio thread runs, as in a real host.
TEST_F (AnyHost, StatesSavedAndRestoredWhileAudioRunsKeepTheirParameters)
{
    SaveAndRestoreRound round (*plugin);
    ASSERT_TRUE (round.ready());

    prepare (*plugin, sampleRate, blockSize);
    HostAudioThread audio (*plugin, whiteNoise (2, static_cast<int> (sampleRate), 1.5f, 58));
    const auto nextBlock = [&audio] {
        const int blocks = audio.blocksProcessed();
        return runMessagesUntil ([&] { return audio.blocksProcessed() > blocks; });
    };

    for (int rounds = 0; rounds < 200; ++rounds)
    {
        // The host hands knob moves to the processor with its next block; the
        // user saves and restores after that, not within the same instant.
        round.turnKnobs();
        ASSERT_TRUE (nextBlock()) << "the audio stopped";
        ASSERT_TRUE (round.saveAndRestore()) << "round " << rounds;
        ASSERT_TRUE (nextBlock()) << "the audio stopped";
    }
    EXPECT_TRUE (audio.stop());
    EXPECT_TRUE (audio.watch().finiteWithinCeiling());
    EXPECT_TRUE (round.soundsAsTheLastPreset (whiteNoise (2, static_cast<int> (sampleRate), 0.7f, 59)));
}
} // namespace
} // namespace host
