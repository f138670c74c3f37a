// Presence EQ (3.5 kHz boost, 7 kHz shelf, 400 Hz cut) and the 7071 Hz de-esser.
#include "engine/VoiceEngine.h"
#include "engine/ChannelLanes.h"
#include "engine/EngineMath.h"

using namespace engine_math;

void VoiceEngine::runPresence (float* const* channels, int filtered, int start, int count) noexcept
{
    withChannelLanes (channels, filtered, start, [&] (auto lanes) {
        auto peak = lanes.section (presencePeak);
        auto shelf = lanes.section (presenceShelf);
        auto lowCut = lanes.section (presenceLowCut);

        for (int i = 0; i < count; ++i)
        {
            const float p = presenceBuf[i];

            // Redesigned even at p = 0, so a move that ends at 0 leaves 0 dB sections.
            if (presenceRedesign[i])
            {
                designPresence (static_cast<double> (p));
                peak.reloadCoeffs();
                shelf.reloadCoeffs();
                lowCut.reloadCoeffs();
            }

            if (p <= 0.0f)
                continue;

            lanes.store (i, lowCut.process (shelf.process (peak.process (lanes.load (i)))));
        }
    });
}

void VoiceEngine::runDeEsser (float* const* channels, int filtered, int start, int count) noexcept
{
    withChannelLanes (channels, filtered, start, [&] (auto lanes) {
        auto detector = lanes.section (essDetector);
        auto reference = lanes.section (essReference);
        auto cut = lanes.section (essCut);
        float bandPower = essPower;
        float referencePower = essRefPower;
        float reductionDb = deEssReductionDb;

        for (int i = 0; i < count; ++i)
        {
            const float p = presenceBuf[i];
            if (p <= 0.0f)
            {
                reductionDb = 0.0f;
                continue;
            }

            const __m128 x = lanes.load (i);
            smooth (bandPower, lanes.peakSquare (detector.process (x)), essPowerCoeff);
            smooth (referencePower, lanes.peakSquare (reference.process (x)), essPowerCoeff);

            // Loud enough, and strong against the band below 4 kHz.
            const float target = bandCutTarget (bandPower, referencePower, 10.0f, 10.0f * p);
            smooth (reductionDb, target, target > reductionDb ? essAttackCoeff : essReleaseCoeff);

            if (tick8[i])
            {
                essCut.coeffs = makePeak (essTerms, -static_cast<double> (reductionDb));
                cut.reloadCoeffs();
            }

            lanes.store (i, cut.process (x));
        }

        essPower = bandPower;
        essRefPower = referencePower;
        deEssReductionDb = reductionDb;
    });
}
