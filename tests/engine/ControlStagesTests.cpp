/*
 * Checks the stages that follow the compressor: the harshness tamer, the leveller and the control
 * reduction display. holdCompressor freezes the compressor so each later stage sees a known gain.
 * Per-sample float models of the tamer's two detectors, its target and its cut redesigns, and of
 * the leveller's gain rule, must match the engine exactly. Other cases cover steady resting
 * points, the half-open gate, and the display, which jumps up at once and then falls at 20 dB per
 * second. The display must read 0 when the control ramp lands on 0 at a chunk's last sample.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/ReferenceFilters.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_test;
using reference::sameCoeffs;

// Freezes the compressor at a detector level, a smoothed gain and a gate, so that
// the later control stages can be watched on their own.
void holdCompressor (VoiceEngine& engine, double levelDb, float gainDb, float gate)
{
    // A coefficient of 1 zeroes each one-pole step, so the power, gain and gate set below stay
    // fixed for as long as the test runs.
    engine.compDetectCoeff = 1.0f;
    // A level in dB maps to a power. For example, -30 dB gives 0.001.
    engine.compPower = static_cast<float> (std::pow (10.0, levelDb / 10.0));
    engine.compAttackCoeff = engine.compReleaseCoeff = 1.0f;
    engine.compGainDb = gainDb;
    engine.gateRiseCoeff = engine.gateFallCoeff = 1.0f;
    engine.voiceGate = gate;
}

// A cut of zero bandwidth passes every sample unchanged.
void passHarshness (VoiceEngine& engine)
{
    engine.harshTerms = BiquadTerms {};
    engine.harshCut.coeffs = BiquadCoeffs {};
}

VoiceEngine controlEngine (double fs, float control)
{
    auto engine = preparedEngine (fs, amounts (0, 0, control, 0));
    bypassHighPass (engine);
    return engine;
}

TEST (ControlStages, AtControlZeroLeaveTheChunkAndTheirValuesAlone)
{
    auto engine = controlEngine (48000.0, 0.0f);
    engine.harshPower = 0.01f;
    engine.harshReductionDb = 2.0f;
    engine.levelGainDb = 5.0f;
    engine.controlReductionDb = 4.0f;
    // The copy records values not set above, so they can be compared after the chunk.
    const auto before = engine;

    EXPECT_TRUE (passesUnchanged (engine, blockOf (whiteNoise (0.5f, 13), 2, 1000)));
    EXPECT_EQ (engine.harshPower, 0.01f);
    EXPECT_EQ (engine.harshRefPower, before.harshRefPower);
    EXPECT_EQ (engine.harshReductionDb, 2.0f) << "the tamer holds its cut, unlike the de-esser";
    EXPECT_TRUE (sameCoeffs (engine.harshCut.coeffs, before.harshCut.coeffs));
    EXPECT_EQ (engine.harshDetector.z1[0], 0.0);
    EXPECT_EQ (engine.levelGainDb, 5.0f);
    EXPECT_EQ (engine.levelPower, before.levelPower);
    // Unlike the other values, the display drops straight to 0 at control zero.
    EXPECT_EQ (engine.controlReductionDb, 0.0f);
}

// --- Harshness tamer --------------------------------------------------------

class HarshnessTamer : public ::testing::TestWithParam<float>
{
};

TEST_P (HarshnessTamer, LoudUpperMidsAreCutBySixDecibelsTimesControl)
{
    const float ctl = GetParam();
    auto engine = controlEngine (48000.0, ctl * 100.0f);
    // With the gate at 1, a gain of -6·ctl cancels the 6·ctl makeup, so the tamer sees the input
    // at unity. levelCoeff 1 freezes the leveller.
    holdCompressor (engine, -30.0, -6.0f * ctl, 1.0f);
    engine.levelCoeff = 1.0f;
    run (engine, sine (48000.0, 3162.0, 0.3f), 2, 9600);

    EXPECT_NEAR (engine.harshReductionDb, 6.0f * ctl, 0.01f);
    EXPECT_TRUE (sameCoeffs (engine.harshCut.coeffs,
                             reference::peak (48000.0, 3162.0, 1.0, -static_cast<double> (engine.harshReductionDb))));
}

TEST_P (HarshnessTamer, UpperMidsWellBelowTheLowEndAreLeftAlone)
{
    const float ctl = GetParam();
    auto engine = controlEngine (48000.0, ctl * 100.0f);
    holdCompressor (engine, -30.0, -6.0f * ctl, 1.0f);
    engine.levelCoeff = 1.0f;
    float largest = 0.0f;
    // The 300 Hz body is 26 dB louder than the upper mids, so the tamer's relative factor is 0.
    // Blocks starting at or after sample 4800 must show no reduction.
    run (engine, mix (sine (48000.0, 3162.0, 0.03f), sine (48000.0, 300.0, 0.6f)), 2, 14400, 256,
         [&] (const AudioBlock&, std::int64_t first) {
             if (first >= 4800)
                 largest = std::max (largest, engine.harshReductionDb);
         });
    EXPECT_LT (largest, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P (Amounts, HarshnessTamer, ::testing::Values (1.0f, 0.5f));

TEST (HarshnessTamer, FollowsItsDetectorsAndCutOnEverySample)
{
    const double fs = 48000.0;
    auto engine = controlEngine (fs, 100.0f);
    holdCompressor (engine, -30.0, -6.0f, 1.0f);
    engine.levelCoeff = 1.0f;

    // Time constants: detector power smoothing is 5 ms, attack 0.5 ms and release 60 ms.
    const float power = reference::onePole (fs, 0.005);
    const float attack = reference::onePole (fs, 0.0005);
    const float release = reference::onePole (fs, 0.06);
    // A band pass at 3162 Hz with Q 2.2 measures the upper mids, and a 1500 Hz low pass measures
    // the low end they are compared with.
    reference::Section detector { reference::bandPass (fs, 3162.0, 2.2) };
    reference::Section below { reference::lowPass (fs, 1500.0, 1.4142) };
    reference::Section cut { reference::peak (fs, 3162.0, 1.0, 0.0) };

    // Upper mids that swell over a fading low end, then stop.
    const auto harsh = sine (fs, 3162.0, 1.0f);
    const auto body = sine (fs, 250.0, 1.0f);
    float hPower = 0.0f, rPower = 0.0f, reduction = 0.0f, largest = 0.0f;
    AudioBlock block (2, 1);
    for (std::int64_t i = 0; i < 24000; ++i)
    {
        const float t = static_cast<float> (i) / 24000.0f;
        // The harsh tone ramps up from 0 while the body fades from 0.3. Both stop at sample 16000,
        // where they are 0.2 and 0.1.
        const float x = i < 16000 ? 0.3f * t * harsh (0, i) + 0.3f * (1.0f - t) * body (0, i) : 0.0f;
        const float in[2] = { x, -0.7f * x };
        block[0][0] = in[0];
        block[1][0] = in[1];
        engine.process (block.channels(), 2, 1);

        float pS = 0.0f, pR = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float s = detector.process (in[ch], ch);
            const float r = below.process (in[ch], ch);
            pS = std::max (pS, s * s);
            pR = std::max (pR, r * r);
        }
        hPower += (1.0f - power) * (pS - hPower);
        rPower += (1.0f - power) * (pR - rPower);
        // Below 1e-24 the level reads -240 dB instead of taking the log.
        const float hDb = hPower > 1e-24f ? 10.0f * std::log10 (hPower) : -240.0f;
        const float rDb = rPower > 1e-24f ? 10.0f * std::log10 (rPower) : -240.0f;
        // The first factor ramps from 0 to 1 as the upper mids rise from -36 to -30 dB. The second
        // ramps as they go from 6 dB below the low end to level with it. For example, hDb -33 and
        // rDb -40 give 0.5·1·6 = 3 dB.
        const float target = std::clamp ((hDb + 36.0f) / 6.0f, 0.0f, 1.0f) * std::clamp ((hDb - rDb + 6.0f) / 6.0f, 0.0f, 1.0f) * (6.0f * 1.0f);
        reduction += (1.0f - (target > reduction ? attack : release)) * (target - reduction);
        // The cut is redesigned only on every 8th sample, and the new design already filters that
        // same sample.
        if ((i + 1) % 8 == 0)
            cut.c = reference::peak (fs, 3162.0, 1.0, -static_cast<double> (reduction));

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (block[ch][0], cut.process (in[ch], ch)) << "channel " << ch << " sample " << i;
        ASSERT_EQ (engine.harshPower, hPower) << i;
        ASSERT_EQ (engine.harshRefPower, rPower) << i;
        ASSERT_EQ (engine.harshReductionDb, reduction) << i;
        largest = std::max (largest, reduction);
    }
    EXPECT_GT (largest, 3.0f);
    // Once the input stops, the 60 ms release must bring the cut below a quarter of its largest
    // value.
    EXPECT_LT (reduction, largest / 4.0f) << "released after the stop";
}

TEST (HarshnessTamer, SilenceReleasesTheCutWithSixtyMilliseconds)
{
    auto engine = controlEngine (48000.0, 100.0f);
    holdCompressor (engine, -30.0, -6.0f, 1.0f);
    // A tenth of a second of loud upper mids brings the cut close to its 6 dB maximum.
    run (engine, sine (48000.0, 3162.0, 0.3f), 2, 4800);
    ASSERT_GT (engine.harshReductionDb, 5.9f);

    // After a second of silence, the detector power has also decayed to the -240 dB floor.
    run (engine, silence(), 2, 48000);
    EXPECT_LT (engine.harshReductionDb, 1e-3f);
    EXPECT_LE (engine.harshPower, 1e-24f);
}

// --- Leveller ---------------------------------------------------------------

TEST (Leveller, FollowsItsGainRuleOnEverySample)
{
    const double fs = 48000.0;
    const float ctl = 0.6f;
    auto engine = controlEngine (fs, ctl * 100.0f);
    // Makeup and smoothed gain cancel: the leveller sees the input as it is.
    holdCompressor (engine, -30.0, -(6.0f * ctl), 1.0f);
    passHarshness (engine);

    // A 3 s one-pole smooths both the leveller's power and its gain.
    const float k = reference::onePole (fs, 3.0);
    // The model starts at -18 dB, the leveller's target, with zero gain. Exact matching needs the
    // engine to start from the same state.
    float power = static_cast<float> (std::pow (10.0, -1.8));
    float gain = 0.0f;
    const auto tone = sine (fs, 200.0, 1.0f);
    AudioBlock block (2, 1);
    for (std::int64_t i = 0; i < 48000; ++i)
    {
        // At the halfway point the level jumps from 0.05 to 0.4, about -26 dB to -8 dB.
        const float level = i < 24000 ? 0.05f : 0.4f;
        const float in0 = level * tone (0, i);
        const float in1 = 0.5f * in0;
        block[0][0] = in0;
        block[1][0] = in1;
        engine.process (block.channels(), 2, 1);

        // The output uses the gain from before this sample's update, scaled by ctl and by the
        // gate, which is 1 here.
        const float g = std::pow (10.0f, ((ctl * gain) * 1.0f) / 20.0f);
        const float out0 = in0 * g;
        const float out1 = in1 * g;
        ASSERT_EQ (block[0][0], out0) << i;
        ASSERT_EQ (block[1][0], out1) << i;

        power += (1.0f - k) * (std::max (out0 * out0, out1 * out1) - power);
        const float l = 10.0f * std::log10 (std::max (1e-30f, power));
        // The power is measured after the gain, so adding the gain back gives the input's distance
        // from -18 dB. For example, an output at -20 dB with 4 dB of gain gives a target of 6 dB,
        // clamped to ±12 dB.
        const float target = std::clamp ((-18.0f - l) + gain, -12.0f, 12.0f);
        gain += (1.0f - k) * (target - gain);
        ASSERT_EQ (engine.levelPower, power) << i;
        ASSERT_EQ (engine.levelGainDb, gain) << i;
    }
}

struct LevelCase
{
    double inputDb;
    float restingGainDb;
    double outputDb;
};

void PrintTo (const LevelCase& c, std::ostream* out) { *out << "inputDb " << c.inputDb << ", restingGainDb " << c.restingGainDb << ", outputDb " << c.outputDb; }

class LevellerRest : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P (LevellerRest, SteadyLevelIsBroughtTowardMinusEighteen)
{
    const auto c = GetParam();
    auto engine = controlEngine (48000.0, 100.0f);
    holdCompressor (engine, -30.0, -6.0f, 1.0f);
    passHarshness (engine);

    float out = 0.0f;
    run (engine, constantLevel (amplitudeOf (c.inputDb)), 1, 60 * 48000, 4096,
         [&] (const AudioBlock& block, std::int64_t) { out = block[0].back(); });

    // In float a 3 s smoother stalls once its step drops below half a unit in the
    // last place: at 48 kHz that is about 0.07 dB short of the resting point.
    EXPECT_NEAR (engine.levelGainDb, c.restingGainDb, 0.08f);
    EXPECT_LE (engine.levelGainDb, 12.0f);
    EXPECT_GE (engine.levelGainDb, -12.0f);
    EXPECT_NEAR (20.0 * std::log10 (out), c.outputDb, 0.08);
}

std::string levelName (const ::testing::TestParamInfo<LevelCase>& c) { return "Minus" + std::to_string (static_cast<int> (-c.param.inputDb)) + "dB"; }

// -30 and -24 dB need +12 and +6 dB and reach -18 dB. -40 dB would need +22, is held at +12 and
// ends at -28 dB. -10 dB needs -8. -2 dB would need -16, is held at -12 and ends at -14 dB.
INSTANTIATE_TEST_SUITE_P (Levels, LevellerRest,
                          ::testing::Values (LevelCase { -30.0, 12.0f, -18.0 }, LevelCase { -40.0, 12.0f, -28.0 },
                                             LevelCase { -24.0, 6.0f, -18.0 }, LevelCase { -10.0, -8.0f, -18.0 },
                                             LevelCase { -2.0, -12.0f, -14.0 }),
                          levelName);

TEST (Leveller, HalfOpenGateAppliesTheGainWithoutAdapting)
{
    auto engine = controlEngine (48000.0, 100.0f);
    // Gate 0.5: the makeup is 3 dB, cancelled by the held gain.
    holdCompressor (engine, -45.0, -3.0f, 0.5f);
    passHarshness (engine);
    engine.levelGainDb = 6.0f;
    const float levelPower = engine.levelPower;

    AudioBlock block (1, 512);
    std::fill (block[0].begin(), block[0].end(), 0.1f);
    // With the gate only half open, 512 samples must leave the leveller's gain and power
    // unchanged.
    engine.process (block.channels(), 1, 512);

    // The held 6 dB gain is scaled by control 1 and gate 0.5 to 3 dB, so each sample becomes
    // 0.1·10^(3/20) ≈ 0.1413.
    const float expected = 0.1f * std::pow (10.0f, ((1.0f * 6.0f) * 0.5f) / 20.0f);
    for (const float s : block[0])
        ASSERT_EQ (s, expected);
    EXPECT_EQ (engine.levelGainDb, 6.0f);
    EXPECT_EQ (engine.levelPower, levelPower);
}

// --- Control display --------------------------------------------------------

struct DisplayCase
{
    double rate;
    int chunk;
};

void PrintTo (const DisplayCase& c, std::ostream* out) { *out << "rate " << c.rate << ", chunk " << c.chunk; }

class ControlDisplay : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P (ControlDisplay, JumpsUpAtOnceAndSinksTwentyDecibelsPerSecond)
{
    const auto [rate, chunk] = GetParam();
    auto engine = controlEngine (rate, 100.0f);
    EXPECT_EQ (engine.controlReductionDb, 0.0f);

    // Compressor stage at -5 dB overall (6 dB makeup, -11 dB gain) and a 2 dB harshness cut.
    holdCompressor (engine, -30.0, -11.0f, 1.0f);
    // Coefficients of 1 freeze the tamer's cut at whatever value is set.
    engine.harshAttackCoeff = engine.harshReleaseCoeff = 1.0f;
    engine.harshReductionDb = 2.0f;
    run (engine, silence(), 2, chunk, chunk);
    EXPECT_EQ (engine.controlReductionDb, 7.0f);

    // Both vanish; the display falls by 20 dB per second of audio.
    engine.compGainDb = -6.0f;
    engine.harshReductionDb = 0.0f;
    // Each chunk lowers the display by 20·chunk/rate dB. For example, 256 samples at 48 kHz give
    // 0.10667 dB, so 7 dB takes 66 chunks.
    const float fall = 20.0f * static_cast<float> (chunk / rate);
    float expected = 7.0f;
    int chunks = 0;
    while (expected > 0.0f)
    {
        run (engine, silence(), 2, chunk, chunk);
        expected = std::max (expected - fall, 0.0f);
        ASSERT_EQ (engine.controlReductionDb, expected) << "after " << chunks << " chunks";
        ++chunks;
    }
    // Falling 7 dB at 20 dB per second takes 0.35 s. The tolerance is one chunk, or 1 ms for
    // one-sample chunks.
    EXPECT_NEAR (chunks * chunk / rate, 7.0 / 20.0, std::max (chunk / rate, 0.001));
}

std::string displayName (const ::testing::TestParamInfo<DisplayCase>& c)
{
    return "Hz" + std::to_string (static_cast<int> (c.param.rate)) + "Chunk" + std::to_string (c.param.chunk);
}

// A one-sample chunk checks that the fall is also exact per sample.
INSTANTIATE_TEST_SUITE_P (Rates, ControlDisplay,
                          ::testing::Values (DisplayCase { 48000.0, 256 }, DisplayCase { 44100.0, 256 }, DisplayCase { 96000.0, 100 },
                                             DisplayCase { 48000.0, 1 }),
                          displayName);

TEST (ControlDisplay, FallsByAboutATenthOfADecibelPer256SamplesAt48kHz)
{
    auto engine = controlEngine (48000.0, 100.0f);
    holdCompressor (engine, -30.0, -6.0f, 1.0f);
    engine.controlReductionDb = 3.0f;
    run (engine, silence(), 2, 256, 256);
    EXPECT_NEAR (3.0f - engine.controlReductionDb, 0.10667f, 1e-5f);
}

TEST (ControlDisplay, ReadsZeroWhenControlReachesZeroAtTheChunksLastSample)
{
    const auto voice = whiteNoise (0.3f, 44);
    const auto makeEngine = [] {
        auto e = preparedEngine (48000.0, amounts (0, 0, 50, 0));
        // The engine is prepared at control 50 and then set to 0, so the control ramps down over
        // time instead of jumping.
        e.setKnobs (amounts (0, 0, 0, 0));
        return e;
    };

    // Find the sample at which the falling control ramp lands on 0.
    auto probe = makeEngine();
    int landing = 0;
    AudioBlock one (2, 1);
    // Counts one-sample steps until the ramp's first buffered value reaches 0.
    while (true)
    {
        probe.process (one.channels(), 2, 1);
        ++landing;
        if (probe.controlBuf[0] <= 0.0f)
            break;
    }
    // Needs more than 300 steps, so that the 200-sample chunk below fits inside the ramp.
    ASSERT_GT (landing, 300);

    auto engine = makeEngine();
    // A fresh engine runs up to 200 samples before the landing, so the next 200-sample chunk ends
    // exactly where the control reaches 0. This relies on the ramp depending only on the sample
    // count, not on the input.
    run (engine, voice, 2, landing - 200, 256);
    ASSERT_GT (engine.controlReductionDb, 0.0f);
    const auto before = engine;
    run (engine, voice, 2, 200, 200);

    // The control is still above 0 on the second-to-last sample and 0 on the last. The display
    // must follow the last sample and read 0.
    EXPECT_EQ (engine.controlBuf[199], 0.0f);
    EXPECT_GT (engine.controlBuf[198], 0.0f);
    EXPECT_EQ (engine.controlReductionDb, 0.0f);
    // The stages still ran during this chunk, because their values changed.
    EXPECT_NE (engine.compGainDb, before.compGainDb);
    EXPECT_NE (engine.harshPower, before.harshPower);
    EXPECT_NE (engine.levelPower, before.levelPower);
}
} // namespace
