#pragma once

#include <cmath>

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
