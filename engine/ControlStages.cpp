// Harshness tamer, slow leveller toward -18 dB and the control section's display value.
#include "engine/VoiceEngine.h"
#include "engine/ChannelLanes.h"
#include "engine/DynamicBandCut.h"
#include "engine/EngineMath.h"

using namespace engine_math;

// Cuts the band around 3162 Hz while it is loud and strong against the low end;
// unlike the de-esser's, its reduction holds while the amount is 0.
void VoiceEngine::runHarshnessTamer (float* const* channels, int filtered, int start, int count) noexcept
{
    const DynamicBandCut tamer { harshDetector, harshReference, harshCut, harshTerms,
                                 harshPowerCoeff, harshAttackCoeff, harshReleaseCoeff,
                                 harshPower, harshRefPower, harshReductionDb,
                                 6.0f, 6.0f, false };
    runDynamicBandCut (tamer, channels, filtered, start, count, controlBuf, tick8);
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
