// Presence EQ (3.5 kHz boost, 7 kHz shelf, 400 Hz cut) and the 7071 Hz de-esser.
#include "engine/VoiceEngine.h"
#include "engine/EngineMath.h"

using namespace engine_math;

void VoiceEngine::runPresence (float* const* channels, int filtered, int start, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float p = presenceBuf[i];

        // Redesigned even at p = 0, so a move that ends at 0 leaves 0 dB sections.
        if (presenceRedesign[i])
            designPresence (static_cast<double> (p));

        if (p <= 0.0f)
            continue;

        for (int ch = 0; ch < filtered; ++ch)
        {
            float& x = channels[ch][start + i];
            x = presenceLowCut.process (presenceShelf.process (presencePeak.process (x, ch), ch), ch);
        }
    }
}

void VoiceEngine::runDeEsser (float* const* channels, int filtered, int start, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float p = presenceBuf[i];
        if (p <= 0.0f)
        {
            deEssReductionDb = 0.0f;
            continue;
        }

        float sibilance = 0.0f;
        float reference = 0.0f;
        for (int ch = 0; ch < filtered; ++ch)
        {
            const float x = channels[ch][start + i];
            const float s = essDetector.process (x, ch);
            const float r = essReference.process (x, ch);
            sibilance = std::max (sibilance, s * s);
            reference = std::max (reference, r * r);
        }
        smooth (essPower, sibilance, essPowerCoeff);
        smooth (essRefPower, reference, essPowerCoeff);

        const float sDb = essPower > 1e-24f ? powerToDb (essPower) : -240.0f;
        const float rDb = essRefPower > 1e-24f ? powerToDb (essRefPower) : -240.0f;

        // Loud enough, and strong against the band below 4 kHz.
        const float target = clamp ((sDb + 36.0f) / 6.0f, 0.0f, 1.0f)
                             * clamp (((sDb - rDb) + 10.0f) / 6.0f, 0.0f, 1.0f)
                             * (10.0f * p);
        smooth (deEssReductionDb, target, target > deEssReductionDb ? essAttackCoeff : essReleaseCoeff);

        if (tick8[i])
            essCut.coeffs = makePeak (essTerms, -static_cast<double> (deEssReductionDb));

        for (int ch = 0; ch < filtered; ++ch)
        {
            float& x = channels[ch][start + i];
            x = essCut.process (x, ch);
        }
    }
}
