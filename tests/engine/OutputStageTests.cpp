/*
 * Tests the output limiter and the output meter on an engine whose other stages are transparent.
 * The limiter cases compare each output sample against a per-sample model. In it one gain, shared
 * by all channels, is set by the largest channel peak and recovers with a 50 ms one-pole; output
 * is clamped to the ceiling only while that gain is below one. The meter cases feed constant
 * levels and check that outputMeanSquare changes only when a window closes, averaging a ring of
 * thirty window sums of squares over the channels.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/ReferenceFilters.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_test;

class Limiter : public ::testing::TestWithParam<double>
{
};

// Noise up to the ceiling, plus exact ±ceiling samples, must pass untouched: the gain stays at 1
// and no clamp is applied.
TEST_P (Limiter, SignalWithinTheCeilingPassesBitIdentical)
{
    auto engine = transparentEngine (GetParam());
    auto block = blockOf (whiteNoise (ceiling, 21), 2, 4096);
    block[0][100] = ceiling;
    block[1][200] = -ceiling;
    EXPECT_TRUE (passesUnchanged (engine, block));
    EXPECT_EQ (engine.limiterGain, 1.0f);
}

TEST_P (Limiter, PeakInOneChannelLowersBothAndRecoversWithFiftyMilliseconds)
{
    const double fs = GetParam();
    auto engine = transparentEngine (fs);
    const int samples = static_cast<int> (fs * 0.2);
    AudioBlock block (2, samples);
    std::fill (block[1].begin(), block[1].end(), 0.5f);
    std::fill (block[0].begin(), block[0].end(), -0.25f);
    // A single 1.0 peak at sample 10 on channel 0 lies above the ceiling. Channel 1 holds 0.5
    // throughout, so the shared gain shows up on it.
    block[0][10] = 1.0f;
    const AudioBlock input = block;

    engine.process (block.channels(), 2, samples);

    const float release = 1.0f - reference::onePole (fs, 0.05);
    float gain = 1.0f;
    for (size_t i = 0; i < static_cast<size_t> (samples); ++i)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            peak = std::max (peak, std::abs (input[ch][i]));
        // The gain recovers toward 1 by the release fraction and is then pulled down to ceiling /
        // peak when the peak exceeds the ceiling, e.g. ceiling / 1.0 at sample 10.
        gain = std::min (gain + (1.0f - gain) * release, peak > ceiling ? ceiling / peak : 1.0f);
        for (int ch = 0; ch < 2; ++ch)
        {
            // While the gain is exactly 1 the input passes unchanged.
            const float expected = gain < 1.0f ? std::clamp (gain * input[ch][i], -ceiling, ceiling) : input[ch][i];
            ASSERT_EQ (block[ch][i], expected) << "channel " << ch << " sample " << i;
        }
    }
    EXPECT_EQ (block[0][10], ceiling);
    EXPECT_EQ (block[1][10], ceiling * 0.5f);
    EXPECT_EQ (engine.limiterGain, gain);

    // One time constant after the peak a fraction 1/e of the dip is left.
    const float dip = 1.0f - ceiling;
    float recovering = ceiling;
    for (int i = 0; i < static_cast<int> (fs * 0.05); ++i)
        recovering += (1.0f - recovering) * release;
    EXPECT_NEAR ((1.0f - recovering) / dip, std::exp (-1.0f), 1e-3f);
}

TEST_P (Limiter, NothingLeavesAboveTheCeiling)
{
    for (const int channels : { 1, 2, 3, 4 })
    {
        auto engine = transparentEngine (GetParam());
        float highest = 0.0f;
        // Noise at amplitude 2 overshoots the ceiling for one to four channels in 256-sample
        // blocks. highest must equal the ceiling exactly, so peaks are brought to the ceiling and
        // not below it.
        run (engine, whiteNoise (2.0f, 8), channels, 20000, 256, [&] (const AudioBlock& out, std::int64_t) {
            for (int ch = 0; ch < out.numChannels(); ++ch)
                for (const float s : out[ch])
                    highest = std::max (highest, std::abs (s));
        });
        EXPECT_LE (highest, ceiling) << channels << " channels";
        EXPECT_EQ (highest, ceiling) << channels << " channels";
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, Limiter, ::testing::Values (44100.0, 48000.0, 96000.0));

struct MeterCase
{
    double rate;
    int blockSize;
};

void PrintTo (const MeterCase& c, std::ostream* out) { *out << "rate " << c.rate << ", blockSize " << c.blockSize; }

class MeterClimb : public ::testing::TestWithParam<MeterCase>
{
};

TEST_P (MeterClimb, SteadySignalClimbsInThirtyEqualStepsOnePerWindow)
{
    const auto [rate, blockSize] = GetParam();
    auto engine = transparentEngine (rate);
    const int window = engine.meterWindowLength;
    // A constant 0.5 gives squares of 0.25, so each closed window sums to window × 0.25.
    const double windowSum = window * 0.25;

    std::int64_t processed = 0;
    run (engine, constantLevel (0.5f), 2, 33 * window + 17, blockSize, [&] (const AudioBlock& out, std::int64_t) {
        processed += out.numSamples();
        // The meter is closed windows (at most 30) × window sum / (window × 30). For example, at
        // 48000 Hz after 960 samples it is 2 × 120 / 14400.
        const auto closed = std::min<std::int64_t> (processed / window, 30);
        const auto expected = static_cast<float> ((static_cast<double> (closed) * windowSum) / (window * 30.0));
        ASSERT_EQ (engine.outputMeanSquare, expected) << "after " << processed << " samples";
    });
    EXPECT_EQ (engine.outputMeanSquare, 0.25f);
    // 33 windows plus 17 samples leave the counter at 17.
    EXPECT_EQ (engine.meterCounter, (33 * window + 17) % window);
}

std::string meterName (const ::testing::TestParamInfo<MeterCase>& c)
{
    return "Hz" + std::to_string (static_cast<int> (c.param.rate)) + "Block" + std::to_string (c.param.blockSize);
}

// None of these block sizes divides its window (e.g. 256 and 480), so windows close in the middle
// of blocks; a block size of 1 steps through every sample.
INSTANTIATE_TEST_SUITE_P (Rates, MeterClimb,
                          ::testing::Values (MeterCase { 22050.0, 256 }, MeterCase { 44100.0, 100 }, MeterCase { 48000.0, 256 },
                                             MeterCase { 48000.0, 1 }, MeterCase { 96000.0, 1000 }),
                          meterName);

TEST (Meter, StaysSilentUntilTheFirstWindowCloses)
{
    auto engine = transparentEngine (48000.0);
    // 479 samples of a 480-sample window close nothing; the 480th sample closes slot 0.
    run (engine, constantLevel (0.5f), 2, 479, 479);
    EXPECT_EQ (engine.outputMeanSquare, 0.0f);
    run (engine, constantLevel (0.5f), 2, 1, 1);
    EXPECT_EQ (engine.outputMeanSquare, static_cast<float> ((480 * 0.25) / (480 * 30.0)));
    EXPECT_EQ (engine.meterIndex, 1);
}

TEST (Meter, AveragesTheSquaresOverTheChannels)
{
    struct Case
    {
        int channels;
        float expected;
    };
    const float levels[] = { 0.5f, 0.3f, -0.2f, 0.1f };
    // After 30 full windows the ring holds only this signal, so the meter must equal the mean
    // square over the channels, e.g. (0.25 + 0.09) / 2 for two channels.
    for (const auto& c : { Case { 1, 0.5f * 0.5f }, Case { 2, (0.5f * 0.5f + 0.3f * 0.3f) / 2.0f },
                           Case { 4, (((0.5f * 0.5f + 0.3f * 0.3f) + 0.2f * 0.2f) + 0.1f * 0.1f) / 4.0f } })
    {
        auto engine = transparentEngine (48000.0);
        run (engine, [&] (int ch, std::int64_t) { return levels[ch]; }, c.channels, 30 * 480);
        EXPECT_EQ (engine.outputMeanSquare, c.expected) << c.channels << " channels";
    }
}

TEST (Meter, WindowSumsFormARingOfThirty)
{
    auto engine = transparentEngine (48000.0);
    // Thirty windows fill the ring, and the index wraps back to 0.
    run (engine, constantLevel (0.5f), 1, 30 * 480);
    EXPECT_EQ (engine.meterIndex, 0);
    // Five silent windows overwrite slots 0 to 4.
    run (engine, silence(), 1, 5 * 480);
    EXPECT_EQ (engine.meterIndex, 5);
    for (int slot = 0; slot < 30; ++slot)
        EXPECT_EQ (engine.meterHistory[slot], slot < 5 ? 0.0 : 480 * 0.25) << slot;
    // 25 windows of 120 remain, giving 25 × 120 / 14400.
    EXPECT_EQ (engine.outputMeanSquare, static_cast<float> ((25 * 480 * 0.25) / (480 * 30.0)));
}
} // namespace
