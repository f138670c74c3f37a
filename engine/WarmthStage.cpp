// Input high-pass and the warmth stage: 200 Hz shelf, dynamic 354 Hz mud cut
// and parallel saturation.
#include "engine/VoiceEngine.h"
#include "engine/ChannelLanes.h"
#include "engine/EngineMath.h"

using namespace engine_math;

// Runs the highPass section over count frames of each filtered channel, starting at start; each
// lanes.load gives one frame as an __m128, so one process call covers every channel of that frame.
void VoiceEngine::runHighPass (float* const* channels, int filtered, int start, int count) noexcept
{
    withChannelLanes (channels, filtered, start, [&] (auto lanes) {
        auto section = lanes.section (highPass);
        for (int i = 0; i < count; ++i)
            lanes.store (i, section.process (lanes.load (i)));
    });
}

// Works frame by frame: a frame whose warmthBuf value is 0 or below is skipped, so its samples
// stay unchanged and no filter state advances.
void VoiceEngine::runWarmth (float* const* channels, int filtered, int start, int count) noexcept
{
    withChannelLanes (channels, filtered, start, [&] (auto lanes) {
        auto shelf = lanes.section (warmthShelf);
        auto detector = lanes.section (mudDetector);
        auto cut = lanes.section (mudCut);
        auto lowPass1 = lanes.section (satLowPass1);
        auto lowPass2 = lanes.section (satLowPass2);
        auto dcBlock = lanes.section (satDcBlock);
        auto tone = lanes.section (satToneLowPass);
        // The smoothed mud power lives in a local during the loop and is written back at 71.
        float power = mudPower;

        for (int i = 0; i < count; ++i)
        {
            const float w = warmthBuf[i];
            if (w <= 0.0f)
                continue;

            if (warmthRedesign[i])
            {
                // The shelf gain is 5·w dB, so w = 1 gives +5 dB; it is redesigned only on frames
                // flagged in warmthRedesign.
                warmthShelf.coeffs = makeLowShelf (shelfTerms (sampleRate, 200.0), 5.0 * static_cast<double> (w));
                shelf.reloadCoeffs();
            }

            const __m128 shelved = shelf.process (lanes.load (i));
            // The detector's peak square across lanes drives the power; the rise coefficient
            // applies when the power climbs and the fall coefficient otherwise.
            const float mud = lanes.peakSquare (detector.process (shelved));
            smooth (power, mud, mud > power ? mudRiseCoeff : mudFallCoeff);

            if (tick32[i])
            {
                // A power of 1e-24 or below is read as -120 dB.
                const float mudDb = power > 1e-24f ? powerToDb (power) : -120.0f;
                // The cut deepens from -30 dB to -18 dB of mud, reaching at most -4·w dB; for
                // example, w = 1 and -24 dB give 0.5 × -4 = -2 dB.
                const double gainDb = static_cast<double> (w * clamp ((mudDb + 30.0f) / 12.0f, 0.0f, 1.0f)) * -4.0;
                // New coefficients are made only when the gain moves by more than 0.0001 dB.
                if (std::abs (gainDb - mudCutDb) > 0.0001)
                {
                    mudCutDb = gainDb;
                    mudCut.coeffs = makePeak (mudTerms, gainDb);
                    cut.reloadCoeffs();
                }
            }

            const __m128 u = cut.process (shelved);

            // Clip the low-passed signal, shape it, then remove its offset.
            const __m128 s = clampLanes (lowPass2.process (lowPass1.process (u)), -1.0f, 1.0f);
            // With s clamped to ±1, the shaped sum 0.3s³ + 0.12s² stays within -0.18..0.42; the s²
            // term is never negative.
            const __m128 sSquared = _mm_mul_ps (s, s);
            const __m128 cubic = _mm_mul_ps (_mm_set1_ps (0.3f), _mm_mul_ps (sSquared, s));
            const __m128 square = _mm_mul_ps (_mm_set1_ps (0.12f), sSquared);
            const __m128 shaped = tone.process (dcBlock.process (_mm_add_ps (cubic, square)));

            // Adds the shaped path, scaled by w, in parallel to the mud-cut signal u.
            lanes.store (i, _mm_add_ps (_mm_mul_ps (shaped, _mm_set1_ps (w)), u));
        }

        mudPower = power;
    });
}
