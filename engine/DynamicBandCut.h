#pragma once

#include "engine/ChannelLanes.h"
#include "engine/EngineMath.h"

// A dynamic peaking cut that opens while a band is loud and strong against a
// reference band below it: the de-esser and the harshness tamer, each with its
// own sections and constants.
struct DynamicBandCut
{
    Biquad& detector;
    Biquad& reference;
    Biquad& cut;
    const BiquadTerms& cutTerms;
    float powerCoeff;
    float attackCoeff;
    float releaseCoeff;
    float& bandPower;
    float& referencePower;
    float& reductionDb;
    float offsetDb;        // how far below the reference the band starts to count
    float cutDbPerAmount;  // the largest cut, at an amount of 1
    bool zeroWhileIdle;    // the reduction reads 0 at samples whose amount is 0
};

// The stage over one chunk: it acts at the samples whose amount is above 0 and
// follows the reduction with the cut's design on the 8-sample ticks among them.
inline void runDynamicBandCut (const DynamicBandCut& stage, float* const* channels, int filtered, int start, int count,
                               const float* amounts, const bool* tick8) noexcept
{
    using namespace engine_math;

    withChannelLanes (channels, filtered, start, [&] (auto lanes) {
        auto detector = lanes.section (stage.detector);
        auto reference = lanes.section (stage.reference);
        auto cut = lanes.section (stage.cut);
        float bandPower = stage.bandPower;
        float referencePower = stage.referencePower;
        float reductionDb = stage.reductionDb;
        float designedDb = NAN; // the cut's gain at its last redesign in this chunk

        for (int i = 0; i < count; ++i)
        {
            const float amount = amounts[i];
            if (amount <= 0.0f)
            {
                if (stage.zeroWhileIdle)
                    reductionDb = 0.0f;
                continue;
            }

            const __m128 x = lanes.load (i);
            smooth (bandPower, lanes.peakSquare (detector.process (x)), stage.powerCoeff);
            smooth (referencePower, lanes.peakSquare (reference.process (x)), stage.powerCoeff);

            const float target = bandCutTarget (bandPower, referencePower, stage.offsetDb, stage.cutDbPerAmount * amount);
            smooth (reductionDb, target, target > reductionDb ? stage.attackCoeff : stage.releaseCoeff);

            // The same gain gives the same coefficients: redesign only when it moved.
            if (tick8[i] && reductionDb != designedDb)
            {
                designedDb = reductionDb;
                stage.cut.coeffs = makePeak (stage.cutTerms, -static_cast<double> (reductionDb));
                cut.reloadCoeffs();
            }

            lanes.store (i, cut.process (x));
        }

        stage.bandPower = bandPower;
        stage.referencePower = referencePower;
        stage.reductionDb = reductionDb;
    });
}
