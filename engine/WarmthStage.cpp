// Input high-pass and the warmth stage: 200 Hz shelf, dynamic 354 Hz mud cut
// and parallel saturation.
#include "engine/VoiceEngine.h"
#include "engine/EngineMath.h"

using namespace engine_math;

void VoiceEngine::runHighPass (float* const* channels, int filtered, int start, int count) noexcept
{
    for (int ch = 0; ch < filtered; ++ch)
    {
        float* samples = channels[ch] + start;
        for (int i = 0; i < count; ++i)
            samples[i] = highPass.process (samples[i], ch);
    }
}

void VoiceEngine::runWarmth (float* const* channels, int filtered, int start, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float w = warmthBuf[i];
        if (w <= 0.0f)
            continue;

        if (warmthRedesign[i])
            warmthShelf.coeffs = makeLowShelf (shelfTerms (sampleRate, 200.0), 5.0 * static_cast<double> (w));

        float shelved[2] = {};
        float mud = 0.0f;
        for (int ch = 0; ch < filtered; ++ch)
        {
            shelved[ch] = warmthShelf.process (channels[ch][start + i], ch);
            const float band = mudDetector.process (shelved[ch], ch);
            mud = std::max (mud, band * band);
        }
        smooth (mudPower, mud, mud > mudPower ? mudRiseCoeff : mudFallCoeff);

        if (tick32[i])
        {
            const float mudDb = mudPower > 1e-24f ? powerToDb (mudPower) : -120.0f;
            const double gainDb = static_cast<double> (w * clamp ((mudDb + 30.0f) / 12.0f, 0.0f, 1.0f)) * -4.0;
            if (std::abs (gainDb - mudCutDb) > 0.0001)
            {
                mudCutDb = gainDb;
                mudCut.coeffs = makePeak (mudTerms, gainDb);
            }
        }

        for (int ch = 0; ch < filtered; ++ch)
        {
            const float cut = mudCut.process (shelved[ch], ch);

            // Clip the low-passed signal, shape it, then remove its offset.
            float s = satLowPass2.process (satLowPass1.process (cut, ch), ch);
            s = clamp (s, -1.0f, 1.0f);
            const float cubic = 0.3f * ((s * s) * s);
            const float square = 0.12f * (s * s);
            const float shaped = satToneLowPass.process (satDcBlock.process (cubic + square, ch), ch);

            channels[ch][start + i] = shaped * w + cut;
        }
    }
}
