#pragma once

#include <cmath>
#include <emmintrin.h>

// A second-order section in transposed direct form II for two channels.
// Samples travel as float between sections; the arithmetic and the state
// are double.

struct BiquadCoeffs
{
    // Normalised by a0; a1 and a2 are subtracted in the update.
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// cos, sin and bandwidth term of one centre frequency, kept so that a running
// redesign needs no trigonometry.
struct BiquadTerms
{
    double cosW = 1.0;
    double sinW = 0.0;
    double alpha = 0.0;
};

struct Biquad
{
    BiquadCoeffs coeffs;
    double z1[2] = { 0.0, 0.0 };
    double z2[2] = { 0.0, 0.0 };

    float process (float input, int channel) noexcept
    {
        const double x = input;
        const double y = coeffs.b0 * x + z1[channel];
        z1[channel] = (coeffs.b1 * x - coeffs.a1 * y) + z2[channel];
        z2[channel] = coeffs.b2 * x - coeffs.a2 * y;

        // Decaying states land on exactly zero instead of lingering as denormals.
        if (std::abs (z1[channel]) < 1e-15)
            z1[channel] = 0.0;
        if (std::abs (z2[channel]) < 1e-15)
            z2[channel] = 0.0;

        return static_cast<float> (y);
    }

    void clearState() noexcept
    {
        z1[0] = z1[1] = 0.0;
        z2[0] = z2[1] = 0.0;
    }
};

// One section run on both channels at once for the length of a stage's loop:
// lane 0 carries channel 0, lane 1 channel 1. Coefficients and states stay in
// registers and the states go back to the section when this object ends; only
// the first numChannels lanes are read and written back, so a mono chunk leaves
// channel 1's states as they were. SSE2's double arithmetic and its float conversions
// round exactly as Biquad::process does, so every output bit is the same.
template <int numChannels>
class StereoSection
{
public:
    explicit StereoSection (Biquad& s) noexcept
        : section (s), z1 (loadStates (s.z1)), z2 (loadStates (s.z2))
    {
        reloadCoeffs();
    }

    StereoSection (const StereoSection&) = delete;
    StereoSection& operator= (const StereoSection&) = delete;

    ~StereoSection()
    {
        if constexpr (numChannels >= 1)
        {
            _mm_store_sd (section.z1, z1);
            _mm_store_sd (section.z2, z2);
        }
        if constexpr (numChannels == 2)
        {
            _mm_storeh_pd (section.z1 + 1, z1);
            _mm_storeh_pd (section.z2 + 1, z2);
        }
    }

    // After a redesign of the section.
    void reloadCoeffs() noexcept
    {
        b0 = _mm_set1_pd (section.coeffs.b0);
        b1 = _mm_set1_pd (section.coeffs.b1);
        b2 = _mm_set1_pd (section.coeffs.b2);
        a1 = _mm_set1_pd (section.coeffs.a1);
        a2 = _mm_set1_pd (section.coeffs.a2);
    }

    // The float samples of both channels in lanes 0 and 1, out the same way.
    __m128 process (__m128 input) noexcept
    {
        const __m128d x = _mm_cvtps_pd (input);
        const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), z1);
        z1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, x), _mm_mul_pd (a1, y)), z2);
        z2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));
        flushTinyStates();
        return _mm_cvtpd_ps (y);
    }

private:
    // Unused lanes start at 0 and stay there, so they never need a flush.
    static __m128d loadStates (const double* states) noexcept
    {
        if constexpr (numChannels == 2)
            return _mm_loadu_pd (states);
        else if constexpr (numChannels == 1)
            return _mm_load_sd (states);
        else
            return _mm_setzero_pd();
    }

    // |z| < 1e-15 becomes 0, as in Biquad::process. A quick test on the high
    // words of the four states, which passes every state more than a sliver
    // above 1e-15, guards the exact flush behind a rarely taken, predicted
    // branch; that keeps the test off the chain from one sample's state to the next.
    void flushTinyStates() noexcept
    {
        constexpr int highWordOf1em15 = 0x3cd203af;
        constexpr int usedLanes = numChannels == 2 ? 0b1111 : numChannels == 1 ? 0b0101 : 0;

        const __m128 highWords = _mm_shuffle_ps (_mm_castpd_ps (z1), _mm_castpd_ps (z2), _MM_SHUFFLE (3, 1, 3, 1));
        const __m128i magnitudes = _mm_and_si128 (_mm_castps_si128 (highWords), _mm_set1_epi32 (0x7fffffff));
        const __m128i surelyLarger = _mm_cmpgt_epi32 (magnitudes, _mm_set1_epi32 (highWordOf1em15));
        if ((_mm_movemask_ps (_mm_castsi128_ps (surelyLarger)) & usedLanes) != usedLanes)
        {
            z1 = _mm_andnot_pd (isTiny (z1), z1);
            z2 = _mm_andnot_pd (isTiny (z2), z2);
        }
    }

    static __m128d isTiny (__m128d z) noexcept
    {
        return _mm_cmplt_pd (_mm_andnot_pd (_mm_set1_pd (-0.0), z), _mm_set1_pd (1e-15));
    }

    Biquad& section;
    __m128d b0, b1, b2, a1, a2;
    __m128d z1, z2;
};

// Terms of frequencyHz with the three bandwidth rules the engine uses.
BiquadTerms termsWithDivisor (double sampleRate, double frequencyHz, double divisor) noexcept;
BiquadTerms shelfTerms (double sampleRate, double frequencyHz) noexcept;   // shelf slope 1
BiquadTerms unitQTerms (double sampleRate, double frequencyHz) noexcept;   // Q = 1

BiquadCoeffs makeLowPass (const BiquadTerms& terms) noexcept;
BiquadCoeffs makeHighPass (const BiquadTerms& terms) noexcept;
BiquadCoeffs makeBandPass (const BiquadTerms& terms) noexcept;   // 0 dB peak gain
BiquadCoeffs makePeak (const BiquadTerms& terms, double gainDb) noexcept;
BiquadCoeffs makePeak (double sampleRate, double frequencyHz, double q, double gainDb) noexcept;
BiquadCoeffs makeLowShelf (const BiquadTerms& terms, double gainDb) noexcept;
BiquadCoeffs makeHighShelf (const BiquadTerms& terms, double gainDb) noexcept;
BiquadCoeffs makeFirstOrderHighPass (double sampleRate, double frequencyHz) noexcept;
