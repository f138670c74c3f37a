// Three-band downward expander: each band's floor is the lowest 100 ms minimum
// of the last 3 s, and a band sinking toward its floor is reduced.
#include "engine/VoiceEngine.h"
#include "engine/ChannelLanes.h"
#include "engine/EngineMath.h"

using namespace engine_math;

namespace
{
// This marks a window with no tracked level yet. It lies far above any dB level the band powers
// give, so the first tracked level replaces it.
constexpr float noWindowMinimum = 1e9f;
// These index the three per-band arrays: below 250 Hz, the residual middle, and above 4 kHz.
enum Band { low, mid, high };

// A completed window's minima go into the history, and the floors become the
// lowest of the filled history.
void closeMinimumWindow (VoiceEngine& e) noexcept
{
    // This is reached when nrWindowCounter hits nrWindowLength; restarting at 0 begins the next
    // window at once, with no further warm-up.
    e.nrWindowCounter = 0;
    for (int b = 0; b < 3; ++b)
    {
        e.nrMinHistory[b][e.nrWindowIndex] = e.nrWindowMin[b];
        e.nrWindowMin[b] = noWindowMinimum;
    }
    // The history is a ring of 30 windows of 100 ms, so the floor spans the last 3 s.
    // nrWindowsFilled stops at 30, and later windows overwrite the oldest.
    e.nrWindowIndex = (e.nrWindowIndex + 1) % VoiceEngine::nrHistorySlots;
    if (e.nrWindowsFilled < VoiceEngine::nrHistorySlots)
        ++e.nrWindowsFilled;

    for (int b = 0; b < 3; ++b)
    {
        // Slots fill from index 0 and only the filled ones are scanned, so the zeros left by the
        // reset are never taken as a floor.
        float lowest = e.nrMinHistory[b][0];
        for (int slot = 1; slot < e.nrWindowsFilled; ++slot)
            if (e.nrMinHistory[b][slot] < lowest)
                lowest = e.nrMinHistory[b][slot];
        e.nrFloorDb[b] = lowest;
    }
}

// The reduction in dB, weighted by the bands' powers.
float displayReduction (const VoiceEngine& e, const float (&gain)[3]) noexcept
{
    const float total = (e.nrBandPower[low] + e.nrBandPower[mid]) + e.nrBandPower[high];
    if (total < 1e-24f)
        return 0.0f;

    // This is the power-weighted mean of the squared band gains. Example: low and mid powers of
    // 1e-4, high 0, and gains 0.5 and 1 give (0.25e-4 + 1e-4) / 2e-4 = 0.625, shown as about 2.04
    // dB.
    const float remaining = ((gain[low] * gain[low] * e.nrBandPower[low]
                              + gain[mid] * gain[mid] * e.nrBandPower[mid])
                             + gain[high] * gain[high] * e.nrBandPower[high])
                            / total;
    return std::max (0.0f, -10.0f * std::log10 (std::max (1e-24f, remaining)));
}
} // namespace

// Designs the fixed band splitters and the 0 dB shelves, and converts the time constants. At 48
// kHz the window is 4800 samples and the hold 1440.
void VoiceEngine::prepareNoiseReduction() noexcept
{
    nrLowSplit1.coeffs = makeLowPass (termsWithDivisor (sampleRate, 250.0, 1.4142));
    nrLowSplit2.coeffs = nrLowSplit1.coeffs;
    nrHighSplit1.coeffs = makeHighPass (termsWithDivisor (sampleRate, 4000.0, 1.4142));
    nrHighSplit2.coeffs = nrHighSplit1.coeffs;
    nrLowShelf.coeffs = makeLowShelf (shelfTerms (sampleRate, 250.0), 0.0);
    nrHighShelf.coeffs = makeHighShelf (shelfTerms (sampleRate, 4000.0), 0.0);

    nrPowerCoeff = onePoleCoefficient (sampleRate, 0.05);
    nrAttackCoeff = onePoleCoefficient (sampleRate, 0.001);
    nrReleaseCoeff = onePoleCoefficient (sampleRate, 0.08);
    nrWindowLength = windowLength (sampleRate, 0.1);
    nrHoldLength = windowLength (sampleRate, 0.03);
}

void VoiceEngine::resetNoiseReduction() noexcept
{
    for (auto* section : { &nrLowSplit1, &nrLowSplit2, &nrHighSplit1, &nrHighSplit2, &nrLowShelf, &nrHighShelf })
        section->clearState();
    nrLowShelf.coeffs = makeLowShelf (shelfTerms (sampleRate, 250.0), 0.0);
    nrHighShelf.coeffs = makeHighShelf (shelfTerms (sampleRate, 4000.0), 0.0);
    // These match the 0 dB designs above, so a shelf is redesigned only once a band difference
    // moves past 0.0001 dB.
    nrLowShelfDb = 0.0;
    nrHighShelfDb = 0.0;

    for (int b = 0; b < 3; ++b)
    {
        nrBandPower[b] = 0.0f;
        nrWindowMin[b] = noWindowMinimum;
        std::fill (std::begin (nrMinHistory[b]), std::end (nrMinHistory[b]), 0.0f);
        nrFloorDb[b] = 0.0f;
        nrBandReductionDb[b] = 0.0f;
        nrHoldCounter[b] = 0;
    }
    noiseReductionDb = 0.0f;

    // The first window only starts after one window length of warm-up.
    nrWindowCounter = -nrWindowLength;
    nrWindowsFilled = 0;
    nrWindowIndex = 0;
}

void VoiceEngine::runNoiseReduction (float* const* channels, int filtered, int start, int count) noexcept
{
    // When disabled, the audio passes unchanged and the powers, floors and warm-up count freeze;
    // only the displayed value drops to 0.
    if (! noiseStageEnabled)
    {
        noiseReductionDb = 0.0f;
        return;
    }

    withChannelLanes (channels, filtered, start, [&] (auto lanes) {
        auto lowSplit1 = lanes.section (nrLowSplit1);
        auto lowSplit2 = lanes.section (nrLowSplit2);
        auto highSplit1 = lanes.section (nrHighSplit1);
        auto highSplit2 = lanes.section (nrHighSplit2);
        auto lowShelf = lanes.section (nrLowShelf);
        auto highShelf = lanes.section (nrHighShelf);
        const float powerFactor = 1.0f - nrPowerCoeff;

        // A reduction often stands still (while held, or settled), and then so
        // does its gain: the power of ten is taken only when it moves.
        float gainReduction[3] = { NAN, NAN, NAN };
        float gain[3] = {};

        for (int i = 0; i < count; ++i)
        {
            const __m128 x = lanes.load (i);
            const __m128 lowBand = lowSplit2.process (lowSplit1.process (x));
            const __m128 highBand = highSplit2.process (highSplit1.process (x));
            // The middle band is the residue, so the three bands add back to the input.
            const __m128 midBand = _mm_sub_ps (_mm_sub_ps (x, lowBand), highBand);
            const float peak[3] = { lanes.peakSquare (lowBand), lanes.peakSquare (midBand), lanes.peakSquare (highBand) };

            float level[3];
            for (int b = 0; b < 3; ++b)
            {
                // Powers are smoothed with the 50 ms coefficient directly in the members. The
                // 1e-24 clamp keeps each level at -240 dB or above.
                nrBandPower[b] += powerFactor * (peak[b] - nrBandPower[b]);
                level[b] = powerToDb (std::max (1e-24f, nrBandPower[b]));
            }

            if (nrWindowCounter >= 0)
                for (int b = 0; b < 3; ++b)
                    if (level[b] < nrWindowMin[b])
                        nrWindowMin[b] = level[b];

            float threshold[3];
            for (int b = 0; b < 3; ++b)
            {
                // The floor is the 3 s history once a window has closed, -240 dB during warm-up,
                // or otherwise the open window's minimum. Capped at -33 dB plus 10, the threshold
                // never exceeds -23 dB.
                const float floorDb = nrWindowsFilled > 0 ? nrFloorDb[b]
                                    : nrWindowCounter < 0 ? -240.0f
                                                          : nrWindowMin[b];
                threshold[b] = std::min (floorDb, -33.0f) + 10.0f;
            }

            if (++nrWindowCounter >= nrWindowLength)
                closeMinimumWindow (*this);

            // At amount 0 the floors keep tracking while everything else stands still.
            const float amount = noiseBuf[i];
            if (amount <= 0.0f)
            {
                noiseReductionDb = 0.0f;
                continue;
            }

            // Example: a floor of -60 dB gives a threshold of -50. A band at -55 dB targets 2 * 5
            // = 10 dB, and at an amount of 0.3 the 6 dB cap wins.
            const float maxReduction = 20.0f * amount;
            for (int b = 0; b < 3; ++b)
            {
                float& r = nrBandReductionDb[b];
                const float target = std::min (2.0f * std::max (threshold[b] - level[b], 0.0f), maxReduction);
                // A target below the current reduction lowers it with the 1 ms coefficient and
                // restarts the 30 ms hold. A higher or equal target waits out the hold, then is
                // approached with the 80 ms coefficient.
                if (r > target)
                {
                    smooth (r, target, nrAttackCoeff);
                    nrHoldCounter[b] = nrHoldLength;
                }
                else if (nrHoldCounter[b] > 0)
                {
                    --nrHoldCounter[b];
                }
                else
                {
                    smooth (r, target, nrReleaseCoeff);
                }
                // NaN never compares equal, so each chunk's first active sample always computes
                // its gains.
                if (r != gainReduction[b])
                {
                    gainReduction[b] = r;
                    gain[b] = dbToGain (-r);
                }
            }

            if (tick8[i])
            {
                // The broadband gain is the middle band's, and the shelves add the difference.
                // Example: a low reduction of 10 dB and a mid one of 4 dB give lowDb = -6, so
                // below 250 Hz the total is about -10 dB.
                const double lowDb = static_cast<double> (nrBandReductionDb[mid] - nrBandReductionDb[low]);
                if (std::abs (lowDb - nrLowShelfDb) > 0.0001)
                {
                    nrLowShelfDb = lowDb;
                    nrLowShelf.coeffs = makeLowShelf (nrLowShelfTerms, lowDb);
                    lowShelf.reloadCoeffs();
                }

                const double highDb = static_cast<double> (nrBandReductionDb[mid] - nrBandReductionDb[high]);
                if (std::abs (highDb - nrHighShelfDb) > 0.0001)
                {
                    nrHighShelfDb = highDb;
                    nrHighShelf.coeffs = makeHighShelf (nrHighShelfTerms, highDb);
                    highShelf.reloadCoeffs();
                }
            }

            lanes.store (i, _mm_mul_ps (highShelf.process (lowShelf.process (x)), _mm_set1_ps (gain[mid])));

            // Only the chunk's last value is ever read.
            if (i == count - 1)
                noiseReductionDb = displayReduction (*this, gain);
        }
    });
}
