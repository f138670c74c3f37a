#pragma once

#include "engine/Biquad.h"

#include <algorithm>
#include <xmmintrin.h>

// The filtered channels of a chunk (channels 0 and 1, those that exist) as one
// float pair per sample: channel 0 in lane 0, channel 1 in lane 1. A missing
// channel reads as 0 and is never written, and its section states are kept.
template <int numChannels>
struct ChannelLanes
{
    static_assert (numChannels >= 0 && numChannels <= 2, "stages filter at most two channels");

    float* first = nullptr;  // channel 0 from the chunk's start
    float* second = nullptr; // channel 1 from the chunk's start

    __m128 load (int i) const noexcept
    {
        if constexpr (numChannels == 2)
            return _mm_unpacklo_ps (_mm_load_ss (first + i), _mm_load_ss (second + i));
        else if constexpr (numChannels == 1)
            return _mm_load_ss (first + i);
        else
            return _mm_setzero_ps();
    }

    void store (int i, __m128 samples) const noexcept
    {
        if constexpr (numChannels >= 1)
            _mm_store_ss (first + i, samples);
        if constexpr (numChannels == 2)
            _mm_store_ss (second + i, _mm_shuffle_ps (samples, samples, 1));
    }

    // The largest square over the channels, taken in channel order from 0.
    float peakSquare (__m128 samples) const noexcept
    {
        const __m128 squares = _mm_mul_ps (samples, samples);
        float peak = 0.0f;
        if constexpr (numChannels >= 1)
            peak = std::max (peak, _mm_cvtss_f32 (squares));
        if constexpr (numChannels == 2)
            peak = std::max (peak, _mm_cvtss_f32 (_mm_shuffle_ps (squares, squares, 1)));
        return peak;
    }

    StereoSection<numChannels> section (Biquad& s) const noexcept { return StereoSection<numChannels> (s); }
};

// Calls run with the lanes of the chunk's filtered channels, so that every
// stage has its mono and stereo loop without a branch per sample.
template <typename Run>
void withChannelLanes (float* const* channels, int filtered, int start, Run&& run) noexcept
{
    if (filtered >= 2)
        run (ChannelLanes<2> { channels[0] + start, channels[1] + start });
    else if (filtered == 1)
        run (ChannelLanes<1> { channels[0] + start });
    else
        run (ChannelLanes<0> {});
}

// clamp() of EngineMath on every lane, NaN handling included.
inline __m128 clampLanes (__m128 x, float low, float high) noexcept
{
    return _mm_min_ps (_mm_set1_ps (high), _mm_max_ps (_mm_set1_ps (low), x));
}
