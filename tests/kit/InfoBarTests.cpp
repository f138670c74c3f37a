// The hint bar: which text it shows, when it asks its providers, and painting.

#include "kit/HalvaneTheme.h"
#include "kit/InfoBar.h"
#include "tests/kit/KitTestSupport.h"

namespace
{
// Providers that answer from fixed texts and count their calls.
struct CountingProviders
{
    // Each provider bumps its own counter, so the tests can tell exactly when the bar asks for a
    // text.
    int hintCalls = 0, defaultCalls = 0, statusCalls = 0;

    InfoBar::Providers make()
    {
        InfoBar::Providers p;
        p.hintForKey = [this] (const juce::String& key) {
            ++hintCalls;
            // Only the exact, case-sensitive key "warmth" has a hint. Every other key gets an
            // empty string, and the bar then shows the default text instead.
            return key == "warmth" ? juce::String ("Warmth hint") : juce::String();
        };
        p.defaultText = [this] { ++defaultCalls; return juce::String ("Default text"); };
        p.statusText = [this] { ++statusCalls; return juce::String ("Status"); };
        return p;
    }
};

TEST (InfoBarText, KeyChoosesHintOrDefault)
{
    CountingProviders counts;
    InfoBar bar (counts.make());

    struct Case { const char* key; const char* shown; };
    // An empty hint falls back to the default text; "Warmth" with a capital letter counts as
    // unknown. Returning to "warmth" after another key shows its hint again.
    for (const auto& c : { Case { "warmth", "Warmth hint" }, Case { "unknown", "Default text" },
                           Case { "warmth", "Warmth hint" }, Case { "", "Default text" },
                           Case { "Warmth", "Default text" } })
    {
        bar.setKey (c.key);
        EXPECT_EQ (bar.getDisplayedText(), c.shown) << "key '" << c.key << "'";
    }
    EXPECT_EQ (counts.statusCalls, 0) << "status text belongs to the status mode only";
}

TEST (InfoBarText, SameKeyAsksNobodyAgain)
{
    CountingProviders counts;
    InfoBar bar (counts.make());
    bar.setKey ("warmth");
    const auto hints = counts.hintCalls;
    const auto defaults = counts.defaultCalls;

    bar.setKey ("warmth");
    // Keys are compared by value: a string built from two parts equal to the current key asks no
    // provider again. Only a different key triggers exactly one new hint call.
    bar.setKey (juce::String ("warm") + "th");
    EXPECT_EQ (counts.hintCalls, hints);
    EXPECT_EQ (counts.defaultCalls, defaults);

    bar.setKey ("other");
    EXPECT_EQ (counts.hintCalls, hints + 1);
}

TEST (InfoBarText, NewBarShowsTheDefaultTextOnItsFirstPaint)
{
    CountingProviders counts;
    InfoBar bar (counts.make());
    bar.setSize (704, 30);
    // A new bar shows nothing until it is first painted. That paint fetches the default text and
    // asks for no hint.
    EXPECT_EQ (bar.getDisplayedText(), "");
    kittest::render (bar, juce::Colours::black);
    EXPECT_EQ (bar.getDisplayedText(), "Default text");
    EXPECT_EQ (counts.hintCalls, 0);

    // Once a text is showing, painting asks nobody.
    const auto defaults = counts.defaultCalls;
    kittest::render (bar, juce::Colours::black);
    EXPECT_EQ (counts.defaultCalls, defaults);
}

TEST (InfoBarText, EmptyProvidersGiveEmptyTextsAndOnlyTheDot)
{
    // With no providers at all, every text is empty and the paint shows only the 6 × 6 dot.
    InfoBar bar ({});
    bar.setSize (704, 30);
    bar.setKey ("warmth");
    EXPECT_EQ (bar.getDisplayedText(), "");
    bar.setKey ("");
    EXPECT_EQ (bar.getDisplayedText(), "");

    const auto image = kittest::render (bar, juce::Colours::black);
    const auto drawn = kittest::boundsOfPixels (image, [] (juce::Colour c) { return c != juce::Colours::black; });
    EXPECT_EQ (drawn, juce::Rectangle<int> (11, 12, 6, 6));

    // A hint provider alone: the hint when there is one, else nothing.
    InfoBar::Providers hintOnly;
    // With a hint provider alone, a key without a hint leaves the text empty, because there is no
    // default to fall back on.
    hintOnly.hintForKey = [] (const juce::String& key) { return key == "a" ? juce::String ("A") : juce::String(); };
    InfoBar partial (std::move (hintOnly));
    partial.setKey ("a");
    EXPECT_EQ (partial.getDisplayedText(), "A");
    partial.setKey ("b");
    EXPECT_EQ (partial.getDisplayedText(), "");
}

TEST (InfoBarSetup, IgnoresTheMouseAndIsTransparent)
{
    InfoBar bar ({});
    bool self = true, children = true;
    // Both flags start true so that the getter has to clear them. The bar passes clicks through to
    // whatever lies beneath it.
    bar.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_FALSE (bar.isOpaque());
}

TEST (InfoBarGeometry, TextArea)
{
    // The text area is inset 32 on the left, 14 on the right and 4 at top and bottom: 704 − 46 =
    // 658 and 30 − 8 = 22. Bounds too small for the insets leave a zero size rather than a
    // negative one, while 50 × 20 leaves 4 × 12.
    EXPECT_EQ (InfoBar::textAreaFor ({ 0, 0, 704, 30 }), juce::Rectangle<int> (32, 4, 658, 22));
    EXPECT_EQ (InfoBar::textAreaFor ({ 0, 0, 46, 8 }), juce::Rectangle<int> (32, 4, 0, 0));
    EXPECT_EQ (InfoBar::textAreaFor ({ 0, 0, 50, 20 }), juce::Rectangle<int> (32, 4, 4, 12));
}

class InfoBarPaint : public ::testing::Test
{
protected:
    // Sets up the fonts once for the whole suite, before any test here paints text.
    static void SetUpTestSuite() { HalvaneTheme::FontLoader loader; }
};

TEST_F (InfoBarPaint, DotAndTextAtTheEditorsSize)
{
    InfoBar::Providers providers;
    // The default text ends in non-ASCII characters given as UTF-8 bytes, so the bar has to draw
    // more than plain ASCII.
    providers.defaultText = [] { return juce::String::fromUTF8 ("Hover over a knob \xe3\x83\x8e\xe3\x83\x96"); };
    InfoBar bar (std::move (providers));
    bar.setSize (704, 30);
    bar.setFont (HalvaneTheme::font (13.5f));

    const auto image = kittest::render (bar, juce::Colours::black);
    kittest::savePng (image, "infobar_default");

    EXPECT_TRUE (kittest::pixelNear (image, 14, 15, juce::Colour (0xffc5f536), 2)) << "dot centre";
    // Only the first 30 columns are searched, so the dot is measured without the text.
    const auto dot = kittest::boundsOfPixels (image.getClippedImage ({ 0, 0, 30, 30 }),
                                              [] (juce::Colour c) { return c != juce::Colours::black; });
    EXPECT_EQ (dot, juce::Rectangle<int> (11, 12, 6, 6));

    // Bright pixels to the right of column 30 are taken as text, and the bounds are shifted back
    // into bar coordinates before comparing.
    const auto text = kittest::boundsOfPixels (image.getClippedImage ({ 30, 0, 674, 30 }),
                                               [] (juce::Colour c) { return c.getBrightness() > 0.2f; })
                          .translated (30, 0);
    ASSERT_FALSE (text.isEmpty());
    EXPECT_GE (text.getX(), 32);
    EXPECT_LE (text.getX(), 34) << "left-aligned";
    EXPECT_TRUE (juce::Rectangle<int> (32, 0, 658, 30).contains (text));
    EXPECT_NEAR (text.getCentreY(), 15, 2) << "vertically centred";
}

TEST_F (InfoBarPaint, LongHintWrapsIntoSeveralLinesInsideTheArea)
{
    InfoBar::Providers providers;
    providers.hintForKey = [] (const juce::String&) {
        return juce::String ("Turn up if game audio or music buries your voice. While the dot is lit, harsh S sounds are softened.");
    };
    InfoBar bar (std::move (providers));
    bar.setSize (300, 80);
    bar.setFont (HalvaneTheme::font (13.5f));
    bar.setKey ("presence");

    const auto image = kittest::render (bar, juce::Colours::black);
    kittest::savePng (image, "infobar_long");

    const auto area = InfoBar::textAreaFor (bar.getLocalBounds());
    const auto text = kittest::boundsOfPixels (image.getClippedImage ({ 30, 0, 270, 80 }),
                                               [] (juce::Colour c) { return c.getBrightness() > 0.2f; })
                          .translated (30, 0);
    // Two rows of slack above and below allow for glyphs that reach slightly past the line box.
    EXPECT_TRUE (area.expanded (0, 2).contains (text)) << text.toString();
    EXPECT_GT (text.getHeight(), 20) << "more than one line";
}
} // namespace
