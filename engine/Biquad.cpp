/*
 * Designs coefficients for the engine's second-order and first-order sections. Each centre
 * frequency is first turned into cos, sin and a bandwidth term once. The filter builders then
 * combine these terms with a gain, so a redesign at a known frequency needs no trigonometry. Every
 * builder divides its raw coefficients by a0 through normalised.
 */
#include "engine/Biquad.h"

#include <algorithm>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sqrtTwo = 1.4142135623730951;

// A section designed at or above half the sample rate is unstable. At low
// sample rates the design frequency is held safely below it; at 16 kHz and up
// every frequency of the engine lies below the bound and is used as it is.
constexpr double highestDesignFraction = 0.45;

double designFrequency (double sampleRate, double frequencyHz) noexcept
{
    // At 8 kHz a 4000 Hz request is designed at 3600 Hz. At 44.1 kHz the bound is 19845 Hz, so a
    // 10 kHz request is kept as it is.
    return std::min (frequencyHz, highestDesignFraction * sampleRate);
}

BiquadTerms termsWithoutAlpha (double sampleRate, double frequencyHz) noexcept
{
    const double w0 = (2.0 * pi * designFrequency (sampleRate, frequencyHz)) / sampleRate;
    BiquadTerms terms;
    terms.cosW = std::cos (w0);
    terms.sinW = std::sin (w0);
    return terms;
}

BiquadCoeffs normalised (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    // For every builder here a0 is positive as long as alpha is not negative, as for 1 + alpha.
    const double r = 1.0 / a0;
    return { b0 * r, b1 * r, b2 * r, a1 * r, a2 * r };
}

double amplitudeForGain (double gainDb) noexcept
{
    // Dividing by 40 gives the square root of the linear gain. For example, +6 dB gives a of about
    // 1.41, so a peak's gain at its centre is a squared, about 2.
    return std::pow (10.0, gainDb / 40.0);
}
} // namespace

BiquadTerms termsWithDivisor (double sampleRate, double frequencyHz, double divisor) noexcept
{
    auto terms = termsWithoutAlpha (sampleRate, frequencyHz);
    // makePeak passes q + q here, so alpha works out to sin / (2Q).
    terms.alpha = terms.sinW / divisor;
    return terms;
}

BiquadTerms shelfTerms (double sampleRate, double frequencyHz) noexcept
{
    auto terms = termsWithoutAlpha (sampleRate, frequencyHz);
    // With a shelf slope of 1 the gain-dependent root in the shelf's bandwidth term reduces to
    // sqrt 2, so these terms serve any gain.
    terms.alpha = (terms.sinW * 0.5) * sqrtTwo;
    return terms;
}

BiquadTerms unitQTerms (double sampleRate, double frequencyHz) noexcept
{
    auto terms = termsWithoutAlpha (sampleRate, frequencyHz);
    // With Q = 1, alpha = sin / 2.
    terms.alpha = terms.sinW * 0.5;
    return terms;
}

BiquadCoeffs makeLowPass (const BiquadTerms& t) noexcept
{
    const double b0 = (1.0 - t.cosW) * 0.5;
    return normalised (b0, 1.0 - t.cosW, b0, 1.0 + t.alpha, -2.0 * t.cosW, 1.0 - t.alpha);
}

BiquadCoeffs makeHighPass (const BiquadTerms& t) noexcept
{
    const double b0 = (1.0 + t.cosW) * 0.5;
    return normalised (b0, -(1.0 + t.cosW), b0, 1.0 + t.alpha, -2.0 * t.cosW, 1.0 - t.alpha);
}

BiquadCoeffs makeBandPass (const BiquadTerms& t) noexcept
{
    // A numerator of alpha and -alpha gives a gain of exactly 1 at the centre frequency.
    return normalised (t.alpha, 0.0, -t.alpha, 1.0 + t.alpha, -2.0 * t.cosW, 1.0 - t.alpha);
}

BiquadCoeffs makePeak (const BiquadTerms& t, double gainDb) noexcept
{
    const double a = amplitudeForGain (gainDb);
    // At 0 dB, a is 1 and the numerator equals the denominator, so the section passes its input
    // unchanged.
    return normalised (1.0 + t.alpha * a, -2.0 * t.cosW, 1.0 - t.alpha * a,
                       1.0 + t.alpha / a, -2.0 * t.cosW, 1.0 - t.alpha / a);
}

BiquadCoeffs makePeak (double sampleRate, double frequencyHz, double q, double gainDb) noexcept
{
    return makePeak (termsWithDivisor (sampleRate, frequencyHz, q + q), gainDb);
}

BiquadCoeffs makeLowShelf (const BiquadTerms& t, double gainDb) noexcept
{
    const double a = amplitudeForGain (gainDb);
    // Both shelves share this term. Their gain enters through a and its square root, and the slope
    // is already fixed in alpha.
    const double k = 2.0 * std::sqrt (a) * t.alpha;
    const double up = a + 1.0;
    const double down = a - 1.0;
    return normalised (a * ((up - down * t.cosW) + k),
                       2.0 * a * (down - up * t.cosW),
                       a * ((up - down * t.cosW) - k),
                       (up + down * t.cosW) + k,
                       -2.0 * (down + up * t.cosW),
                       (up + down * t.cosW) - k);
}

BiquadCoeffs makeHighShelf (const BiquadTerms& t, double gainDb) noexcept
{
    const double a = amplitudeForGain (gainDb);
    const double k = 2.0 * std::sqrt (a) * t.alpha;
    const double up = a + 1.0;
    const double down = a - 1.0;
    return normalised (a * ((up + down * t.cosW) + k),
                       -2.0 * a * (down + up * t.cosW),
                       a * ((up + down * t.cosW) - k),
                       (up - down * t.cosW) + k,
                       2.0 * (down - up * t.cosW),
                       (up - down * t.cosW) - k);
}

BiquadCoeffs makeFirstOrderHighPass (double sampleRate, double frequencyHz) noexcept
{
    // Bilinear transform with pre-warping.
    const double k = std::tan (((2.0 * pi * designFrequency (sampleRate, frequencyHz)) / sampleRate) * 0.5);
    const double b0 = 1.0 / (1.0 + k);
    // b2 and a2 are zero, so only z1 carries state. a1 is (k - 1)/(k + 1), which the update
    // subtracts.
    return { b0, -b0, 0.0, (k - 1.0) * b0, 0.0 };
}
