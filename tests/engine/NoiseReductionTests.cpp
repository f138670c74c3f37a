/*
 * Tests the three-band noise reduction stage on its own. noiseEngine prepares an engine with only
 * the noise amount set and the input high-pass bypassed. Separate tests cover the disabled and
 * zero-amount paths, the warm-up, the hold, and the attack and release steps, each against
 * one-pole coefficients. ReferenceNoiseReduction restates the stage's rules for one stereo sample
 * at a time and is compared bit for bit with the engine over two seconds of changing input.
 * NoiseWindows follows the warm-up and the thirty-slot ring of window minima that sets each band's
 * floor.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/ReferenceFilters.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_test;
using reference::sameCoeffs;

// The amount is in percent (0 to 100 in these tests); enabled is passed straight through as the
// noise-stage flag.
VoiceEngine noiseEngine (double fs, float noise, bool enabled = true)
{
    auto engine = preparedEngine (fs, amounts (0, 0, 0, noise), enabled);
    bypassHighPass (engine);
    return engine;
}

// Band tones at speech level in the low, mid and high band.
Source speechBands (double fs)
{
    // One tone in each band set by the 250 Hz and 4000 Hz splits, each at amplitude 0.2.
    return mix (mix (sine (fs, 120.0, 0.2f), sine (fs, 1000.0, 0.2f)), sine (fs, 8000.0, 0.2f));
}

TEST (NoiseReduction, DisabledStageChangesNothing)
{
    auto engine = noiseEngine (48000.0, 100.0f, false);
    // The preset 3 dB must be cleared, while the detector, window and filter state stay as
    // prepared. A disabled stage therefore also stops tracking.
    engine.noiseReductionDb = 3.0f;
    const auto before = engine;
    EXPECT_TRUE (passesUnchanged (engine, blockOf (whiteNoise (0.5f, 3), 2, 2000)));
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
    // These presets must survive. At amount zero the gain path is skipped rather than driven
    // toward a 0 target.
    engine.nrBandReductionDb[1] = 4.0f;
    engine.nrHoldCounter[1] = 7;
    engine.noiseReductionDb = 2.0f;
    // The counter starts at minus one window, so the first window of samples is warm-up. Two more
    // windows close ring slots 0 and 1, and 10 samples remain, which matches the counts checked
    // below.
    const int samples = 3 * engine.nrWindowLength + 10;
    EXPECT_TRUE (passesUnchanged (engine, blockOf (whiteNoise (0.3f, 8), 2, samples)));
    EXPECT_EQ (engine.noiseReductionDb, 0.0f);
    EXPECT_EQ (engine.nrBandReductionDb[1], 4.0f);
    EXPECT_EQ (engine.nrHoldCounter[1], 7);
    EXPECT_EQ (engine.nrLowShelf.z1[0], 0.0);
    // The low shelf keeps its 0 dB design and its state.
    EXPECT_TRUE (sameCoeffs (engine.nrLowShelf.coeffs, reference::lowShelf (fs, 250.0, 0.0)));

    // Detection went on: powers, windows and floors follow the signal.
    EXPECT_GT (engine.nrBandPower[0], 0.0f);
    EXPECT_GT (engine.nrBandPower[2], 0.0f);
    EXPECT_EQ (engine.nrWindowsFilled, 2);
    EXPECT_EQ (engine.nrWindowCounter, 10);
    for (int b = 0; b < 3; ++b)
    {
        // The floors must come from measured noise levels, not from the -240 dB warm-up value.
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

    // Silence gives power 0, floored at 1e-24, so the level is -240 dB. During warm-up the floor
    // is also -240, so the threshold is min(-240, -33) + 10 = -230. The 10 dB gap is doubled to 20
    // and then capped at 20 × noise, e.g. 5 dB at noise 0.25.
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
        // The reduction starts below the target and the hold is 0, so each sample takes one
        // release step. Written as the same float expression, it must reproduce the engine
        // exactly.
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
    // 800 ms is ten release time constants, which brings the reduction within 0.01 dB of its
    // target.
    EXPECT_NEAR (expected, std::min (20.0f, 20.0f * noise), 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Amounts, SilenceAfterReset, ::testing::Values (0.25f, 0.5f, 1.0f));

TEST (NoiseReduction, SpeechAboveTheFloorsOpensEveryBandAndReArmsTheHold)
{
    const double fs = 48000.0;
    auto engine = noiseEngine (fs, 100.0f);
    // 9600 samples is the 4800-sample warm-up plus the first window at 48 kHz, enough to push
    // every band above 10 dB.
    run (engine, silence(), 2, 9600);
    for (int b = 0; b < 3; ++b)
        ASSERT_GT (engine.nrBandReductionDb[b], 10.0f);

    const float attack = reference::onePole (fs, 0.001);
    const auto speech = speechBands (fs);
    AudioBlock block (2, 1);
    for (std::int64_t i = 0; i < 4800; ++i)
    {
        // One stereo sample per call. The first 48 samples (1 ms) are not checked while the band
        // powers rise; after that the target must be 0 on every sample.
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
            // An attack step re-arms the hold. Once a band reaches exactly 0, before is 0, the
            // step is no longer an attack, and so the hold is not checked.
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
    // Every band starts with a full hold and 0 dB reduction. Silence raises the target, but the
    // hold must keep each reduction at 0 for exactly nrHoldLength samples.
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
    // lround(44100 × 0.03) = 1323 samples, which is 30 ms.
    EXPECT_EQ (engine.nrHoldLength, 1323);
}

// The stage written out once more from its rules, for a stereo signal at a fixed amount.
struct ReferenceNoiseReduction
{
    // Two 250 Hz low-passes and two 4000 Hz high-passes split the bands, and two shelves start at
    // 0 dB. The one-pole coefficients use 50 ms, 1 ms and 80 ms. The window is lround(fs × 0.1)
    // samples and the hold lround(fs × 0.03); the counter starts at minus one window to mark the
    // warm-up.
    ReferenceNoiseReduction (double fs, float amount)
        : lowSplit1 { reference::lowPass (fs, 250.0, 1.4142) }, lowSplit2 { reference::lowPass (fs, 250.0, 1.4142) },
          highSplit1 { reference::highPass (fs, 4000.0, 1.4142) }, highSplit2 { reference::highPass (fs, 4000.0, 1.4142) },
          lowShelf { reference::lowShelf (fs, 250.0, 0.0) }, highShelf { reference::highShelf (fs, 4000.0, 0.0) },
          sampleRate (fs), noise (amount), powerCoeff (reference::onePole (fs, 0.05)), attack (reference::onePole (fs, 0.001)),
          release (reference::onePole (fs, 0.08)), windowLength (static_cast<int> (std::lround (fs * 0.1))),
          holdLength (static_cast<int> (std::lround (fs * 0.03))), counter (-windowLength)
    {
    }

    // Processes one stereo sample in place. The caller must pass tick8 as true on every eighth
    // call for the shelves to be redesigned.
    void process (float* x, bool tick8)
    {
        float peak[3] = {};
        for (int ch = 0; ch < 2; ++ch)
        {
            // Low is the cascade of two low-passes and high the cascade of two high-passes; mid is
            // whatever remains of x. Each band's detector input is the larger square of the two
            // channels.
            const float low = lowSplit2.process (lowSplit1.process (x[ch], ch), ch);
            const float high = highSplit2.process (highSplit1.process (x[ch], ch), ch);
            const float bands[3] = { low, (x[ch] - low) - high, high };
            for (int b = 0; b < 3; ++b)
                peak[b] = std::max (peak[b], bands[b] * bands[b]);
        }
        float level[3], threshold[3];
        for (int b = 0; b < 3; ++b)
        {
            // Power is smoothed with the 50 ms one-pole, and the level in dB is floored at -240
            // (1e-24).
            power[b] += (1.0f - powerCoeff) * (peak[b] - power[b]);
            level[b] = 10.0f * std::log10 (std::max (1e-24f, power[b]));
            // The window minimum is tracked only once the warm-up has ended, i.e. when counter ≥
            // 0.
            if (counter >= 0 && level[b] < windowMin[b])
                windowMin[b] = level[b];
            // The floor is the minimum over the filled history slots. Before any slot is filled it
            // is -240 during warm-up and the running window minimum after it. The threshold sits
            // 10 dB above the floor but never above -23 dB.
            const float floorDb = filled > 0 ? floors[b] : counter < 0 ? -240.0f : windowMin[b];
            threshold[b] = std::min (floorDb, -33.0f) + 10.0f;
        }
        // After the warm-up a window closes every windowLength samples. Its minimum goes into ring
        // slot index, filled counts up to at most 30, and the floor becomes the minimum of the
        // filled slots.
        if (++counter >= windowLength)
        {
            counter = 0;
            filled = std::min (filled + 1, 30);
            for (int b = 0; b < 3; ++b)
            {
                history[b][index] = windowMin[b];
                windowMin[b] = 1e9f;
                floors[b] = *std::min_element (history[b], history[b] + filled);
            }
            index = (index + 1) % 30;
        }

        float gain[3];
        for (int b = 0; b < 3; ++b)
        {
            // The target is twice the distance in dB below the threshold, capped at 20 × noise.
            // For example, 4 dB below the threshold gives 8 dB, and at noise 0.7 the cap is 14 dB.
            const float target = std::min (2.0f * std::max (threshold[b] - level[b], 0.0f), 20.0f * noise);
            // A reduction above its target falls with the attack and restarts the hold. One below
            // its target first waits out the hold and then rises with the release.
            if (reduction[b] > target)
            {
                reduction[b] += (1.0f - attack) * (target - reduction[b]);
                hold[b] = holdLength;
            }
            else if (hold[b] > 0)
                --hold[b];
            else
                reduction[b] += (1.0f - release) * (target - reduction[b]);
            gain[b] = std::pow (10.0f, -reduction[b] / 20.0f);
        }
        // Every eighth sample the shelves are set to the low and high reductions relative to the
        // mid band, because the mid gain is applied to the whole signal. For example, mid 6 dB and
        // low 2 dB give a +4 dB low shelf, so the low band ends at -2 dB. Each shelf is redesigned
        // only when its setting changes by more than 0.0001 dB.
        if (tick8)
        {
            const double lowDb = reduction[1] - reduction[0];
            const double highDb = reduction[1] - reduction[2];
            if (std::abs (lowDb - lowShelfDb) > 0.0001)
            {
                lowShelfDb = lowDb;
                lowShelf.c = reference::lowShelf (sampleRate, 250.0, lowDb);
            }
            if (std::abs (highDb - highShelfDb) > 0.0001)
            {
                highShelfDb = highDb;
                highShelf.c = reference::highShelf (sampleRate, 4000.0, highDb);
            }
        }
        for (int ch = 0; ch < 2; ++ch)
            x[ch] = highShelf.process (lowShelf.process (x[ch], ch), ch) * gain[1];

        // The display shows the power-weighted fraction of energy left after the gains, in dB,
        // clamped at 0. It is 0 when all bands are silent.
        const float total = (power[0] + power[1]) + power[2];
        if (total < 1e-24f)
            display = 0.0f;
        else
        {
            const float left = ((gain[0] * gain[0] * power[0] + gain[1] * gain[1] * power[1]) + gain[2] * gain[2] * power[2]) / total;
            display = std::max (0.0f, -10.0f * std::log10 (std::max (1e-24f, left)));
        }
    }

    reference::Section lowSplit1, lowSplit2, highSplit1, highSplit2, lowShelf, highShelf;
    double sampleRate;
    float noise, powerCoeff, attack, release;
    int windowLength, holdLength, counter;
    int filled = 0, index = 0;
    // history is the ring of thirty window minima per band. windowMin starts at 1e9 so that the
    // first measured level replaces it.
    float power[3] {}, windowMin[3] { 1e9f, 1e9f, 1e9f }, history[3][30] {}, floors[3] {}, reduction[3] {};
    int hold[3] {};
    double lowShelfDb = 0.0, highShelfDb = 0.0;
    float display = 0.0f;
};

TEST (NoiseReduction, StageFollowsItsRulesOnEverySample)
{
    const double fs = 48000.0;
    auto engine = noiseEngine (fs, 70.0f);
    ReferenceNoiseReduction expected (fs, 0.7f);

    // Bands that speak and pause in turn over a quiet hiss: floors, holds and shelves all move.
    const auto low = sine (fs, 120.0, 1.0f);
    const auto mid = sine (fs, 1000.0, 1.0f);
    const auto high = sine (fs, 8000.0, 1.0f);
    const auto hiss = whiteNoise (0.002f, 5);
    AudioBlock block (2, 1);
    float largestDisplay = 0.0f;
    for (std::int64_t i = 0; i < 96000; ++i)
    {
        // The phrase changes every 7200 samples (150 ms): 0 is hiss only, 1 low plus high, 2 mid
        // plus high, 3 high only.
        const auto phrase = (i / 7200) % 4;
        float x[2];
        for (int ch = 0; ch < 2; ++ch)
            x[ch] = (phrase == 1 ? 0.2f : 0.0f) * low (ch, i) + (phrase == 2 ? 0.2f : 0.0f) * mid (ch, i)
                    + (phrase != 0 ? 0.05f : 0.0f) * high (ch, i) + hiss (ch, i);
        block[0][0] = x[0];
        block[1][0] = x[1];
        engine.process (block.channels(), 2, 1);
        // The engine is fed first and the reference second. tick8 is true after every eighth
        // sample counted from 1, e.g. at i = 7 and i = 15.
        expected.process (x, (i + 1) % 8 == 0);

        // Output, display and shelf settings must match bit for bit on every sample.
        ASSERT_EQ (block[0][0], x[0]) << i;
        ASSERT_EQ (block[1][0], x[1]) << i;
        ASSERT_EQ (engine.noiseReductionDb, expected.display) << i;
        ASSERT_EQ (engine.nrLowShelfDb, expected.lowShelfDb) << i;
        ASSERT_EQ (engine.nrHighShelfDb, expected.highShelfDb) << i;
        largestDisplay = std::max (largestDisplay, expected.display);
    }
    EXPECT_EQ (engine.nrWindowsFilled, expected.filled);
    for (int b = 0; b < 3; ++b)
    {
        EXPECT_EQ (engine.nrFloorDb[b], expected.floors[b]) << b;
        EXPECT_EQ (engine.nrBandReductionDb[b], expected.reduction[b]) << b;
    }
    // The low shelf must have moved away from 0 and the display must have passed 1 dB, showing
    // that the input really exercised both.
    EXPECT_NE (expected.lowShelfDb, 0.0);
    EXPECT_GT (largestDisplay, 1.0f);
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
    // The gain steps from window to window with the multiplier 1 + (5k mod 7), which gives 1, 6,
    // 4, 2, 7, 5, 3 for windows 0 to 6.
    auto steppedNoise = [&, noise = whiteNoise (1.0f, 12)] (int ch, std::int64_t i) {
        const auto windowIndex = i / window;
        return noise (ch, i) * 0.01f * static_cast<float> (1 + (windowIndex * 5) % 7);
    };

    // One window of warm-up in 256-sample blocks. The counter reaches 0, and since minima are
    // tracked only from counter 0 on, every minimum is still 1e9.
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
    // A single sample after the warm-up must replace every band's 1e9 with a measured level.
    runFrom (1);
    for (const float minimum : engine.nrWindowMin)
        EXPECT_LT (minimum, 0.0f);

    // Completing the window fills slot 0 and moves the index to 1.
    runFrom (window - 1);
    EXPECT_EQ (engine.nrWindowsFilled, 1);
    EXPECT_EQ (engine.nrWindowIndex, 1);
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (engine.nrFloorDb[b], engine.nrMinHistory[b][0]);

    // Thirty more windows follow. filled rises until it stays at 30, and the index follows (p + 1)
    // mod 30, wrapping past 29 to end at 31 mod 30 = 1.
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
