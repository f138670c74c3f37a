#include "tests/engine/EngineFixture.h"
#include "tests/engine/ReferenceFilters.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_test;
using reference::sameCoeffs;

VoiceEngine noiseEngine (double fs, float noise, bool enabled = true)
{
    auto engine = preparedEngine (fs, amounts (0, 0, 0, noise), enabled);
    bypassHighPass (engine);
    return engine;
}

AudioBlock noiseBlock (float amplitude, unsigned seed, int samples)
{
    AudioBlock block (2, samples);
    const auto noise = whiteNoise (amplitude, seed);
    for (int ch = 0; ch < 2; ++ch)
        for (auto& s : block[ch])
            s = noise (ch, 0);
    return block;
}

// Band tones at speech level in the low, mid and high band.
Source speechBands (double fs)
{
    return mix (mix (sine (fs, 120.0, 0.2f), sine (fs, 1000.0, 0.2f)), sine (fs, 8000.0, 0.2f));
}

TEST (NoiseReduction, DisabledStageChangesNothing)
{
    auto engine = noiseEngine (48000.0, 100.0f, false);
    engine.noiseReductionDb = 3.0f;
    const auto before = engine;
    auto block = noiseBlock (0.5f, 3, 2000);
    const AudioBlock input = block;
    engine.process (block.channels(), 2, 2000);

    EXPECT_EQ (block[0], input[0]);
    EXPECT_EQ (block[1], input[1]);
    EXPECT_EQ (engine.noiseReductionDb, 0.0f);
    EXPECT_EQ (engine.nrWindowCounter, before.nrWindowCounter);
    EXPECT_EQ (engine.nrBandPower[1], 0.0f);
    EXPECT_EQ (engine.nrWindowMin[0], 1e9f);
    EXPECT_EQ (engine.nrLowSplit1.z1[0], 0.0);
    EXPECT_EQ (engine.nrLowShelf.z1[0], 0.0);
}

TEST (NoiseReduction, AtAmountZeroPassesTheChunkButKeepsTracking)
{
    const double fs = 48000.0;
    auto engine = noiseEngine (fs, 0.0f);
    engine.nrBandReductionDb[1] = 4.0f;
    engine.nrHoldCounter[1] = 7;
    engine.noiseReductionDb = 2.0f;
    const int samples = 3 * engine.nrWindowLength + 10;
    auto block = noiseBlock (0.3f, 8, samples);
    const AudioBlock input = block;
    engine.process (block.channels(), 2, samples);

    EXPECT_EQ (block[0], input[0]);
    EXPECT_EQ (block[1], input[1]);
    EXPECT_EQ (engine.noiseReductionDb, 0.0f);
    EXPECT_EQ (engine.nrBandReductionDb[1], 4.0f);
    EXPECT_EQ (engine.nrHoldCounter[1], 7);
    EXPECT_EQ (engine.nrLowShelf.z1[0], 0.0);
    EXPECT_TRUE (sameCoeffs (engine.nrLowShelf.coeffs, reference::lowShelf (fs, 250.0, 0.0)));

    // Detection went on: powers, windows and floors follow the signal.
    EXPECT_GT (engine.nrBandPower[0], 0.0f);
    EXPECT_GT (engine.nrBandPower[2], 0.0f);
    EXPECT_EQ (engine.nrWindowsFilled, 2);
    EXPECT_EQ (engine.nrWindowCounter, 10);
    for (int b = 0; b < 3; ++b)
    {
        EXPECT_LT (engine.nrFloorDb[b], -5.0f) << b;
        EXPECT_GT (engine.nrFloorDb[b], -60.0f) << b;
    }
}

class SilenceAfterReset : public ::testing::TestWithParam<float>
{
};

TEST_P (SilenceAfterReset, ReductionsGrowTowardTwentyDecibelsTimesNoise)
{
    const float noise = GetParam();
    auto engine = noiseEngine (48000.0, noise * 100.0f);
    const int samples = 8 * engine.nrWindowLength;

    const float release = reference::onePole (48000.0, 0.08);
    const float level = 10.0f * std::log10 (1e-24f);
    const float threshold = std::min (-240.0f, -33.0f) + 10.0f;
    const float target = std::min (2.0f * std::max (threshold - level, 0.0f), 20.0f * noise);
    EXPECT_NEAR (target, std::min (20.0f, 20.0f * noise), 1e-3f);

    float expected = 0.0f;
    AudioBlock block (2, 1);
    for (int i = 0; i < samples; ++i)
    {
        block[0][0] = block[1][0] = 0.0f;
        engine.process (block.channels(), 2, 1);
        expected += (1.0f - release) * (target - expected);
        for (int b = 0; b < 3; ++b)
        {
            ASSERT_EQ (engine.nrBandReductionDb[b], expected) << "band " << b << " sample " << i;
            ASSERT_EQ (engine.nrHoldCounter[b], 0);
        }
        ASSERT_EQ (engine.noiseReductionDb, 0.0f) << i;
    }
    // Equal reductions leave both shelves at 0 dB.
    EXPECT_EQ (engine.nrLowShelfDb, 0.0);
    EXPECT_EQ (engine.nrHighShelfDb, 0.0);
    EXPECT_NEAR (expected, std::min (20.0f, 20.0f * noise), 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Amounts, SilenceAfterReset, ::testing::Values (0.25f, 0.5f, 1.0f));

TEST (NoiseReduction, SpeechAboveTheFloorsOpensEveryBandAndReArmsTheHold)
{
    const double fs = 48000.0;
    auto engine = noiseEngine (fs, 100.0f);
    run (engine, silence(), 2, 9600);
    for (int b = 0; b < 3; ++b)
        ASSERT_GT (engine.nrBandReductionDb[b], 10.0f);

    const float attack = reference::onePole (fs, 0.001);
    const auto speech = speechBands (fs);
    AudioBlock block (2, 1);
    for (std::int64_t i = 0; i < 4800; ++i)
    {
        block[0][0] = block[1][0] = speech (0, i + 7);
        float before[3];
        std::copy (std::begin (engine.nrBandReductionDb), std::end (engine.nrBandReductionDb), before);
        engine.process (block.channels(), 2, 1);
        if (i < 48)
            continue;
        for (int b = 0; b < 3; ++b)
        {
            // The target is 0, so each step is the 1 ms attack toward it.
            ASSERT_EQ (engine.nrBandReductionDb[b], before[b] + (1.0f - attack) * (0.0f - before[b])) << b << " at " << i;
            if (before[b] > 0.0f)
            {
                ASSERT_EQ (engine.nrHoldCounter[b], engine.nrHoldLength) << b << " at " << i;
            }
        }
    }
    for (int b = 0; b < 3; ++b)
        EXPECT_LT (engine.nrBandReductionDb[b], 1e-6f) << b;
}

TEST (NoiseReduction, HoldDelaysTheReleaseByThirtyMilliseconds)
{
    const double fs = 44100.0;
    auto engine = noiseEngine (fs, 100.0f);
    for (auto& hold : engine.nrHoldCounter)
        hold = engine.nrHoldLength;

    AudioBlock block (2, 1);
    for (int i = 0; i < engine.nrHoldLength; ++i)
    {
        engine.process (block.channels(), 2, 1);
        ASSERT_EQ (engine.nrBandReductionDb[0], 0.0f) << i;
        ASSERT_EQ (engine.nrHoldCounter[0], engine.nrHoldLength - 1 - i);
    }
    engine.process (block.channels(), 2, 1);
    EXPECT_GT (engine.nrBandReductionDb[0], 0.0f);
    EXPECT_EQ (engine.nrHoldLength, 1323);
}

class NoiseWindows : public ::testing::TestWithParam<double>
{
};

TEST_P (NoiseWindows, WarmUpThenThirtyWindowRing)
{
    const double fs = GetParam();
    auto engine = noiseEngine (fs, 50.0f);
    const int window = engine.nrWindowLength;
    ASSERT_EQ (engine.nrWindowCounter, -window);

    // The level changes from window to window, so the floor has something to choose.
    int processedWindows = 0;
    auto steppedNoise = [&, noise = whiteNoise (1.0f, 12)] (int ch, std::int64_t i) {
        const auto windowIndex = i / window;
        return noise (ch, i) * 0.01f * static_cast<float> (1 + (windowIndex * 5) % 7);
    };

    run (engine, steppedNoise, 2, window, 256);
    EXPECT_EQ (engine.nrWindowCounter, 0);
    EXPECT_EQ (engine.nrWindowsFilled, 0);
    for (const float minimum : engine.nrWindowMin)
        EXPECT_EQ (minimum, 1e9f) << "no minimum during the warm-up";

    std::int64_t position = window;
    auto runFrom = [&] (int samples) {
        run (engine, [&] (int ch, std::int64_t i) { return steppedNoise (ch, position + i); }, 2, samples, 256);
        position += samples;
    };
    runFrom (1);
    for (const float minimum : engine.nrWindowMin)
        EXPECT_LT (minimum, 0.0f);

    runFrom (window - 1);
    EXPECT_EQ (engine.nrWindowsFilled, 1);
    EXPECT_EQ (engine.nrWindowIndex, 1);
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (engine.nrFloorDb[b], engine.nrMinHistory[b][0]);

    for (processedWindows = 1; processedWindows < 31; ++processedWindows)
    {
        runFrom (window);
        const int filled = std::min (processedWindows + 1, 30);
        ASSERT_EQ (engine.nrWindowsFilled, filled);
        ASSERT_EQ (engine.nrWindowIndex, (processedWindows + 1) % 30);
        for (int b = 0; b < 3; ++b)
            ASSERT_EQ (engine.nrFloorDb[b], *std::min_element (engine.nrMinHistory[b], engine.nrMinHistory[b] + filled));
    }
    EXPECT_EQ (engine.nrWindowsFilled, 30);
    EXPECT_EQ (engine.nrWindowIndex, 1) << "wrapped from 29 through 0";
}

INSTANTIATE_TEST_SUITE_P (Rates, NoiseWindows, ::testing::Values (44100.0, 48000.0));
} // namespace
