#pragma once

// Speech-like input for the real-time tests, one sample at a time, that visits
// every path of the chain: a gliding tone with hiss bursts for the de-esser,
// an overload now and then for the limiter, and pauses of true silence where
// the filters decay towards denormals. Phrases last 100 ms; the pattern
// repeats every 4 s.

#include <cmath>
#include <cstdint>

class SpeechLikeSignal
{
public:
    explicit SpeechLikeSignal (double rate) : sampleRate (rate) {}

    float next() noexcept
    {
        const auto phrase = (position / static_cast<std::int64_t> (sampleRate / 10)) % 40;
        const bool silent = phrase >= 20 && phrase < 24;
        const bool hiss = phrase % 8 == 5;
        const float level = phrase == 17 ? 1.6f : 0.3f;

        const double t = static_cast<double> (position++) / sampleRate;
        const double tone = std::sin (2.0 * 3.141592653589793 * (140.0 + 40.0 * std::sin (t)) * t);
        const float noise = nextNoise();
        return silent ? 0.0f : level * (hiss ? noise : static_cast<float> (tone) + 0.01f * noise);
    }

    // The second channel of a stereo microphone: the same, a little quieter.
    static constexpr float secondChannelGain = 0.8f;

private:
    float nextNoise() noexcept
    {
        noiseState = noiseState * 1664525u + 1013904223u;
        return static_cast<float> (noiseState >> 8) / 8388608.0f - 1.0f;
    }

    double sampleRate;
    std::int64_t position = 0;
    std::uint32_t noiseState = 20240501u;
};
