#include "editor/LanguageChoice.h"

#include <cstdlib>

namespace LanguageChoice
{
bool isJapaneseTag (const juce::String& tag)
{
    const auto normalised = tag.trim().toLowerCase();
    return normalised == "ja" || normalised.startsWith ("ja-") || normalised.startsWith ("ja_");
}

juce::String posixLocaleTag (const char* lcAll, const char* lcMessages, const char* lang)
{
    for (const char* value : { lcAll, lcMessages, lang })
    {
        if (value != nullptr && *value != '\0')
        {
            // Drop the codeset and the modifier: "ja_JP.UTF-8", "ja_JP@x" -> "ja_JP".
            const auto setting = juce::String::fromUTF8 (value);
            const auto end = setting.indexOfAnyOf (".@");
            return end < 0 ? setting : setting.substring (0, end);
        }
    }

    return {};
}

juce::String systemLanguageTag()
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework answers here with the locale's English name ("Japanese-Japan"),
    // not a tag; the locale settings themselves carry the tag.
    return posixLocaleTag (std::getenv ("LC_ALL"), std::getenv ("LC_MESSAGES"), std::getenv ("LANG"));
   #else
    return juce::SystemStats::getDisplayLanguage();
   #endif
}
} // namespace LanguageChoice

juce::String localizedText (const char* japanese, const char* english)
{
    // A function-local static: thread-safe, made once, made again if it threw.
    static const bool japaneseChosen = LanguageChoice::isJapaneseTag (LanguageChoice::systemLanguageTag());

    const char* chosen = japaneseChosen ? japanese : english;
    return chosen != nullptr ? juce::String::fromUTF8 (chosen) : juce::String();
}
