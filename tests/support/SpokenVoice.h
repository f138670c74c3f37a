#pragma once

// A real spoken sentence for the tests that play a voice through the plug-in,
// recorded with espeak-ng.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace spoken
{
// Full of S sounds, for the S-sound softener.
inline constexpr const char* sisterSuzie = "Sister Suzie sells sea shells, she says, so successfully since Sunday";

// Speaks text into wavFile with espeak-ng, reads it back as one channel at
// sampleRate, scaled to the given peak. Empty when espeak-ng or the file fails.
juce::AudioBuffer<float> speak (const juce::String& text, const juce::File& wavFile, double sampleRate, float peak);
} // namespace spoken
