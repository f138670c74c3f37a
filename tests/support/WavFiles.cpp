/*
 * Writes and reads WAV files through the framework's WAV format. The writer takes ownership of the
 * output stream and the reader takes ownership of the input stream, so each stream is freed along
 * with its writer or reader.
 */
#include "tests/support/WavFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace wavfiles
{
bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // createOutputStream appends to an existing file, so the old file is deleted first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    // The format writes its 32-bit samples as IEEE floats.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0));
    if (writer == nullptr)
        return false;
    // The stream is released only once the writer exists; if creation fails, the unique_ptr still
    // owns the stream and frees it.
    stream.release(); // now the writer's

    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate)
{
    juce::WavAudioFormat wav;
    // The true flag has the format delete the stream even when opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;
    return audio;
}
} // namespace wavfiles
