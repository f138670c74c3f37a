/*
 * Turns text into a test buffer: espeak-ng writes a WAV file, which is read back, cut to its first
 * channel, resampled to the requested rate and scaled to the requested peak. Any failure along the
 * way gives an empty buffer.
 */
#include "tests/support/SpokenVoice.h"

#include "tests/support/WavFiles.h"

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
    // Waits at most 60 seconds; a timeout or a nonzero exit code counts as failure.
    return espeak.waitForProcessToFinish (60000) && espeak.getExitCode() == 0;
}

juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& input, double fromRate, double toRate)
{
    const double ratio = fromRate / toRate;
    // ratio is input samples per output sample, and four output samples are cut as a margin at the
    // end; from 22050 to 48000 Hz, 1000 input samples give floor(2176.9) - 4 = 2172.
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
    auto voice = wavfiles::readWav (wavFile, &fileRate);
    if (voice.getNumChannels() == 0 || voice.getNumSamples() == 0)
        return {};
    // keepExistingContent keeps the first channel's samples and drops the others.
    voice.setSize (1, voice.getNumSamples(), true);

    if (fileRate != sampleRate)
        voice = resample (voice, fileRate, sampleRate);

    const float magnitude = voice.getMagnitude (0, voice.getNumSamples());
    // A silent recording is left as it is rather than divided by zero.
    if (magnitude > 0.0f)
        voice.applyGain (peak / magnitude);
    return voice;
}
} // namespace spoken
