/*
 * Reference implementations in double of every filter design the engine uses, each returned as a
 * BiquadCoeffs with a0 divided out. Also here are a two-channel section that runs them, the
 * one-pole smoothing coefficient and an exact coefficient comparison for assertions. The tests
 * build expected outputs from these pieces and require exact equality. For that reason each
 * formula keeps the engine's order of operations; regrouping terms would change the rounding.
 */
#pragma once

#include "engine/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

// The filter arithmetic written out a second time, straight from the design
// formulas, so the engine's sections can be checked bit for bit.
namespace reference
{
constexpr double pi = 3.14159265358979323846;
constexpr double sqrtTwo = 1.4142135623730951;

struct Terms
{
    double cosW;
    double sinW;
};

// w0 = 2π·f/fs; for example 12 kHz at 48 kHz gives w0 = π/2, so cosW is near 0 and sinW is 1.
inline Terms termsAt (double sampleRate, double frequencyHz)
{
    const double w0 = (2.0 * pi * frequencyHz) / sampleRate;
    return { std::cos (w0), std::sin (w0) };
}

// sinW·0.5·√2 equals sinW/(2Q) with Q = 1/√2, the fixed shelf slope.
inline double shelfAlpha (const Terms& t) { return (t.sinW * 0.5) * sqrtTwo; }

// Multiplies by the reciprocal of a0 rather than dividing, and drops a0, leaving the five stored
// coefficients.
inline BiquadCoeffs normalise (double b0, double b1, double b2, double a0, double a1, double a2)
{
    const double r = 1.0 / a0;
    return { b0 * r, b1 * r, b2 * r, a1 * r, a2 * r };
}

// The divisor plays the part of 2Q; 1.4142 gives a Butterworth-like Q of about 0.707.
inline BiquadCoeffs lowPass (double sampleRate, double frequencyHz, double divisor)
{
    const auto t = termsAt (sampleRate, frequencyHz);
    const double alpha = t.sinW / divisor;
    const double b0 = (1.0 - t.cosW) * 0.5;
    return normalise (b0, 1.0 - t.cosW, b0, 1.0 + alpha, -2.0 * t.cosW, 1.0 - alpha);
}

inline BiquadCoeffs highPass (double sampleRate, double frequencyHz, double divisor)
{
    const auto t = termsAt (sampleRate, frequencyHz);
    const double alpha = t.sinW / divisor;
    const double b0 = (1.0 + t.cosW) * 0.5;
    return normalise (b0, -(1.0 + t.cosW), b0, 1.0 + alpha, -2.0 * t.cosW, 1.0 - alpha);
}

inline BiquadCoeffs bandPass (double sampleRate, double frequencyHz, double divisor)
{
    const auto t = termsAt (sampleRate, frequencyHz);
    const double alpha = t.sinW / divisor;
    // The constant 0 dB peak-gain band-pass: b0 = alpha and b2 = -alpha.
    return normalise (alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * t.cosW, 1.0 - alpha);
}

inline BiquadCoeffs peak (double cosW, double alpha, double gainDb)
{
    // a = 10^(gain/40); at 0 dB a is 1, the numerator equals the denominator and the section
    // passes its input unchanged.
    const double a = std::pow (10.0, gainDb / 40.0);
    return normalise (1.0 + alpha * a, -2.0 * cosW, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cosW, 1.0 - alpha / a);
}

inline BiquadCoeffs peak (double sampleRate, double frequencyHz, double q, double gainDb)
{
    const auto t = termsAt (sampleRate, frequencyHz);
    // q + q gives 2Q, kept as an addition so the rounding follows the design it mirrors.
    return peak (t.cosW, t.sinW / (q + q), gainDb);
}

inline BiquadCoeffs lowShelf (double sampleRate, double frequencyHz, double gainDb)
{
    const auto t = termsAt (sampleRate, frequencyHz);
    const double a = std::pow (10.0, gainDb / 40.0);
    const double k = 2.0 * std::sqrt (a) * shelfAlpha (t);
    return normalise (a * ((a + 1.0) - (a - 1.0) * t.cosW + k),
                      2.0 * a * ((a - 1.0) - (a + 1.0) * t.cosW),
                      a * ((a + 1.0) - (a - 1.0) * t.cosW - k),
                      (a + 1.0) + (a - 1.0) * t.cosW + k,
                      -2.0 * ((a - 1.0) + (a + 1.0) * t.cosW),
                      (a + 1.0) + (a - 1.0) * t.cosW - k);
}

inline BiquadCoeffs highShelf (double sampleRate, double frequencyHz, double gainDb)
{
    const auto t = termsAt (sampleRate, frequencyHz);
    const double a = std::pow (10.0, gainDb / 40.0);
    const double k = 2.0 * std::sqrt (a) * shelfAlpha (t);
    return normalise (a * ((a + 1.0) + (a - 1.0) * t.cosW + k),
                      -2.0 * a * ((a - 1.0) + (a + 1.0) * t.cosW),
                      a * ((a + 1.0) + (a - 1.0) * t.cosW - k),
                      (a + 1.0) - (a - 1.0) * t.cosW + k,
                      2.0 * ((a - 1.0) - (a + 1.0) * t.cosW),
                      (a + 1.0) - (a - 1.0) * t.cosW - k);
}

inline BiquadCoeffs firstOrderHighPass (double sampleRate, double frequencyHz)
{
    // A bilinear first-order high-pass from tan(w0/2), with b2 and a2 left at zero.
    const double k = std::tan (((2.0 * pi * frequencyHz) / sampleRate) * 0.5);
    const double b0 = 1.0 / (1.0 + k);
    return { b0, -b0, 0.0, (k - 1.0) * b0, 0.0 };
}

// A plain transposed direct form II section for two channels, with the flush.
struct Section
{
    BiquadCoeffs c;
    double z1[2] {};
    double z2[2] {};

    // Runs a transposed direct form II in double and rounds only the output to float.
    float process (float input, int ch)
    {
        const double x = input;
        const double y = c.b0 * x + z1[ch];
        z1[ch] = (c.b1 * x - c.a1 * y) + z2[ch];
        z2[ch] = c.b2 * x - c.a2 * y;
        // State under 1e-15 is set to zero, so decaying tails reach exact zero and sections that
        // must flush them the same way stay bit-equal.
        if (std::abs (z1[ch]) < 1e-15)
            z1[ch] = 0.0;
        if (std::abs (z2[ch]) < 1e-15)
            z2[ch] = 0.0;
        return static_cast<float> (y);
    }
};

inline float onePole (double sampleRate, double seconds)
{
    // exp(-1/(fs·T)); 10 ms at 48 kHz gives exp(-1/480), about 0.99792.
    return static_cast<float> (std::exp (-1.0 / (sampleRate * seconds)));
}

inline ::testing::AssertionResult sameCoeffs (const BiquadCoeffs& actual, const BiquadCoeffs& expected)
{
    if (actual.b0 == expected.b0 && actual.b1 == expected.b1 && actual.b2 == expected.b2
        && actual.a1 == expected.a1 && actual.a2 == expected.a2)
        return ::testing::AssertionSuccess();

    // Prints both sets at 17 significant digits, enough to tell apart any two doubles that differ.
    return ::testing::AssertionFailure()
           << std::setprecision (17) << "got {" << actual.b0 << ", " << actual.b1 << ", " << actual.b2 << ", "
           << actual.a1 << ", " << actual.a2 << "}, expected {" << expected.b0 << ", " << expected.b1 << ", "
           << expected.b2 << ", " << expected.a1 << ", " << expected.a2 << "}";
}
} // namespace reference
