// Three-band downward expander: each band's floor is the lowest 100 ms minimum
// of the last 3 s, and a band sinking toward its floor is reduced.
#include "engine/VoiceEngine.h"
#include "engine/EngineMath.h"

using namespace engine_math;

namespace
{
constexpr float noWindowMinimum = 1e9f;
enum Band { low, mid, high };
}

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
    if (! noiseStageEnabled)
    {
        noiseReductionDb = 0.0f;
        return;
    }

    const float powerFactor = 1.0f - nrPowerCoeff;

    for (int i = 0; i < count; ++i)
    {
        float peak[3] = {};
        for (int ch = 0; ch < filtered; ++ch)
        {
            const float x = channels[ch][start + i];
            const float lowBand = nrLowSplit2.process (nrLowSplit1.process (x, ch), ch);
            const float highBand = nrHighSplit2.process (nrHighSplit1.process (x, ch), ch);
            const float midBand = (x - lowBand) - highBand;
            peak[low] = std::max (peak[low], lowBand * lowBand);
            peak[mid] = std::max (peak[mid], midBand * midBand);
            peak[high] = std::max (peak[high], highBand * highBand);
        }

        float level[3];
        for (int b = 0; b < 3; ++b)
        {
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
            const float floorDb = nrWindowsFilled > 0 ? nrFloorDb[b]
                                : nrWindowCounter < 0 ? -240.0f
                                                      : nrWindowMin[b];
            threshold[b] = std::min (floorDb, -33.0f) + 10.0f;
        }

        if (++nrWindowCounter >= nrWindowLength)
        {
            nrWindowCounter = 0;
            for (int b = 0; b < 3; ++b)
            {
                nrMinHistory[b][nrWindowIndex] = nrWindowMin[b];
                nrWindowMin[b] = noWindowMinimum;
            }
            nrWindowIndex = (nrWindowIndex + 1) % nrHistorySlots;
            if (nrWindowsFilled < nrHistorySlots)
                ++nrWindowsFilled;

            for (int b = 0; b < 3; ++b)
            {
                float lowest = nrMinHistory[b][0];
                for (int slot = 1; slot < nrWindowsFilled; ++slot)
                    if (nrMinHistory[b][slot] < lowest)
                        lowest = nrMinHistory[b][slot];
                nrFloorDb[b] = lowest;
            }
        }

        // At amount 0 the floors keep tracking while everything else stands still.
        const float amount = noiseBuf[i];
        if (amount <= 0.0f)
        {
            noiseReductionDb = 0.0f;
            continue;
        }

        const float maxReduction = 20.0f * amount;
        float gain[3];
        for (int b = 0; b < 3; ++b)
        {
            float& r = nrBandReductionDb[b];
            const float target = std::min (2.0f * std::max (threshold[b] - level[b], 0.0f), maxReduction);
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
            gain[b] = dbToGain (-r);
        }

        if (tick8[i])
        {
            const double lowDb = static_cast<double> (nrBandReductionDb[mid] - nrBandReductionDb[low]);
            if (std::abs (lowDb - nrLowShelfDb) > 0.0001)
            {
                nrLowShelfDb = lowDb;
                nrLowShelf.coeffs = makeLowShelf (nrLowShelfTerms, lowDb);
            }

            const double highDb = static_cast<double> (nrBandReductionDb[mid] - nrBandReductionDb[high]);
            if (std::abs (highDb - nrHighShelfDb) > 0.0001)
            {
                nrHighShelfDb = highDb;
                nrHighShelf.coeffs = makeHighShelf (nrHighShelfTerms, highDb);
            }
        }

        for (int ch = 0; ch < filtered; ++ch)
        {
            float& x = channels[ch][start + i];
            x = nrHighShelf.process (nrLowShelf.process (x, ch), ch) * gain[mid];
        }

        const float total = (nrBandPower[low] + nrBandPower[mid]) + nrBandPower[high];
        if (total < 1e-24f)
        {
            noiseReductionDb = 0.0f;
        }
        else
        {
            const float remaining = ((gain[low] * gain[low] * nrBandPower[low]
                                      + gain[mid] * gain[mid] * nrBandPower[mid])
                                     + gain[high] * gain[high] * nrBandPower[high])
                                    / total;
            noiseReductionDb = std::max (0.0f, -10.0f * std::log10 (std::max (1e-24f, remaining)));
        }
    }
}
