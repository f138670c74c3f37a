// Soft-knee compressor with a voice gate that tells speech from pauses.
#include "engine/VoiceEngine.h"
#include "engine/EngineMath.h"

using namespace engine_math;

namespace
{
// Gain change in dB for a level d dB above the -30 dB threshold (12 dB knee).
float staticCurve (float d, float ctl) noexcept
{
    if (d <= -6.0f)
        return 0.0f;

    const float slope = 1.0f / (1.0f + 7.0f * ctl) - 1.0f;
    if (d < 6.0f)
        return (d + 6.0f) * (d + 6.0f) * slope / 24.0f;
    return slope * d;
}
} // namespace

void VoiceEngine::runCompressor (float* const* channels, int filtered, int start, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float ctl = controlBuf[i];
        if (ctl <= 0.0f)
            continue;

        float peak = 0.0f;
        for (int ch = 0; ch < filtered; ++ch)
        {
            const float x = channels[ch][start + i];
            peak = std::max (peak, x * x);
        }
        smooth (compPower, peak, compDetectCoeff);
        const float levelDb = powerToDb (std::max (1e-30f, compPower));

        const float g = staticCurve (levelDb + 30.0f, ctl);
        smooth (compGainDb, g, compGainDb > g ? compAttackCoeff : compReleaseCoeff);

        const float gateTarget = clamp ((levelDb + 50.0f) / 10.0f, 0.0f, 1.0f);
        smooth (voiceGate, gateTarget, gateTarget > voiceGate ? gateRiseCoeff : gateFallCoeff);
        voiceGateBuf[i] = voiceGate;

        const float gain = dbToGain ((6.0f * ctl) * voiceGate + compGainDb);
        for (int ch = 0; ch < filtered; ++ch)
            channels[ch][start + i] *= gain;
    }
}
