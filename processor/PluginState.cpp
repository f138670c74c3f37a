// The saved state: the parameter tree as XML in the framework's binary chunk.
#include "processor/TarwenProcessor.h"

#include <cctype>
#include <string_view>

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
bool hasInstructionInsideElements (std::string_view text)
{
    for (auto i = text.find ('<'); i != std::string_view::npos && i + 1 < text.size(); i = text.find ('<', i + 1))
        if (text[i + 1] != '?' && text[i + 1] != '!')
            return text.find ("<?", i) != std::string_view::npos;
    return false;
}

bool isNameCharacter (char c)
{
    return std::isalnum (static_cast<unsigned char> (c)) != 0 || c == '_' || c == ':' || c == '.' || c == '-';
}

// Every '&' begins a whole reference: &name; &#digits; or &#xhex;. The
// framework's parser reads past the end of the text after a broken one.
bool referencesAreComplete (std::string_view text)
{
    for (auto i = text.find ('&'); i != std::string_view::npos; i = text.find ('&', i + 1))
    {
        auto end = i + 1;
        const bool numeric = end < text.size() && text[end] == '#';
        const bool hex = numeric && end + 1 < text.size() && text[end + 1] == 'x';
        end += numeric ? (hex ? 2 : 1) : 0;

        const auto start = end;
        while (end < text.size()
               && (hex ? std::isxdigit (static_cast<unsigned char> (text[end])) != 0
                       : numeric ? std::isdigit (static_cast<unsigned char> (text[end])) != 0
                                 : isNameCharacter (text[end])))
            ++end;

        if (end == start || end >= text.size() || text[end] != ';')
            return false;
    }
    return true;
}

// The framework's XML parser has faults that a damaged chunk can reach: it
// steps past the end of text that is not valid UTF-8 or that holds a broken
// reference, and it hangs on a processing instruction inside an element.
// Chunks with any of these are not well-formed and are ignored before they
// reach it; a saved chunk has none. The text is what the framework would read:
// at most the length field's bytes after the 8-byte header.
bool textIsSafeToParse (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;
    if (sizeInBytes <= headerSize)
        return true;

    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length <= 0)
        return true;

    const std::string_view text (bytes + headerSize, static_cast<size_t> (std::min (length, sizeInBytes - headerSize)));
    return juce::CharPointer_UTF8::isValidString (text.data(), static_cast<int> (text.size()))
           && ! hasInstructionInsideElements (text)
           && referencesAreComplete (text);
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
