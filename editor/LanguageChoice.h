#pragma once

#include <juce_core/juce_core.h>

// The Japanese text of a pair when the system's display language is Japanese,
// else the English one. The language is decided on the first call and then
// kept for the life of the process. A null pointer gives an empty string.
juce::String localizedText (const char* japanese, const char* english);

namespace LanguageChoice
{
// True for a display-language tag that names Japanese: after trimming and
// lower-casing, "ja" itself or anything starting with "ja-" or "ja_".
bool isJapaneseTag (const juce::String& tag);

// The language part of a POSIX locale setting, taken from the first of the
// three values that is set and not empty: "ja_JP.UTF-8" gives "ja_JP".
// Empty when none is set.
juce::String posixLocaleTag (const char* lcAll, const char* lcMessages, const char* lang);

// The system's display-language tag.
juce::String systemLanguageTag();
} // namespace LanguageChoice
