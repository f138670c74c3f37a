// Harshness tamer, slow leveller toward -18 dB and the control section's display value.
#include "engine/VoiceEngine.h"
#include "engine/EngineMath.h"

using namespace engine_math;

void VoiceEngine::runHarshnessTamer (float* const* channels, int filtered, int start, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float ctl = controlBuf[i];
        if (ctl <= 0.0f)
            continue;

        float harsh = 0.0f;
        float reference = 0.0f;
        for (int ch = 0; ch < filtered; ++ch)
        {
            const float x = channels[ch][start + i];
            const float s = harshDetector.process (x, ch);
            const float r = harshReference.process (x, ch);
            harsh = std::max (harsh, s * s);
            reference = std::max (reference, r * r);
        }
        smooth (harshPower, harsh, harshPowerCoeff);
        smooth (harshRefPower, reference, harshPowerCoeff);

        const float hDb = harshPower > 1e-24f ? powerToDb (harshPower) : -240.0f;
        const float rDb = harshRefPower > 1e-24f ? powerToDb (harshRefPower) : -240.0f;

        const float target = clamp ((hDb + 36.0f) / 6.0f, 0.0f, 1.0f)
                             * clamp (((hDb - rDb) + 6.0f) / 6.0f, 0.0f, 1.0f)
                             * (6.0f * ctl);
        smooth (harshReductionDb, target, target > harshReductionDb ? harshAttackCoeff : harshReleaseCoeff);

        if (tick8[i])
            harshCut.coeffs = makePeak (harshTerms, -static_cast<double> (harshReductionDb));

        for (int ch = 0; ch < filtered; ++ch)
        {
            float& x = channels[ch][start + i];
            x = harshCut.process (x, ch);
        }
    }
}

void VoiceEngine::runLeveller (float* const* channels, int filtered, int start, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float ctl = controlBuf[i];
        if (ctl <= 0.0f)
            continue;

        const float gate = voiceGateBuf[i];
        const float gain = dbToGain ((ctl * levelGainDb) * gate);
        float peak = 0.0f;
        for (int ch = 0; ch < filtered; ++ch)
        {
            float& x = channels[ch][start + i];
            x *= gain;
            peak = std::max (peak, x * x);
        }

        // Adapt only while the voice gate says someone is speaking.
        if (gate > 0.5f)
        {
            smooth (levelPower, peak, levelCoeff);
            const float levelDb = powerToDb (std::max (1e-30f, levelPower));
            const float target = clamp ((-18.0f - levelDb) + levelGainDb, -12.0f, 12.0f);
            smooth (levelGainDb, target, levelCoeff);
        }
    }
}

void VoiceEngine::updateControlDisplay (int count) noexcept
{
    const int last = count - 1;
    const float ctl = controlBuf[last];
    if (ctl <= 0.0f)
    {
        controlReductionDb = 0.0f;
        return;
    }

    // The compressor stage's overall gain is its makeup plus its smoothed gain.
    const float net = std::max (0.0f, -((6.0f * ctl) * voiceGateBuf[last] + compGainDb)) + harshReductionDb;
    const float fall = 20.0f * static_cast<float> (count / sampleRate);
    controlReductionDb = std::max (controlReductionDb - fall, net);
}
