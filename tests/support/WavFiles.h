#pragma once

// WAV files in and out; 32-bit float files carry a render's samples bit for bit.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace wavfiles
{
bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

// Every channel of the file, and its rate when sampleRate is given; empty when
// it cannot be read.
juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate = nullptr);
} // namespace wavfiles
