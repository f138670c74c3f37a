/*
 * Provides the pass/fail counter that every check reports through, and a peak helper that also
 * flags non-finite samples.
 */
#include "HostChecks.h"

#include <cmath>
#include <iostream>

namespace windowshost
{
void Checks::expect (bool ok, const juce::String& what)
{
    std::cout << (ok ? "ok    " : "FAIL  ") << what << std::endl;
    // Only the counter matching the result grows; run's exit code is zero only while failed stays
    // zero.
    ++(ok ? passed : failed);
}

void Checks::expectEqual (const juce::String& actual, const juce::String& expected, const juce::String& what)
{
    expect (actual == expected, what + " is \"" + actual + "\" (expected \"" + expected + "\")");
}

float peakMagnitude (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float sample = buffer.getSample (ch, i);
            // Real peaks are never negative, so -1 cannot be mistaken for one.
            if (! std::isfinite (sample))
                return -1.0f;
            peak = juce::jmax (peak, std::abs (sample));
        }
    return peak;
}
} // namespace windowshost
