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

// A processing instruction after the root element has begun. The framework's
// parser never returns when one is followed by text inside an element.
bool hasInstructionInsideElements (const juce::String& text)
{
    for (int i = text.indexOfChar ('<'); i >= 0; i = text.indexOfChar (i + 1, '<'))
    {
        const auto next = text[i + 1];
        if (next != '?' && next != '!')
            return text.indexOf (i, "<?") >= 0;
    }
    return false;
}

// The framework's XML parser has two faults that a damaged chunk can reach: it
// steps past the end of text that is not valid UTF-8 (a broken multi-byte
// sequence swallows the terminator), and it hangs on a processing instruction
// inside an element. Chunks with either are ignored before they reach it; a
// saved chunk has neither. The text is what the framework would read: at most
// the length field's bytes after the 8-byte header.
bool textIsSafeToParse (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;
    if (sizeInBytes <= headerSize)
        return true;

    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length <= 0)
        return true;

    const auto* text = bytes + headerSize;
    const int textBytes = std::min (length, sizeInBytes - headerSize);
    return juce::CharPointer_UTF8::isValidString (text, textBytes)
           && ! hasInstructionInsideElements (juce::String::fromUTF8 (text, textBytes));
}
} // namespace

void TarwenProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void TarwenProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! textIsSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    addMissingParameters (restored, getParameters());
    apvts.replaceState (restored);
}
