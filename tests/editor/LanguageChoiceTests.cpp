/*
 * Tests the rules that choose the editor's language. isJapaneseTag accepts a tag whose language
 * part is "ja" in any case, after trimming whitespace. posixLocaleTag takes the first non-empty of
 * LC_ALL, LC_MESSAGES and LANG and cuts off the encoding and modifier. The last test checks that
 * localizedText returns one side of a pair and that its choice stays fixed for the process once
 * made. Expectations are written so they hold in either language.
 */
#include "editor/LanguageChoice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using LanguageChoice::isJapaneseTag;
using LanguageChoice::posixLocaleTag;

TEST (LanguageChoice, JapaneseTags)
{
    // The language part ends at '-', '_' or the end; "ja-" shows that an empty region after the
    // separator is still accepted.
    for (const char* tag : { "ja", "ja-JP", "JA-jp", "ja_JP", "  ja-JP \t", "ja-", "JA" })
        EXPECT_TRUE (isJapaneseTag (tag)) << '"' << tag << '"';
}

TEST (LanguageChoice, OtherTagsAreEnglish)
{
    // Rejected are a longer code ("jav"), a wrong code ("jp"), a dot as separator ("ja.JP"), an
    // inner space, a prefix ("xja-JP"), and the empty and "C" tags.
    for (const char* tag : { "jav", "jp", "ja.JP", "en-US", "", "en", "Japanese-Japan", "j a", "xja-JP", "C" })
        EXPECT_FALSE (isJapaneseTag (tag)) << '"' << tag << '"';
}

TEST (LanguageChoice, PosixLocaleGivesItsLanguagePart)
{
    struct Case
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* tag;
    };

    // Trace: "ja_JP@cjknarrow" is cut at '@' and "C.UTF-8" at '.'. All three unset, or all empty,
    // give "".
    const Case cases[] {
        { nullptr, nullptr, "ja_JP.UTF-8", "ja_JP" },
        { nullptr, nullptr, "ja_JP", "ja_JP" },
        { nullptr, nullptr, "ja_JP@cjknarrow", "ja_JP" },
        { nullptr, nullptr, "en_US.UTF-8", "en_US" },
        { "en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", "en_GB" }, // LC_ALL first
        { "", "ja_JP.UTF-8", "en_US.UTF-8", "ja_JP" },           // empty counts as unset
        { nullptr, "", "ja_JP.eucJP", "ja_JP" },
        { "C.UTF-8", nullptr, "ja_JP.UTF-8", "C" },
        { nullptr, nullptr, nullptr, "" },
        { "", "", "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (posixLocaleTag (c.lcAll, c.lcMessages, c.lang), juce::String (c.tag))
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-") << " / " << (c.lang ? c.lang : "-");
}

TEST (LanguageChoice, LocaleTagsDecideThroughTheSameRule)
{
    EXPECT_TRUE (isJapaneseTag (posixLocaleTag (nullptr, nullptr, "ja_JP.UTF-8")));
    EXPECT_FALSE (isJapaneseTag (posixLocaleTag (nullptr, nullptr, "en_US.UTF-8")));
    EXPECT_FALSE (isJapaneseTag (posixLocaleTag (nullptr, nullptr, nullptr)));
}

TEST (LanguageChoice, LocalizedTextPicksOneSideOfThePair)
{
    // Finds out which language this process chose, so the expectations below hold for either
    // choice.
    const bool japanese = localizedText ("ja", "en") == "ja";

    EXPECT_EQ (localizedText ("声", "voice"), japanese ? juce::String::fromUTF8 ("声") : juce::String ("voice"));
    EXPECT_EQ (localizedText (nullptr, nullptr), juce::String());
    // Only the chosen side is read: if it is null the result is empty, even when the other side
    // has text.
    EXPECT_EQ (localizedText (japanese ? nullptr : "x", japanese ? "x" : nullptr), juce::String());
    // Decided once: the locale changing later changes nothing.
    const char* previous = std::getenv ("LC_ALL");
    // The value is copied now, because setenv may invalidate the pointer getenv returned.
    const std::string saved = previous != nullptr ? previous : "";
    setenv ("LC_ALL", japanese ? "en_US.UTF-8" : "ja_JP.UTF-8", 1);
    EXPECT_EQ (localizedText ("ja", "en"), japanese ? "ja" : "en");
    // Restores the environment so later tests in this process see it unchanged.
    if (previous != nullptr)
        setenv ("LC_ALL", saved.c_str(), 1);
    else
        unsetenv ("LC_ALL");
}
