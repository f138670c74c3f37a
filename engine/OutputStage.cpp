// Linked peak limiter at 0.8913 (about -1 dBFS) and the 300 ms output meter.
#include "engine/VoiceEngine.h"
#include "engine/EngineMath.h"

#include <type_traits>

using namespace engine_math;

namespace
{
constexpr float ceiling = 0.8913f;

// Count is a compile-time constant for the usual mono and stereo layouts, so the
// channel loops unroll; the running values stay in registers over the chunk.
template <typename Count>
void limitAndMeter (VoiceEngine& e, float* const* channels, Count numChannels, int start, int count) noexcept
{
    const float channelCount = static_cast<float> (numChannels);
    const float recovery = 1.0f - e.limiterReleaseCoeff;
    float gain = e.limiterGain;
    double accumulator = e.meterAccumulator;

    for (int i = start; i < start + count; ++i)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            peak = std::max (peak, std::abs (channels[ch][i]));

        // Gain that brings this sample's largest channel to the ceiling. The gain recovers toward
        // 1 with the 50 ms coefficient but never rises above this target, so the attack is
        // instant. Example: a peak of 1.0 sets the gain to 0.8913 at once.
        const float target = peak > ceiling ? ceiling / peak : 1.0f;
        gain = std::min (gain + (1.0f - gain) * recovery, target);

        // The clamp catches a product that rounding leaves just past the ceiling.
        if (gain < 1.0f)
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] = clamp (gain * channels[ch][i], -ceiling, ceiling);

        float energy = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            energy += channels[ch][i] * channels[ch][i];

        // Mean square across channels, summed in double over meterWindowLength samples (10 ms, 480
        // at 48 kHz).
        accumulator += static_cast<double> (energy / channelCount);
        if (++e.meterCounter < e.meterWindowLength)
            continue;

        // Each full window's sum enters a ring of 30. Dividing the ring's total by 30 windows of
        // samples gives the mean square over the last 300 ms.
        e.meterHistory[e.meterIndex] = accumulator;
        accumulator = 0.0;
        e.meterCounter = 0;
        e.meterIndex = (e.meterIndex + 1) % VoiceEngine::meterHistorySlots;

        double sum = 0.0;
        for (double windowSum : e.meterHistory)
            sum += windowSum;
        e.outputMeanSquare = static_cast<float> (sum / (e.meterWindowLength * 30.0));
    }

    e.limiterGain = gain;
    e.meterAccumulator = accumulator;
}
} // namespace

void VoiceEngine::runLimiterAndMeter (float* const* channels, int numChannelsToProcess, int start, int count) noexcept
{
    // Mono and stereo become compile-time constants; any other count runs the same loop with a
    // plain int.
    if (numChannelsToProcess == 2)
        limitAndMeter (*this, channels, std::integral_constant<int, 2> {}, start, count);
    else if (numChannelsToProcess == 1)
        limitAndMeter (*this, channels, std::integral_constant<int, 1> {}, start, count);
    else
        limitAndMeter (*this, channels, numChannelsToProcess, start, count);
}
