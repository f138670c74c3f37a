#include "HostChecks.h"

#include <cmath>
#include <iostream>

namespace windowshost
{
void Checks::expect (bool ok, const juce::String& what)
{
    std::cout << (ok ? "ok    " : "FAIL  ") << what << std::endl;
    ++(ok ? passed : failed);
}

void Checks::expectEqual (const juce::String& actual, const juce::String& expected, const juce::String& what)
{
    expect (actual == expected, what + " is \"" + actual + "\" (expected \"" + expected + "\")");
}

juce::AudioBuffer<float> whiteNoise (int channels, int samples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> noise (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            noise.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return noise;
}

float peakMagnitude (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float sample = buffer.getSample (ch, i);
            if (! std::isfinite (sample))
                return -1.0f;
            peak = juce::jmax (peak, std::abs (sample));
        }
    return peak;
}
} // namespace windowshost
