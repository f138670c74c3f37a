// Linked peak limiter at 0.8913 (about -1 dBFS) and the 300 ms output meter.
#include "engine/VoiceEngine.h"
#include "engine/EngineMath.h"

using namespace engine_math;

namespace
{
constexpr float ceiling = 0.8913f;
}

void VoiceEngine::runLimiterAndMeter (float* const* channels, int numChannelsToProcess, int start, int count) noexcept
{
    const float channelCount = static_cast<float> (numChannelsToProcess);

    for (int i = start; i < start + count; ++i)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < numChannelsToProcess; ++ch)
            peak = std::max (peak, std::abs (channels[ch][i]));

        const float target = peak > ceiling ? ceiling / peak : 1.0f;
        limiterGain = std::min (limiterGain + (1.0f - limiterGain) * (1.0f - limiterReleaseCoeff), target);

        if (limiterGain < 1.0f)
            for (int ch = 0; ch < numChannelsToProcess; ++ch)
                channels[ch][i] = clamp (limiterGain * channels[ch][i], -ceiling, ceiling);

        float energy = 0.0f;
        for (int ch = 0; ch < numChannelsToProcess; ++ch)
            energy += channels[ch][i] * channels[ch][i];

        meterAccumulator += static_cast<double> (energy / channelCount);
        if (++meterCounter < meterWindowLength)
            continue;

        meterHistory[meterIndex] = meterAccumulator;
        meterAccumulator = 0.0;
        meterCounter = 0;
        meterIndex = (meterIndex + 1) % meterHistorySlots;

        double sum = 0.0;
        for (double windowSum : meterHistory)
            sum += windowSum;
        outputMeanSquare = static_cast<float> (sum / (meterWindowLength * 30.0));
    }
}
