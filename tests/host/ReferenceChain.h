#pragma once

// What the plug-in must do to a signal when both amounts are 0: the 80 Hz
// high-pass followed by the output limiter, written out plainly here so the
// host tests compare the bundle against arithmetic of their own.

#include <juce_audio_basics/juce_audio_basics.h>

namespace host
{
// The filtered and limited copy of signal (channels 0 and 1 filtered, every channel limited).
juce::AudioBuffer<float> highPassAndLimiter (const juce::AudioBuffer<float>& signal, double sampleRate);
} // namespace host
