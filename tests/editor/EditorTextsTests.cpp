/*
 * Checks the editor's hint, default-hint, version and subtitle texts against the rows written out
 * in ExpectedTexts. It also checks that the embedded regular typeface has a glyph for every
 * Japanese character those texts and the painted labels use. Hint lookups are compared through
 * localizedText, so the tests pass in whichever language the process chose. The glyph check
 * compares each character's outline with the outline drawn for a private-use character, which the
 * face can only render as its missing-glyph box.
 */
#include "editor/LanguageChoice.h"
#include "editor/TarwenEditor.h"
#include "kit/HalvaneTheme.h"
#include "tests/editor/ExpectedTexts.h"

#include <gtest/gtest.h>

TEST (EditorTexts, EveryKeyGivesItsRowInTheChosenLanguage)
{
    for (const auto& hint : ExpectedTexts::hints)
        EXPECT_EQ (TarwenEditor::hintText (hint.key), localizedText (hint.japanese, hint.english)) << hint.key;
}

TEST (EditorTexts, KeysMatchExactlyAndCaseSensitively)
{
    // Each key is a real key changed only in case, spacing or one letter, or a component ID rather
    // than a key; every one must give an empty string, not a near match.
    for (const char* key : { "", "Warmth", "WARMTH", "proauto", " out", "out ", "outs", "au to", "meterOut", "autoButton" })
        EXPECT_EQ (TarwenEditor::hintText (key), juce::String()) << '"' << key << '"';
}

TEST (EditorTexts, ProvidersForTheHintBar)
{
    const auto providers = TarwenEditor::makeInfoBarProviders();
    // ASSERT ends the test before an empty std::function would be called below.
    ASSERT_TRUE (providers.hintForKey && providers.defaultText && providers.statusText);

    EXPECT_EQ (providers.hintForKey ("presence"), TarwenEditor::hintText ("presence"));
    EXPECT_EQ (providers.hintForKey ("nothing"), juce::String());
    EXPECT_EQ (providers.defaultText(),
               localizedText (ExpectedTexts::defaultHintJapanese, ExpectedTexts::defaultHintEnglish));
    EXPECT_EQ (providers.defaultText(), TarwenEditor::defaultHintText());
    EXPECT_EQ (providers.statusText(), juce::String());
}

TEST (EditorTexts, VersionAndSubtitle)
{
    EXPECT_EQ (TarwenEditor::versionText(), "v1.2.0");
    EXPECT_EQ (TarwenEditor::subtitleText(), juce::String (juce::CharPointer_UTF8 ("VOICE \xc2\xb7 CHANNEL \xc2\xb7 TW-1")));
    // The length counts characters, not UTF-8 bytes: 5 + 7 + 4 letters, 4 spaces, 2 middle dots =
    // 22, while the byte length would be 24.
    EXPECT_EQ (TarwenEditor::subtitleText().length(), 22);
}

namespace
{
juce::String outlineOf (juce::Typeface& typeface, juce::juce_wchar c)
{
    juce::Path outline;
    // Path::toString serialises the outline, so two glyphs can be compared as plain strings.
    typeface.getOutlineForGlyph (static_cast<int> (c), outline);
    return outline.toString();
}

// Characters of a text that a typeface draws with its missing-glyph box.
juce::String charactersWithoutGlyph (juce::Typeface& typeface, const juce::String& text)
{
    const auto missingBox = outlineOf (typeface, 0xe000); // a private-use character no face carries
    juce::String missing;
    for (auto c : text)
        if (outlineOf (typeface, c) == missingBox)
            missing += juce::String::charToString (c);
    return missing;
}
} // namespace

TEST (EditorTexts, EmbeddedFaceDrawsEveryJapaneseText)
{
    // The loader is kept alive for the whole test, and is made before the typeface is asked for.
    HalvaneTheme::FontLoader loader;
    auto typeface = HalvaneTheme::detail::regularTypeface();
    ASSERT_NE (typeface, nullptr);

    // The default hint, every hint row and the painted labels go into one list, so each of them
    // gets the same glyph check.
    juce::StringArray texts { juce::String::fromUTF8 (ExpectedTexts::defaultHintJapanese) };
    for (const auto& hint : ExpectedTexts::hints)
        texts.add (juce::String::fromUTF8 (hint.japanese));
    for (const char* text : ExpectedTexts::paintedJapanese)
        texts.add (juce::String::fromUTF8 (text));

    ASSERT_NE (outlineOf (*typeface, 0xe000), juce::String()); // the missing-glyph box itself
    for (const auto& text : texts)
        EXPECT_EQ (charactersWithoutGlyph (*typeface, text), juce::String()) << text;

    // The check itself: a character the subset leaves out is found missing.
    EXPECT_EQ (charactersWithoutGlyph (*typeface, juce::String::fromUTF8 ("鬱")), juce::String::fromUTF8 ("鬱"));
}
