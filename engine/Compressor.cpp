// Soft-knee compressor with a voice gate that tells speech from pauses.
#include "engine/VoiceEngine.h"
#include "engine/ChannelLanes.h"
#include "engine/EngineMath.h"

using namespace engine_math;

namespace
{
// Gain change in dB for a level d dB above the -30 dB threshold (12 dB knee).
float staticCurve (float d, float ctl) noexcept
{
    // Levels up to 6 dB below the knee's start, that is -36 dB, are left unchanged.
    if (d <= -6.0f)
        return 0.0f;

    // At ctl = 1 the ratio is 8:1 and the slope is -7/8. At ctl = 0 the slope is 0.
    const float slope = 1.0f / (1.0f + 7.0f * ctl) - 1.0f;
    if (d < 6.0f)
        return (d + 6.0f) * (d + 6.0f) * slope / 24.0f;
    return slope * d;
}
} // namespace

void VoiceEngine::runCompressor (float* const* channels, int filtered, int start, int count) noexcept
{
    withChannelLanes (channels, filtered, start, [&] (auto lanes) {
        float power = compPower;
        float gainDb = compGainDb;
        float gate = voiceGate;

        for (int i = 0; i < count; ++i)
        {
            const float ctl = controlBuf[i];
            // Samples with no control are left untouched, and all three smoothers hold their state
            // until control returns.
            if (ctl <= 0.0f)
                continue;

            const __m128 x = lanes.load (i);
            smooth (power, lanes.peakSquare (x), compDetectCoeff);
            const float levelDb = powerToDb (std::max (1e-30f, power));

            const float g = staticCurve (levelDb + 30.0f, ctl);
            smooth (gainDb, g, gainDb > g ? compAttackCoeff : compReleaseCoeff);

            // The gate is 0 at -50 dB and below, 1 at -40 dB and above, and linear in between.
            const float gateTarget = clamp ((levelDb + 50.0f) / 10.0f, 0.0f, 1.0f);
            smooth (gate, gateTarget, gateTarget > gate ? gateRiseCoeff : gateFallCoeff);
            voiceGateBuf[i] = gate;

            // The makeup gain of up to 6 * ctl dB is scaled by the gate, so pauses get no makeup.
            // It is added to the smoothed reduction before conversion to a linear gain.
            lanes.store (i, _mm_mul_ps (x, _mm_set1_ps (dbToGain ((6.0f * ctl) * gate + gainDb))));
        }

        // Writing the smoothers back carries their state into the next chunk.
        compPower = power;
        compGainDb = gainDb;
        voiceGate = gate;
    });
}
