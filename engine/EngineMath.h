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
} // namespace engine_math
