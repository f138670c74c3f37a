// Block sizes as hosts choose them: any size from 1 to the largest, calls
// without samples, and sizes that change from call to call. However the host
// slices the audio, the plug-in must give the same sound.
#include "tests/host/AnyHost.h"

#include <cstring>

namespace host
{
namespace
{
// Loud noise (twice full scale) as one endless stream: the same samples in the same order
// whatever block sizes it is read in.
class NoiseStream
{
public:
    explicit NoiseStream (juce::int64 seed) : random (seed) {}

    void fill (juce::AudioBuffer<float>& block)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, i, 2.0f * (2.0f * random.nextFloat() - 1.0f));
    }

private:
    juce::Random random;
};

// A fingerprint of an output stream, sample frame by sample frame, so that two
// long runs can be compared bit for bit without keeping them.
class StreamFingerprint
{
public:
    void add (const juce::AudioBuffer<float>& block)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
            {
                const float sample = block.getSample (ch, i);
                juce::uint32 bits;
                std::memcpy (&bits, &sample, sizeof (bits));
                hash = (hash ^ bits) * 1099511628211ull;
            }
    }

    juce::uint64 value() const { return hash; }

private:
    juce::uint64 hash = 14695981039346656037ull;
};

// Runs the stream through the plug-in in blocks of the given sizes, watching every block.
juce::uint64 streamThrough (juce::AudioPluginInstance& plugin, const std::vector<int>& blockSizes, OutputWatch& watch)
{
    const int channels = plugin.getTotalNumOutputChannels();
    juce::AudioBuffer<float> storage (channels, largestBlock);
    NoiseStream stream (8192);
    StreamFingerprint fingerprint;
    juce::MidiBuffer midi;

    prepare (plugin, sampleRate, largestBlock);
    for (int size : blockSizes)
    {
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), channels, 0, size);
        stream.fill (block);
        plugin.processBlock (block, midi);
        watch.look (block, "the block of " + juce::String (size) + " samples");
        fingerprint.add (block);
    }
    plugin.releaseResources();
    return fingerprint.value();
}

// Parameterised by the channel count: mono or stereo.
class AnyHostBlockSizes : public HostedTarwen, public testing::WithParamInterface<int>
{
};

TEST_P (AnyHostBlockSizes, EverySizeFrom1To8192GivesTheSameSoundWithinTheCeiling)
{
    const auto set = juce::AudioChannelSet::canonicalChannelSet (GetParam());
    ASSERT_TRUE (plugin->setBusesLayout (busesLayout (set, set)));

    std::vector<int> everySize;
    int total = 0;
    for (int size = 1; size <= largestBlock; ++size)
    {
        everySize.push_back (size);
        total += size;
    }

    OutputWatch watch;
    const auto fingerprint = streamThrough (*plugin, everySize, watch);
    EXPECT_TRUE (watch.finiteWithinCeiling());
    // The limiter held the loud noise down to the ceiling, it did not silence it.
    EXPECT_GE (watch.peak(), 0.89f);

    // The same stream in blocks of the largest size, the last one cut short.
    std::vector<int> largestBlocks (static_cast<size_t> (total / largestBlock), largestBlock);
    largestBlocks.push_back (total % largestBlock);
    OutputWatch largestBlocksWatch;
    EXPECT_EQ (streamThrough (*plugin, largestBlocks, largestBlocksWatch), fingerprint);
}

INSTANTIATE_TEST_SUITE_P (Layouts, AnyHostBlockSizes, testing::Values (2, 1),
                          [] (const auto& instance) { return std::string (instance.param == 1 ? "Mono" : "Stereo"); });

// Loud and quiet stretches, so that the limiter both works and rests.
juce::AudioBuffer<float> loudAndQuiet (int channels, int samples)
{
    auto signal = whiteNoise (channels, samples, 2.0f, 1234);
    const int stretch = static_cast<int> (sampleRate / 5);
    for (int start = 0; start < samples; start += 2 * stretch)
        signal.applyGain (start, juce::jmin (stretch, samples - start), 0.05f);
    return signal;
}

using AnyHost = HostedTarwen;

TEST_F (AnyHost, CallsWithoutSamplesChangeNothing)
{
    setAmounts (70, 90);
    const auto signal = loudAndQuiet (2, static_cast<int> (sampleRate));
    const auto expected = render (*plugin, signal);

    // The first call after preparing, and one between any two blocks, has no samples.
    prepare (*plugin, sampleRate, blockSize);
    const auto output = processInBlocks (*plugin, signal, { 0, blockSize });
    plugin->releaseResources();

    EXPECT_EQ (countDifferences (output, expected), 0);
}

// Sizes from 0 to the largest, small ones often, as a host that follows a
// varying device buffer or splits blocks at automation points does.
std::vector<int> randomBlockSizes (juce::int64 seed, int count)
{
    juce::Random random (seed);
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i)
        sizes.push_back (random.nextBool() ? random.nextInt (65) : random.nextInt (largestBlock + 1));
    return sizes;
}

TEST_F (AnyHost, RandomlyChangingBlockSizesGiveTheSameSound)
{
    setAmounts (70, 90);
    const auto signal = loudAndQuiet (2, static_cast<int> (10 * sampleRate));
    const auto expected = render (*plugin, signal);
    ASSERT_TRUE (finiteWithinCeiling (expected));

    for (juce::int64 seed : { 1, 2, 3 })
    {
        SCOPED_TRACE (testing::Message() << "block sizes of seed " << seed);
        prepare (*plugin, sampleRate, largestBlock);
        const auto output = processInBlocks (*plugin, signal, randomBlockSizes (seed, 1000));
        plugin->releaseResources();
        EXPECT_EQ (countDifferences (output, expected), 0);
    }
}
} // namespace
} // namespace host
