/*
 * Checks the input high-pass and the warmth stage. The warmth signal passes a 200 Hz low shelf,
 * then a 354 Hz peak cut that is redesigned every 32 samples from a rise/fall smoothed mud-band
 * power. A saturation branch then runs two 1.5 kHz low-passes, a clipper, a cube-and-square
 * shaper, a 20 Hz DC block and a 6 kHz low-pass, and is added back scaled by the warmth amount.
 * Each test mirrors the engine's arithmetic with reference sections and compares exactly. Some
 * tests overwrite section coefficients with identity or plain gains to isolate one step.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/ReferenceFilters.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_test;
using reference::sameCoeffs;

// --- High-pass --------------------------------------------------------------

class HighPass : public ::testing::TestWithParam<double>
{
};

// With every amount at zero, the output must equal an 80 Hz high-pass (divisor 1.414) on each
// sample, so nothing else may touch the signal.
TEST_P (HighPass, RunsOnEverySampleWithAllAmountsAtZero)
{
    const double fs = GetParam();
    reference::Section expected { reference::highPass (fs, 80.0, 1.414) };
    auto fresh = preparedEngine (fs, amounts (0, 0, 0, 0));
    auto block = blockOf (whiteNoise (0.4f, 23), 2, 3000);
    const AudioBlock input = block;
    fresh.process (block.channels(), 2, 3000);
    for (size_t i = 0; i < 3000; ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (block[ch][i], expected.process (input[ch][i], ch)) << "channel " << ch << " sample " << i;
}

TEST_P (HighPass, ConstantInputDecaysToZero)
{
    const double fs = GetParam();
    auto engine = preparedEngine (fs, amounts (0, 0, 0, 0));
    float last = 1.0f;
    // The callback keeps only the last output sample of each 256-sample chunk.
    run (engine, constantLevel (0.5f), 1, samplesIn (fs, 1.0), 256, [&] (const AudioBlock& out, std::int64_t) {
        last = out[0].back();
    });
    EXPECT_NEAR (last, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P (Rates, HighPass, ::testing::Values (44100.0, 48000.0, 96000.0));

// --- Warmth at zero ---------------------------------------------------------

std::vector<Biquad*> warmthSections (VoiceEngine& e)
{
    return { &e.warmthShelf, &e.mudDetector, &e.mudCut, &e.satLowPass1, &e.satLowPass2, &e.satDcBlock, &e.satToneLowPass };
}

TEST (Warmth, AtZeroLeavesTheChunkBitIdenticalAndFreezesItsState)
{
    auto engine = preparedEngine (48000.0, amounts (60, 0, 0, 0));
    bypassHighPass (engine);
    // A 354 Hz tone fills the mud detector so that its frozen state is not trivially zero.
    run (engine, sine (48000.0, 354.0, 0.3f), 2, 4800);
    ASSERT_NE (engine.mudPower, 0.0f);

    engine.setKnobs (amounts (0, 0, 0, 0));
    // 2000 silent samples let the warmth ramp reach zero before the snapshot is taken.
    run (engine, silence(), 2, 2000);
    ASSERT_EQ (engine.warmth.current, 0.0f);

    auto frozen = engine;
    EXPECT_TRUE (passesUnchanged (engine, blockOf (whiteNoise (0.5f, 2), 2, 2048)));
    EXPECT_EQ (engine.mudPower, frozen.mudPower);
    EXPECT_EQ (engine.mudCutDb, frozen.mudCutDb);
    const auto now = warmthSections (engine);
    const auto before = warmthSections (frozen);
    for (size_t s = 0; s < now.size(); ++s)
    {
        EXPECT_EQ (now[s]->z1[0], before[s]->z1[0]) << s;
        EXPECT_EQ (now[s]->z2[1], before[s]->z2[1]) << s;
        EXPECT_TRUE (sameCoeffs (now[s]->coeffs, before[s]->coeffs)) << s;
    }
}

TEST (Warmth, StageFollowsShelfMudCutAndSaturationOnEverySample)
{
    const double fs = 48000.0;
    const float w = 0.8f;
    auto engine = preparedEngine (fs, amounts (w * 100.0f, 0, 0, 0));
    bypassHighPass (engine);

    // The shelf gain is 5·w dB, 4 dB at w = 0.8.
    reference::Section shelf { reference::lowShelf (fs, 200.0, 5.0 * static_cast<double> (w)) };
    reference::Section detector { reference::bandPass (fs, 354.0, 2.82) };
    reference::Section cut { reference::peak (fs, 354.0, 1.41, 0.0) };
    reference::Section lowPass1 { reference::lowPass (fs, 1500.0, 1.4142) };
    reference::Section lowPass2 { reference::lowPass (fs, 1500.0, 1.4142) };
    reference::Section dcBlock { reference::firstOrderHighPass (fs, 20.0) };
    reference::Section tone { reference::lowPass (fs, 6000.0, 1.4142) };
    const float rise = reference::onePole (fs, 0.01);
    const float fall = reference::onePole (fs, 0.1);
    float mudPower = 0.0f;
    double cutDb = 0.0;
    double deepestCutDb = 0.0;

    // A low-mid tone that swells and fades moves the cut both ways.
    const auto mud = sine (fs, 354.0, 1.0f);
    const auto air = whiteNoise (0.02f, 77);
    AudioBlock block (2, 1);
    for (std::int64_t i = 0; i < 24000; ++i)
    {
        // A half-sine envelope peaks at 0.4 at sample 8000 and stays at zero after 16000, so the
        // mud power rises and then falls and the cut moves in both directions.
        const float swell = i < 16000 ? 0.4f * static_cast<float> (std::sin (3.14159265358979323846 * static_cast<double> (i) / 16000.0)) : 0.0f;
        // Channel 1 carries half the tone with inverted noise, so the channels differ.
        const float in[2] = { swell * mud (0, i) + air (0, i), 0.5f * swell * mud (1, i) - air (1, i) };
        block[0][0] = in[0];
        block[1][0] = in[1];
        engine.process (block.channels(), 2, 1);

        float shelved[2];
        float m = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            shelved[ch] = shelf.process (in[ch], ch);
            const float d = detector.process (shelved[ch], ch);
            // The band power follows the louder channel: m is the larger of the two squared
            // detector outputs.
            m = std::max (m, d * d);
        }
        mudPower += (1.0f - (m > mudPower ? rise : fall)) * (m - mudPower);
        // The cut is redesigned on the last sample of each 32-sample group, that is when i + 1 is
        // a multiple of 32.
        if ((i + 1) % 32 == 0)
        {
            const float mudDb = mudPower > 1e-24f ? 10.0f * std::log10 (mudPower) : -120.0f;
            // Scales from 0 dB at a mud level of -30 dB to -4·w dB at -18 dB; for example -24 dB
            // with w = 0.8 gives 0.8 × 0.5 × -4 = -1.6 dB.
            const double g = static_cast<double> (w * std::clamp ((mudDb + 30.0f) / 12.0f, 0.0f, 1.0f)) * -4.0;
            // Changes of 0.0001 dB or less keep the old coefficients and the old cutDb.
            if (std::abs (g - cutDb) > 0.0001)
            {
                cutDb = g;
                deepestCutDb = std::min (deepestCutDb, g);
                cut.c = reference::peak (fs, 354.0, 1.41, g);
            }
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            // u is the dry path after shelf and cut. The saturation branch is derived from it and
            // added back scaled by w.
            const float u = cut.process (shelved[ch], ch);
            const float s = std::clamp (lowPass2.process (lowPass1.process (u, ch), ch), -1.0f, 1.0f);
            const float v = tone.process (dcBlock.process (0.3f * ((s * s) * s) + 0.12f * (s * s), ch), ch);
            ASSERT_EQ (block[ch][0], v * w + u) << "channel " << ch << " sample " << i;
        }
        ASSERT_EQ (engine.mudPower, mudPower) << i;
        ASSERT_EQ (engine.mudCutDb, cutDb) << i;
    }
    // The cut must have gone deeper than -2 dB and then come back up once the swell ended.
    EXPECT_LT (deepestCutDb, -2.0);
    EXPECT_GT (cutDb, deepestCutDb);
}

// --- Mud cut ----------------------------------------------------------------

class MudCut : public ::testing::TestWithParam<float>
{
};

TEST_P (MudCut, LoudLowMidToneDrivesTheCutToFourDecibelsTimesWarmthOnTicksOnly)
{
    const float w = GetParam();
    auto engine = preparedEngine (48000.0, amounts (w * 100.0f, 0, 0, 0));
    const auto source = sine (48000.0, 354.0, 0.5f);

    AudioBlock block (2, 1);
    int changes = 0;
    for (std::int64_t i = 0; i < 9600; ++i)
    {
        block[0][0] = block[1][0] = source (0, i);
        const auto cutBefore = engine.mudCut.coeffs;
        const double dbBefore = engine.mudCutDb;
        engine.process (block.channels(), 2, 1);
        // A change counts if either the coefficients or the stored dB moved during this one-sample
        // call.
        const bool changed = ! sameCoeffs (engine.mudCut.coeffs, cutBefore) || engine.mudCutDb != dbBefore;
        if (changed)
        {
            ++changes;
            // Every change must fall on a sample that the engine flags in tick32[0].
            ASSERT_TRUE (engine.tick32[0]) << "mud cut moved off a tick at sample " << i;
        }
    }
    EXPECT_GT (changes, 0);
    // After 0.2 s of a 0.5 tone the level is past the top of the ramp, so the cut sits at exactly
    // -4·w dB.
    EXPECT_EQ (engine.mudCutDb, static_cast<double> (w) * -4.0);
    EXPECT_TRUE (sameCoeffs (engine.mudCut.coeffs, reference::peak (48000.0, 354.0, 1.41, static_cast<double> (w) * -4.0)));
}

INSTANTIATE_TEST_SUITE_P (Warmth, MudCut, ::testing::Values (1.0f, 0.5f, 0.25f));

TEST (MudCut, SilenceReturnsTheCutToZeroWithOneLastRedesign)
{
    auto engine = preparedEngine (48000.0, amounts (100, 0, 0, 0));
    run (engine, sine (48000.0, 354.0, 0.5f), 2, 9600);
    ASSERT_EQ (engine.mudCutDb, -4.0);

    AudioBlock block (2, 32);
    int redesignsBelowThreshold = 0;
    for (int i = 0; i < 48000 * 8 / 32; ++i)
    {
        const auto cutBefore = engine.mudCut.coeffs;
        // 1e-3 is -30 dB, where the cut's target is already 0 dB, so at most one redesign is
        // allowed once the power is this low.
        const bool quiet = engine.mudPower <= 1e-3f;
        std::fill (block[0].begin(), block[0].end(), 0.0f);
        std::fill (block[1].begin(), block[1].end(), 0.0f);
        engine.process (block.channels(), 2, 32);
        if (quiet && ! sameCoeffs (engine.mudCut.coeffs, cutBefore))
            ++redesignsBelowThreshold;
    }
    // Eight seconds of silence decay the power under 1e-24, where the level reads as its floor.
    EXPECT_LE (engine.mudPower, 1e-24f);
    EXPECT_EQ (engine.mudCutDb, 0.0);
    EXPECT_LE (redesignsBelowThreshold, 1);
    EXPECT_TRUE (sameCoeffs (engine.mudCut.coeffs, reference::peak (48000.0, 354.0, 1.41, 0.0)));
}

TEST (MudCut, PowerRisesWithTenAndFallsWithAHundredMilliseconds)
{
    auto engine = preparedEngine (48000.0, amounts (100, 0, 0, 0));
    // A detector that passes its input unchanged makes the band level the shelf's output.
    engine.mudDetector.coeffs = BiquadCoeffs {};
    engine.warmthShelf.coeffs = BiquadCoeffs {};
    bypassHighPass (engine);

    const float rise = reference::onePole (48000.0, 0.01);
    const float fall = reference::onePole (48000.0, 0.1);
    float expected = 0.0f;
    AudioBlock block (2, 1);
    for (int i = 0; i < 2000; ++i)
    {
        // A step from 0.5 to 0.1 at sample 1000 (power 0.25 to 0.01) exercises the rise smoother
        // and then the fall smoother. Channel 1 at half level never becomes the larger one.
        const float x = i < 1000 ? 0.5f : 0.1f;
        block[0][0] = x;
        block[1][0] = -0.5f * x;
        engine.process (block.channels(), 2, 1);
        const float m = x * x;
        expected += (1.0f - (m > expected ? rise : fall)) * (m - expected);
        ASSERT_EQ (engine.mudPower, expected) << i;
    }
}

// --- Saturation -------------------------------------------------------------

struct ShapeCase
{
    float input;
    float drive;
};

// Lets gtest name the failing case by its input and drive.
void PrintTo (const ShapeCase& c, std::ostream* out) { *out << "input " << c.input << ", drive " << c.drive; }

class Saturation : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P (Saturation, ClipsAtUnitAndShapesWithCubeAndSquare)
{
    const auto [x, drive] = GetParam();
    for (const float w : { 1.0f, 0.5f })
    {
        auto engine = preparedEngine (48000.0, amounts (w * 100.0f, 0, 0, 0));
        bypassHighPass (engine);
        // Only the clipper and the shaper stay; the drive stands in for a hot low-pass output.
        engine.warmthShelf.coeffs = BiquadCoeffs {};
        engine.mudCut.coeffs = BiquadCoeffs {};
        engine.mudDetector.coeffs = { 0.0, 0.0, 0.0, 0.0, 0.0 };
        engine.satLowPass1.coeffs = { drive, 0.0, 0.0, 0.0, 0.0 };
        engine.satLowPass2.coeffs = BiquadCoeffs {};
        engine.satDcBlock.coeffs = BiquadCoeffs {};
        engine.satToneLowPass.coeffs = BiquadCoeffs {};

        AudioBlock block (2, 1);
        block[0][0] = x;
        block[1][0] = -x;
        engine.process (block.channels(), 2, 1);

        for (int ch = 0; ch < 2; ++ch)
        {
            const float in = ch == 0 ? x : -x;
            const float s = std::clamp (drive * in, -1.0f, 1.0f);
            // The shaper is bounded on [-1, 1] by its ends: s = 1 gives 0.42 and s = -1 gives
            // -0.18. For example, input 0.05 with drive 8 gives s = 0.4 and shaped = 0.0192 +
            // 0.0192 = 0.0384.
            const float shaped = 0.3f * ((s * s) * s) + 0.12f * (s * s);
            EXPECT_GE (shaped, -0.18f - 1e-7f);
            EXPECT_LE (shaped, 0.42f + 1e-7f);
            // With identity DC block and tone filter, the output is the input plus w times the
            // shaped value.
            EXPECT_EQ (block[ch][0], shaped * w + in) << "channel " << ch << " warmth " << w;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Levels, Saturation,
                          ::testing::Values (ShapeCase { 0.25f, 8.0f }, ShapeCase { 0.4f, 30.0f }, ShapeCase { 0.05f, 8.0f },
                                             ShapeCase { 0.1f, 1.0f }, ShapeCase { 0.0f, 8.0f }));

TEST (Saturation, FullScaleInputAddsABoundedSignalAfterTheLowPasses)
{
    // The real low-passes overshoot on a full-scale square wave; the clipper keeps
    // the shaped value within -0.18 .. 0.42 however hot the input.
    auto engine = preparedEngine (48000.0, amounts (100, 0, 0, 0));
    bypassHighPass (engine);
    engine.warmthShelf.coeffs = BiquadCoeffs {};
    engine.mudCut.coeffs = BiquadCoeffs {};
    engine.mudDetector.coeffs = { 0.0, 0.0, 0.0, 0.0, 0.0 };
    engine.satDcBlock.coeffs = BiquadCoeffs {};
    engine.satToneLowPass.coeffs = BiquadCoeffs {};
    // A small input keeps the limiter idle; a first low-pass eight times hotter drives the clipper to full scale.
    engine.satLowPass1.coeffs.b0 *= 8.0;
    engine.satLowPass1.coeffs.b1 *= 8.0;
    engine.satLowPass1.coeffs.b2 *= 8.0;

    AudioBlock block (2, 4800);
    for (size_t i = 0; i < 4800; ++i)
        block[0][i] = block[1][i] = ((i / 60) % 2 == 0) ? 0.125f : -0.125f;
    const AudioBlock input = block;
    engine.process (block.channels(), 2, 4800);

    float lowest = 1.0f;
    float highest = -1.0f;
    for (size_t i = 0; i < 4800; ++i)
    {
        // With w = 1 and identity sections after the clipper, the output minus the input is
        // exactly the shaped value.
        const float added = block[0][i] - input[0][i];
        lowest = std::min (lowest, added);
        highest = std::max (highest, added);
    }
    // Both limits are reached, at 0.42 on the positive half and -0.18 on the negative half, but
    // not exceeded, because the clipper holds s within ±1.
    EXPECT_NEAR (highest, 0.42f, 1e-6f);
    EXPECT_NEAR (lowest, -0.18f, 1e-6f);
}
} // namespace
