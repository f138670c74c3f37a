// What a glitching upstream plug-in or a broken driver may hand over: samples
// that are not numbers, infinite, or far beyond any real signal. A live stream
// must go on: the output stays finite within the ceiling and the voice is back
// at once.
#include "tests/host/AnyHost.h"

#include <cmath>
#include <functional>
#include <limits>

namespace host
{
namespace
{
using AnyHost = HostedTarwen;

constexpr int spoiltBlock = 20;
constexpr int blocks = 60;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float largest = std::numeric_limits<float>::max();

enum class Recovery
{
    // Heard as silence in place of the bad samples, bit for bit.
    asSilence,
    // Overflows the chain, which starts again: the next block sounds as without the glitch.
    withinOneBlock,
    // Huge but finite all through the chain: a loud click that the limiter
    // holds at the ceiling and that rings out like any other.
    asALoudClick,
};

struct BadBlock
{
    const char* name;
    Recovery recovery;
    std::function<float (int channel, int sample, float original)> spoil;
};

const BadBlock badBlocks[] = {
    { "every sample NaN", Recovery::asSilence, [] (int, int, float) { return nan; } },
    { "one NaN sample", Recovery::asSilence, [] (int ch, int i, float x) { return ch == 0 && i == 100 ? nan : x; } },
    { "every sample plus infinity", Recovery::asSilence, [] (int, int, float) { return infinity; } },
    { "minus infinity on the right channel", Recovery::asSilence, [] (int ch, int, float x) { return ch == 1 ? -infinity : x; } },
    { "NaN and infinities among good samples", Recovery::asSilence,
      [] (int, int i, float x) { return i % 3 == 0 ? nan : i % 3 == 1 ? -infinity : x; } },
    { "the largest float on every sample", Recovery::withinOneBlock, [] (int, int, float) { return largest; } },
    { "the largest float, alternating in sign", Recovery::withinOneBlock,
      [] (int, int i, float) { return i % 2 == 0 ? largest : -largest; } },
    { "noise at 1e30", Recovery::withinOneBlock, [] (int, int, float x) { return x * 1e30f; } },
    { "one sample at 1e30", Recovery::withinOneBlock, [] (int ch, int i, float x) { return ch == 0 && i == 100 ? 1e30f : x; } },
    { "noise at 1e15", Recovery::asALoudClick, [] (int, int, float x) { return x * 1e15f; } },
    { "noise at 1e6", Recovery::asALoudClick, [] (int, int, float x) { return x * 1e6f; } },
};

template <typename SampleRule>
juce::AudioBuffer<float> withBlockChanged (const juce::AudioBuffer<float>& signal, SampleRule rule)
{
    auto changed = signal;
    for (int ch = 0; ch < changed.getNumChannels(); ++ch)
        for (int i = 0; i < blockSize; ++i)
        {
            const int index = spoiltBlock * blockSize + i;
            changed.setSample (ch, index, rule (ch, i, changed.getSample (ch, index)));
        }
    return changed;
}

// Root mean square of one block, and of the difference of two runs over it.
float blockRms (const juce::AudioBuffer<float>& buffer, int block, const juce::AudioBuffer<float>* minus = nullptr)
{
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = block * blockSize; i < (block + 1) * blockSize; ++i)
        {
            const double x = buffer.getSample (ch, i) - (minus != nullptr ? minus->getSample (ch, i) : 0.0f);
            sum += x * x;
        }
    return static_cast<float> (std::sqrt (sum / (buffer.getNumChannels() * blockSize)));
}

// How far the output lies from the undisturbed run in the given block, relative to that run's level.
float deviation (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& clean, int block)
{
    return blockRms (output, block, &clean) / blockRms (clean, block);
}

TEST_F (AnyHost, BadSamplesNeitherBreakNorSilenceTheStream)
{
    const auto signal = whiteNoise (2, blocks * blockSize, 0.3f, 66);
    const auto clean = render (*plugin, signal);

    for (const auto& bad : badBlocks)
    {
        SCOPED_TRACE (bad.name);
        const auto output = render (*plugin, withBlockChanged (signal, bad.spoil));
        EXPECT_TRUE (finiteWithinCeiling (output));

        // The voice is never drowned out or muted after the glitch.
        for (int block = spoiltBlock + 1; block < blocks; ++block)
            EXPECT_GE (blockRms (output, block), 0.25f * blockRms (clean, block)) << "block " << block;

        switch (bad.recovery)
        {
            case Recovery::asSilence:
            {
                const auto silenced = withBlockChanged (signal, [&] (int ch, int i, float x)
                                                        { return std::isfinite (bad.spoil (ch, i, x)) ? x : 0.0f; });
                EXPECT_EQ (countDifferences (output, render (*plugin, silenced)), 0);
                break;
            }
            case Recovery::withinOneBlock:
                EXPECT_LE (deviation (output, clean, spoiltBlock + 1), 0.1f);
                EXPECT_LE (deviation (output, clean, spoiltBlock + 2), 0.01f);
                break;
            case Recovery::asALoudClick:
                // A third of a second later the click has rung out and the limiter let go.
                EXPECT_LE (deviation (output, clean, spoiltBlock + 32), 0.05f);
                break;
        }
    }
}
} // namespace
} // namespace host
