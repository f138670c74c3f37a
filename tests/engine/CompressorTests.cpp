/*
 * Checks the compressor stage, which only the control amount drives, with the high pass bypassed
 * so the input reaches the detector unfiltered. At control zero a chunk passes unchanged and the
 * compressor state stays put. With downstream stages neutralised, a per-sample float model of the
 * peak detector, soft-knee gain, attack and release smoothing, voice gate and makeup must match
 * the engine exactly. Parametrised cases pin steady points of the gain curve and of the gate's
 * opening range. Two more tests check the 6 dB makeup and release into silence.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/ReferenceFilters.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_test;

VoiceEngine controlEngine (double fs, float control)
{
    // Only the third amount is non-zero, so every other stage is left out of the result.
    auto engine = preparedEngine (fs, amounts (0, 0, control, 0));
    bypassHighPass (engine);
    return engine;
}

// The control amount also drives the harshness tamer and the leveller; a cut of zero
// bandwidth and a leveller that never adapts pass the compressor's output unchanged.
void passHarshnessAndLeveller (VoiceEngine& engine)
{
    engine.harshTerms = BiquadTerms {};
    engine.harshCut.coeffs = BiquadCoeffs {};
    // A coefficient of 1 makes each one-pole step (1 − coeff) zero, so the leveller's power and
    // gain never move.
    engine.levelCoeff = 1.0f;
}

// Arbitrary state values and a 0.123 sentinel in the gate buffer must survive a whole chunk, which
// shows the stage is skipped entirely at control zero.
TEST (Compressor, AtControlZeroPassesTheChunkAndLeavesTheGateArrayAlone)
{
    auto engine = controlEngine (48000.0, 0.0f);
    engine.compPower = 0.01f;
    engine.compGainDb = -3.0f;
    engine.voiceGate = 0.7f;
    std::fill (std::begin (engine.voiceGateBuf), std::end (engine.voiceGateBuf), 0.123f);

    EXPECT_TRUE (passesUnchanged (engine, blockOf (whiteNoise (0.5f, 1), 2, 1000)));
    EXPECT_EQ (engine.compPower, 0.01f);
    EXPECT_EQ (engine.compGainDb, -3.0f);
    EXPECT_EQ (engine.voiceGate, 0.7f);
    for (const float g : engine.voiceGateBuf)
        EXPECT_EQ (g, 0.123f);
}

TEST (Compressor, FollowsItsDetectorCurveAndSmoothersOnEverySample)
{
    const double fs = 48000.0;
    auto engine = controlEngine (fs, 70.0f);
    passHarshnessAndLeveller (engine);
    const float ctl = 0.7f;
    // Time constants: the detector is 10 ms, attack 5 ms, release 150 ms, gate rise 5 ms and gate
    // fall 300 ms.
    const float detect = reference::onePole (fs, 0.01);
    const float attack = reference::onePole (fs, 0.005);
    const float release = reference::onePole (fs, 0.15);
    const float gateRise = reference::onePole (fs, 0.005);
    const float gateFall = reference::onePole (fs, 0.3);

    // Bursts at several levels walk through the knee, the ratio, the gate and back.
    const auto tone = sine (fs, 440.0, 1.0f);
    float power = 0.0f, gain = 0.0f, gate = 0.0f;
    AudioBlock block (2, 1);
    for (std::int64_t i = 0; i < 48000; ++i)
    {
        // Steps every 4000 samples through -60, -50 … 0 dB and repeats after 7 steps, so one
        // second covers the knee, the ratio region and the gate threshold in both directions.
        const float level = amplitudeOf (-60.0 + 10.0 * static_cast<double> ((i / 4000) % 7));
        const float in0 = level * tone (0, i);
        // The second channel is inverted and halved. The detector uses the larger of the two
        // squares, so channel 0 drives it here.
        const float in1 = -0.5f * in0;
        block[0][0] = in0;
        block[1][0] = in1;
        engine.process (block.channels(), 2, 1);

        const float peak = std::max (in0 * in0, in1 * in1);
        power += (1.0f - detect) * (peak - power);
        const float l = 10.0f * std::log10 (std::max (1e-30f, power));
        // The threshold is -30 dB and the ratio is 1 + 7·ctl. At ctl 0.7 that is 5.9, so slope ≈
        // -0.831. The quadratic knee spans d = -6 to +6, and at d = 6 it gives 144·slope/24 =
        // 6·slope, meeting the straight part.
        const float d = l + 30.0f;
        const float slope = 1.0f / (1.0f + 7.0f * ctl) - 1.0f;
        const float g = d <= -6.0f ? 0.0f : d < 6.0f ? (d + 6.0f) * (d + 6.0f) * slope / 24.0f : slope * d;
        // Attack applies when the gain must fall further, and release when it recovers.
        gain += (1.0f - (gain > g ? attack : release)) * (g - gain);
        // The gate target rises linearly from 0 at -50 dB to 1 at -40 dB.
        const float t = std::clamp ((l + 50.0f) / 10.0f, 0.0f, 1.0f);
        gate += (1.0f - (t > gate ? gateRise : gateFall)) * (t - gate);
        // Makeup is 6·ctl dB scaled by the gate. For example, ctl 0.7, gate 1 and gain -3 dB give
        // +1.2 dB.
        const float amplitude = std::pow (10.0f, ((6.0f * ctl) * gate + gain) / 20.0f);

        // Exact equality holds only while this model repeats the engine's float operations in the
        // same order.
        ASSERT_EQ (engine.compPower, power) << i;
        ASSERT_EQ (engine.compGainDb, gain) << i;
        ASSERT_EQ (engine.voiceGate, gate) << i;
        ASSERT_EQ (engine.voiceGateBuf[0], gate) << i;
        ASSERT_EQ (block[0][0], in0 * amplitude) << i;
        ASSERT_EQ (block[1][0], in1 * amplitude) << i;
    }
}

struct CurveCase
{
    double levelDb;
    float control;
    float expectedGainDb;
};

void PrintTo (const CurveCase& c, std::ostream* out) { *out << "levelDb " << c.levelDb << ", control " << c.control << ", expectedGainDb " << c.expectedGainDb; }

class StaticCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P (StaticCurve, SteadyLevelSettlesOnTheCurve)
{
    const auto c = GetParam();
    // Every level here is above -40 dB, so the gate settles fully open.
    auto engine = controlEngine (48000.0, c.control * 100.0f);
    // A constant level makes the detector power exactly its square.
    run (engine, constantLevel (amplitudeOf (c.levelDb)), 2, 48000);

    EXPECT_NEAR (engine.compGainDb, c.expectedGainDb, 1e-3f);
    EXPECT_NEAR (engine.voiceGate, 1.0f, 1e-4f);
}

std::string curveName (const ::testing::TestParamInfo<CurveCase>& c)
{
    return "Minus" + std::to_string (static_cast<int> (-c.param.levelDb)) + "dBAt" + std::to_string (static_cast<int> (c.param.control * 100.0f));
}

// At control 1 the slope is 1/8 − 1 = -0.875. -10 dB gives d = 20 and -17.5 dB. -36 dB sits at the
// knee's lower edge and gives 0. -30 dB gives 36·slope/24 = 1.5·slope, and -24 dB gives 6·slope.
// At control 0.5 the ratio is 4.5.
INSTANTIATE_TEST_SUITE_P (Levels, StaticCurve,
                          ::testing::Values (CurveCase { -10.0, 1.0f, -17.5f }, CurveCase { -36.0, 1.0f, 0.0f },
                                             CurveCase { -30.0, 1.0f, 1.5f * -0.875f }, CurveCase { -24.0, 1.0f, 6.0f * -0.875f },
                                             CurveCase { -10.0, 0.5f, 20.0f * (1.0f / 4.5f - 1.0f) }),
                          curveName);

struct GateCase
{
    double levelDb;
    float expectedGate;
};

void PrintTo (const GateCase& c, std::ostream* out) { *out << "levelDb " << c.levelDb << ", expectedGate " << c.expectedGate; }

class VoiceGate : public ::testing::TestWithParam<GateCase>
{
};

TEST_P (VoiceGate, OpensBetweenMinusFiftyAndMinusFortyDecibels)
{
    const auto c = GetParam();
    auto engine = controlEngine (48000.0, 100.0f);
    // Five seconds lets even the 300 ms gate fall settle. For example, -47.5 dB is a quarter of
    // the way from -50 to -40, so the gate reads 0.25.
    run (engine, constantLevel (amplitudeOf (c.levelDb)), 2, 5 * 48000);
    EXPECT_NEAR (engine.voiceGate, c.expectedGate, 1e-3f);
}

std::string gateName (const ::testing::TestParamInfo<GateCase>& c) { return "Minus" + std::to_string (static_cast<int> (-c.param.levelDb)) + "dB"; }

INSTANTIATE_TEST_SUITE_P (Levels, VoiceGate,
                          ::testing::Values (GateCase { -70.0, 0.0f }, GateCase { -50.0, 0.0f }, GateCase { -47.5, 0.25f },
                                             GateCase { -45.0, 0.5f }, GateCase { -40.0, 1.0f }, GateCase { -20.0, 1.0f }),
                          gateName);

TEST (Compressor, OpenGateAtFullControlGivesSixDecibelsOfMakeup)
{
    auto engine = controlEngine (48000.0, 100.0f);
    passHarshnessAndLeveller (engine);
    // At -38 dB, d = -8 lies below the knee, so the gain is 0. The level is above -40 dB, so the
    // gate opens fully and only the 6 dB makeup remains.
    const float in = amplitudeOf (-38.0);
    float out = 0.0f;
    run (engine, constantLevel (in), 1, 48000, 256, [&] (const AudioBlock& block, std::int64_t) { out = block[0].back(); });

    EXPECT_EQ (engine.compGainDb, 0.0f) << "below the knee";
    EXPECT_NEAR (20.0f * std::log10 (out / in), 6.0f, 1e-3f);
}

TEST (Compressor, SilenceClosesTheGateAndReleasesTheGain)
{
    auto engine = controlEngine (48000.0, 100.0f);
    // Half a second at -10 dB drives the gain toward its -17.5 dB target, past -15.
    run (engine, constantLevel (amplitudeOf (-10.0)), 2, 24000);
    ASSERT_LT (engine.compGainDb, -15.0f);

    // Five seconds of silence must release the gain to 0 and close the gate. The 1e-30 floor under
    // the log keeps the detector power finite.
    run (engine, silence(), 2, 5 * 48000);
    EXPECT_NEAR (engine.compGainDb, 0.0f, 1e-4f);
    EXPECT_NEAR (engine.voiceGate, 0.0f, 1e-4f);
    EXPECT_TRUE (std::isfinite (engine.compPower));
}
} // namespace
