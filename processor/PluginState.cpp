// The saved state: the parameter tree as XML in the framework's binary chunk.
#include "processor/TarwenProcessor.h"

namespace
{
// A parameter that a restored chunk does not mention keeps its current value.
// (The framework would otherwise create its element empty and fall back to the
// default.)
void addMissingParameters (juce::ValueTree& restored, const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || restored.getChildWithProperty ("id", ranged->paramID).isValid())
            continue;

        juce::ValueTree element ("PARAM");
        element.setProperty ("id", ranged->paramID, nullptr);
        element.setProperty ("value", ranged->convertFrom0to1 (ranged->getValue()), nullptr);
        restored.appendChild (element, nullptr);
    }
}
} // namespace

void TarwenProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void TarwenProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    addMissingParameters (restored, getParameters());
    apvts.replaceState (restored);
}
