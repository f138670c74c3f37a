#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>

// Small helpers shared by the engine's stages.
namespace engine_math
{
// One-pole smoothing coefficient for a time constant: computed in double, used as float.
inline float onePoleCoefficient (double sampleRate, double seconds) noexcept
{
    return static_cast<float> (std::exp (-1.0 / (sampleRate * seconds)));
}

// Samples in a window of the given length, at least 1, halves away from zero.
inline int windowLength (double sampleRate, double seconds) noexcept
{
    return std::max (1, static_cast<int> (std::round (sampleRate * seconds)));
}

inline float clamp (float value, float low, float high) noexcept
{
    return std::min (std::max (value, low), high);
}

// y += (1 - k)(x - y): the smoother every envelope of the engine uses.
inline void smooth (float& value, float input, float coefficient) noexcept
{
    value += (1.0f - coefficient) * (input - value);
}

inline float powerToDb (float power) noexcept
{
    return 10.0f * std::log10 (power);
}

inline float dbToGain (float db) noexcept
{
    return std::pow (10.0f, db / 20.0f);
}

// Target cut in dB of the de-esser and the harshness tamer, from their smoothed
// band and reference powers: clamp((S + 36) / 6, 0, 1) * clamp((S - R + offset) / 6, 0, 1)
// * cutDb, with S and R the levels in dB (-240 at or below 1e-24). While the
// first factor is 0 the second, which lies in 0..1, cannot change the +0 result,
// so the logarithms are left out: the reference's whenever S <= -36, and the
// band's too below 0.01 dB under -36 dB, orders of magnitude more than the
// logarithm's rounding.
inline float bandCutTarget (float bandPower, float referencePower, float offsetDb, float cutDb) noexcept
{
    constexpr float clearlyQuietPower = 2.506e-4f; // -36.01 dB
    if (! (bandPower > clearlyQuietPower))
        return 0.0f;

    const float bandDb = powerToDb (bandPower);
    const float loudness = clamp ((bandDb + 36.0f) / 6.0f, 0.0f, 1.0f);
    if (! (loudness > 0.0f))
        return 0.0f;

    const float referenceDb = referencePower > 1e-24f ? powerToDb (referencePower) : -240.0f;
    return loudness * clamp (((bandDb - referenceDb) + offsetDb) / 6.0f, 0.0f, 1.0f) * cutDb;
}
} // namespace engine_math
