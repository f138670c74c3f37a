/*
 * Helpers a VST3 host program uses for a plug-in's state, bus layouts and test signals. They save
 * and restore state through the instance, unwrap and rewrap the plug-in's component state inside
 * the host chunk's XML, build a raw processor chunk, make seeded noise and one-input-one-output
 * layouts, and list the layouts to offer. The functions share no state; each builds and returns a
 * fresh value.
 */
#include "tests/support/HostedPluginState.h"

namespace hosted
{
juce::MemoryBlock savedState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

void restoreState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

// The host chunk is the framework's binary XML, and the component state is the base64 text of its
// IComponent child. Any failure, such as a chunk that is not XML or has no such child, yields an
// empty block rather than an error.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostChunk)
{
    juce::MemoryBlock component;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostChunk.getData(), static_cast<int> (hostChunk.getSize())))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}

// The inverse of componentState: the bytes become base64 text under IComponent in a
// VST3PluginState root, so componentState of the result gives the same bytes back.
juce::MemoryBlock hostChunkWithComponentState (const juce::MemoryBlock& component)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    return chunk;
}

juce::MemoryBlock processorChunk (const juce::String& text, juce::uint32 magic)
{
    juce::MemoryOutputStream chunk;
    chunk.writeInt (static_cast<int> (magic));
    // The length counts the text's UTF-8 bytes only, not the zero byte written after it; a
    // three-byte text gets length 3.
    chunk.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
    chunk << text;
    chunk.writeByte (0);
    return chunk.getMemoryBlock();
}

juce::AudioBuffer<float> whiteNoise (int channels, int samples, float amplitude, juce::int64 seed)
{
    // One random sequence is drawn channel after channel, so the channels differ while the same
    // seed repeats the whole buffer; nextFloat's [0, 1) maps to [-amplitude, amplitude).
    juce::Random random (seed);
    juce::AudioBuffer<float> noise (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            noise.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return noise;
}

juce::AudioProcessor::BusesLayout busesLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

std::vector<LayoutCase> offeredLayouts()
{
    using Set = juce::AudioChannelSet;
    // Only the first two cases are expected to be accepted.
    return {
        { "mono to mono", Set::mono(), Set::mono(), true },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "LCR to LCR", Set::createLCR(), Set::createLCR(), false },
        { "quadraphonic to quadraphonic", Set::quadraphonic(), Set::quadraphonic(), false },
        { "5.1 to 5.1", Set::create5point1(), Set::create5point1(), false },
        { "stereo to 5.1", Set::stereo(), Set::create5point1(), false },
    };
}
} // namespace hosted
