/*
 * Implements the file exchange between the two modules. It finds WARMTH and PRESENCE by their
 * displayed names, sets them as a host would, renders signals in fixed blocks after a fresh
 * prepare, and writes and reads signals and states as raw files. renderAtAllAmounts calls
 * setAmounts and then render for each setting. Signal files carry no header, so readSignal relies
 * on the shared channels constant to split them.
 */
#include "CrossPlatformExchange.h"

namespace exchange
{
namespace
{
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // Names are compared as shown, cut to 64 characters; the first parameter with that name wins,
    // and the result is null when none matches.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter;
    return nullptr;
}
} // namespace

void render (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& signal)
{
    // A release first: the hosting code skips a prepare that repeats the running setup.
    plugin.releaseResources();
    plugin.prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const int count = juce::jmin (blockSize, signal.getNumSamples() - start);
        // The block refers to the signal's own memory at offset start, so processing writes back
        // in place; the last block is shorter when the length is not a multiple of blockSize, and
        // 1000 samples give 512 and then 488.
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, count);
        plugin.processBlock (block, midi);
    }
    // Releasing at the end as well leaves the plug-in unprepared between renders.
    plugin.releaseResources();
}

bool setAmounts (juce::AudioPluginInstance& plugin, Amounts amounts)
{
    auto* warmth = findParameter (plugin, "WARMTH");
    auto* presence = findParameter (plugin, "PRESENCE");
    // Both parameters are looked up before either is set, so a missing one leaves both unchanged.
    if (warmth == nullptr || presence == nullptr)
        return false;
    // Amounts from 0 to 100 map linearly onto the normalised range; 40 becomes 0.4.
    warmth->setValueNotifyingHost (static_cast<float> (amounts.warmth) / 100.0f);
    presence->setValueNotifyingHost (static_cast<float> (amounts.presence) / 100.0f);
    return true;
}

juce::String amountsText (Amounts amounts)
{
    return juce::String (amounts.warmth) + ", " + juce::String (amounts.presence);
}

juce::String amountsText (juce::AudioPluginInstance& plugin)
{
    juce::StringArray values;
    for (const char* name : { "WARMTH", "PRESENCE" })
        if (auto* parameter = findParameter (plugin, name))
            values.add (parameter->getCurrentValueAsText());
    return values.joinIntoString (", ");
}

juce::AudioBuffer<float> renderAtAllAmounts (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input)
{
    const int length = input.getNumSamples();
    // One input length per setting, laid end to end: with 96000 input samples, setting i fills
    // samples from i * 96000 onward.
    juce::AudioBuffer<float> output (input.getNumChannels(), length * static_cast<int> (renderedAmounts.size()));
    for (std::size_t i = 0; i < renderedAmounts.size(); ++i)
    {
        // Each setting renders its own copy of the input, so one setting's output never feeds the
        // next.
        juce::AudioBuffer<float> part (input);
        setAmounts (plugin, renderedAmounts[i]);
        render (plugin, part);
        for (int ch = 0; ch < part.getNumChannels(); ++ch)
            output.copyFrom (ch, static_cast<int> (i) * length, part, ch, 0, length);
    }
    return output;
}

bool writeSignal (const juce::File& file, const juce::AudioBuffer<float>& signal)
{
    juce::MemoryOutputStream bytes;
    // Channel after channel: all of channel 0, then all of channel 1, each float written
    // little-endian.
    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            bytes.writeFloat (signal.getSample (ch, i));
    return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.getData(), bytes.getDataSize());
}

juce::AudioBuffer<float> readSignal (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A frame is one float per channel, 8 bytes for two channels, so an 800-byte file gives 100
    // samples per channel.
    const auto frameBytes = static_cast<std::size_t> (channels) * sizeof (float);
    if (! file.loadFileAsData (bytes) || bytes.getSize() == 0 || bytes.getSize() % frameBytes != 0)
        return {};

    juce::MemoryInputStream stream (bytes, false);
    juce::AudioBuffer<float> signal (channels, static_cast<int> (bytes.getSize() / frameBytes));
    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            signal.setSample (ch, i, stream.readFloat());
    return signal;
}

bool writeState (const juce::File& file, juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    // An empty state counts as failure, so no empty state file is handed to the other system.
    return state.getSize() > 0 && file.getParentDirectory().createDirectory()
           && file.replaceWithData (state.getData(), state.getSize());
}

bool restoreState (const juce::File& file, juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    // Rejects an empty or missing file, just as writeState refuses to write an empty state.
    if (! file.loadFileAsData (state) || state.getSize() == 0)
        return false;
    plugin.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    return true;
}
} // namespace exchange
