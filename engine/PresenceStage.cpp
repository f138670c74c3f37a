// Presence EQ (3.5 kHz boost, 7 kHz shelf, 400 Hz cut) and the 7071 Hz de-esser.
#include "engine/VoiceEngine.h"
#include "engine/ChannelLanes.h"
#include "engine/DynamicBandCut.h"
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

// Cuts the S band around 7071 Hz while it is loud and strong against the band below 4 kHz.
void VoiceEngine::runDeEsser (float* const* channels, int filtered, int start, int count) noexcept
{
    const DynamicBandCut deEsser { essDetector, essReference, essCut, essTerms,
                                   essPowerCoeff, essAttackCoeff, essReleaseCoeff,
                                   essPower, essRefPower, deEssReductionDb,
                                   10.0f, 10.0f, true };
    runDynamicBandCut (deEsser, channels, filtered, start, count, presenceBuf, tick8);
}
