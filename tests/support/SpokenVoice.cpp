#include "tests/support/SpokenVoice.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace spoken
{
namespace
{
bool runEspeak (const juce::String& text, const juce::File& wavFile)
{
    juce::ChildProcess espeak;
    if (! espeak.start (juce::StringArray { "espeak-ng", "-w", wavFile.getFullPathName(), text }))
        return false;
    return espeak.waitForProcessToFinish (60000) && espeak.getExitCode() == 0;
}

juce::AudioBuffer<float> readFirstChannel (const juce::File& wavFile, double& fileRate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (wavFile.createInputStream().release(), true));
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return {};

    juce::AudioBuffer<float> buffer (1, static_cast<int> (reader->lengthInSamples));
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
    fileRate = reader->sampleRate;
    return buffer;
}

juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& input, double fromRate, double toRate)
{
    const double ratio = fromRate / toRate;
    const int length = static_cast<int> (std::floor (input.getNumSamples() / ratio)) - 4;
    juce::AudioBuffer<float> output (1, juce::jmax (length, 0));
    juce::LagrangeInterpolator interpolator;
    interpolator.process (ratio, input.getReadPointer (0), output.getWritePointer (0), output.getNumSamples());
    return output;
}
} // namespace

juce::AudioBuffer<float> speak (const juce::String& text, const juce::File& wavFile, double sampleRate, float peak)
{
    if (! runEspeak (text, wavFile))
        return {};

    double fileRate = 0.0;
    auto voice = readFirstChannel (wavFile, fileRate);
    if (voice.getNumSamples() == 0)
        return {};

    if (fileRate != sampleRate)
        voice = resample (voice, fileRate, sampleRate);

    const float magnitude = voice.getMagnitude (0, voice.getNumSamples());
    if (magnitude > 0.0f)
        voice.applyGain (peak / magnitude);
    return voice;
}
} // namespace spoken
