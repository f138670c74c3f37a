// Harshness tamer, slow leveller toward -18 dB and the control section's display value.
#include "engine/VoiceEngine.h"
#include "engine/ChannelLanes.h"
#include "engine/EngineMath.h"

using namespace engine_math;

void VoiceEngine::runHarshnessTamer (float* const* channels, int filtered, int start, int count) noexcept
{
    withChannelLanes (channels, filtered, start, [&] (auto lanes) {
        auto detector = lanes.section (harshDetector);
        auto reference = lanes.section (harshReference);
        auto cut = lanes.section (harshCut);
        float bandPower = harshPower;
        float referencePower = harshRefPower;
        float reductionDb = harshReductionDb;

        for (int i = 0; i < count; ++i)
        {
            const float ctl = controlBuf[i];
            if (ctl <= 0.0f)
                continue;

            const __m128 x = lanes.load (i);
            smooth (bandPower, lanes.peakSquare (detector.process (x)), harshPowerCoeff);
            smooth (referencePower, lanes.peakSquare (reference.process (x)), harshPowerCoeff);

            // Loud enough, and strong against the low end.
            const float target = bandCutTarget (bandPower, referencePower, 6.0f, 6.0f * ctl);
            smooth (reductionDb, target, target > reductionDb ? harshAttackCoeff : harshReleaseCoeff);

            if (tick8[i])
            {
                harshCut.coeffs = makePeak (harshTerms, -static_cast<double> (reductionDb));
                cut.reloadCoeffs();
            }

            lanes.store (i, cut.process (x));
        }

        harshPower = bandPower;
        harshRefPower = referencePower;
        harshReductionDb = reductionDb;
    });
}

void VoiceEngine::runLeveller (float* const* channels, int filtered, int start, int count) noexcept
{
    withChannelLanes (channels, filtered, start, [&] (auto lanes) {
        float power = levelPower;
        float gainDb = levelGainDb;

        for (int i = 0; i < count; ++i)
        {
            const float ctl = controlBuf[i];
            if (ctl <= 0.0f)
                continue;

            const float gate = voiceGateBuf[i];
            const __m128 x = _mm_mul_ps (lanes.load (i), _mm_set1_ps (dbToGain ((ctl * gainDb) * gate)));
            lanes.store (i, x);

            // Adapt only while the voice gate says someone is speaking.
            if (gate > 0.5f)
            {
                smooth (power, lanes.peakSquare (x), levelCoeff);
                const float levelDb = powerToDb (std::max (1e-30f, power));
                const float target = clamp ((-18.0f - levelDb) + gainDb, -12.0f, 12.0f);
                smooth (gainDb, target, levelCoeff);
            }
        }

        levelPower = power;
        levelGainDb = gainDb;
    });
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
