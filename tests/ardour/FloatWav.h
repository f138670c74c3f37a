#pragma once

// 32-bit float WAV files, which carry a render's samples bit for bit.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace ardour
{
bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

// Every channel of the file; empty when it cannot be read.
juce::AudioBuffer<float> readWav (const juce::File& file);
} // namespace ardour
