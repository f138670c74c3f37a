// The whole window as the user sees it, rendered and saved as PNG files under
// $TARWEN_TEST_OUTPUT/editor/. The program runs once per language, each in its
// own process (the language is decided once per process);
// TARWEN_EXPECTED_LANGUAGE ("en" or "ja") says which one this process shows.
#include "editor/LanguageChoice.h"
#include "kit/InfoBar.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ExpectedTexts.h"
#include "tests/editor/PixelChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace EditorTestSupport;
using namespace PixelChecks;

namespace
{
const juce::Colour violet { 0xffa78bfa };
const juce::Colour steel { 0xff4a6070 };
const juce::Colour dotOff { 0xff243040 };

juce::String expectedLanguage()
{
    const char* value = std::getenv ("TARWEN_EXPECTED_LANGUAGE");
    return value != nullptr ? juce::String (value) : juce::String ("en");
}

juce::String inLanguage (const char* japanese, const char* english)
{
    return expectedLanguage() == "ja" ? juce::String::fromUTF8 (japanese) : juce::String (english);
}

// What the window's backdrop must be: the gradient, the scan lines with
// their alpha bytes by row, the side rails and the panels' light lines.
juce::Image referenceBackdrop()
{
    juce::Image image (juce::Image::ARGB, 720, 440, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff232a33), 0.0f, 0.0f,
                                             juce::Colour (0xff151a20), 0.0f, 440.0f, false));
    g.fillAll();

    const juce::uint8 scanLineAlpha[] { 3, 7, 4, 8, 5, 9, 6 };
    for (int y = 0; y < 440; y += 2)
    {
        g.setColour (juce::Colours::white.withAlpha (scanLineAlpha[(y / 2) % 7]));
        g.fillRect (0, y, 720, 1);
    }

    g.setColour (juce::Colour (0xff10151b));
    g.fillRect (0, 0, 6, 440);
    g.fillRect (714, 0, 6, 440);
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (13)));
    g.fillRect (5, 0, 1, 440);
    g.fillRect (714, 0, 1, 440);

    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (15)));
    g.fillRect (18, 429, 380, 1);
    g.fillRect (418, 429, 192, 1);
    g.fillRect (630, 429, 72, 1);
    return image;
}

// Pixels of an area that differ from the reference.
int differingPixels (const juce::Image& image, const juce::Image& reference, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != reference.getPixelAt (x, y))
                ++count;
    return count;
}

class WindowPicture : public ::testing::Test
{
protected:
    juce::Image render (const juce::String& name)
    {
        auto image = open.editor->createComponentSnapshot (open.editor->getLocalBounds(), true, 1.0f);
        savePng (image, "editor/" + name + "-" + expectedLanguage() + ".png");
        return image;
    }

    OpenEditor open;
};
} // namespace

TEST_F (WindowPicture, ShowsTheLanguageOfThisProcess)
{
    EXPECT_EQ (localizedText ("ja", "en"), expectedLanguage());

    render ("window");
    EXPECT_EQ (open.child<InfoBar> ("infoBar").getDisplayedText(),
               inLanguage ("ノブにマウスを乗せると、何が良くなるかをここに出します",
                           "Hover over a knob to see what it improves."));
}

TEST_F (WindowPicture, HintsAreTheTextsOfThisLanguage)
{
    for (const auto& hint : ExpectedTexts::hints)
        EXPECT_EQ (TarwenEditor::hintText (hint.key), inLanguage (hint.japanese, hint.english)) << hint.key;
}

TEST_F (WindowPicture, BackdropHasScanLinesRailsAndPanelLines)
{
    const auto image = render ("window");
    ASSERT_EQ (image.getWidth(), 720);
    ASSERT_EQ (image.getHeight(), 440);
    const auto reference = referenceBackdrop();

    // The rails, full height, left and right of every other drawing.
    EXPECT_EQ (differingPixels (image, reference, { 0, 0, 8, 440 }), 0);
    EXPECT_EQ (differingPixels (image, reference, { 712, 0, 8, 440 }), 0);
    // Scan lines of rows 0 to 14 where the header strip is empty.
    EXPECT_EQ (differingPixels (image, reference, { 260, 0, 210, 15 }), 0);
    // Row 428 shows the background between the panels and their light lines on row 429.
    EXPECT_EQ (differingPixels (image, reference, { 6, 428, 708, 2 }), 0);

    // The light lines are really there: row 429 is brighter under a panel than beside it.
    EXPECT_GT (image.getPixelAt (100, 429).getBrightness(), image.getPixelAt (15, 429).getBrightness());
    EXPECT_NE (image.getPixelAt (5, 1), image.getPixelAt (4, 1));
    EXPECT_EQ (image.getPixelAt (4, 1), juce::Colour (0xff10151b));
}

TEST_F (WindowPicture, ProTagsAreTranslucentVioletBoxesWithText)
{
    const auto image = render ("window");

    for (const auto tag : { juce::Rectangle<int> (570, 96, 34, 16), juce::Rectangle<int> (194, 395, 34, 16) })
    {
        SCOPED_TRACE (tag.toString());
        const int midY = tag.getCentreY();
        // Fill left of the text: the panel under violet at alpha 38.
        const auto panel = image.getPixelAt (tag.getX() - 4, midY);
        EXPECT_LE (colourDistance (image.getPixelAt (tag.getX() + 3, midY),
                                   over (panel, violet.withAlpha (static_cast<juce::uint8> (38)))), 2);
        // Outline along the top edge, and the word inside.
        EXPECT_LE (colourDistance (image.getPixelAt (tag.getCentreX(), tag.getY()), violet), 12);
        EXPECT_GE (countNear (image, tag.reduced (5, 3), violet, 40), 12);
    }
}

TEST_F (WindowPicture, NoiseIndicatorIsDim)
{
    const auto image = render ("window");

    EXPECT_LE (colourDistance (image.getPixelAt (480, 410), dotOff), 1);

    // The label: its most-covered pixels reach its colour at alpha 102 over the panel, no further.
    const juce::Rectangle<int> label (492, 400, 120, 20);
    const auto panel = image.getPixelAt (label.getRight() + 2, label.getCentreY());
    const int fullInk = colourDistance (over (panel, juce::Colour (0x665a6472)), panel);
    EXPECT_GE (fullInk, 25);
    EXPECT_GE (maxDistance (image, label, panel), fullInk - 8);
    EXPECT_LE (maxDistance (image, label, panel), fullInk + 2);
}

TEST_F (WindowPicture, DeEssIndicatorDarkAtRest)
{
    const auto image = render ("window");

    EXPECT_LE (colourDistance (image.getPixelAt (262, 356), dotOff), 1);
    EXPECT_EQ (image.getPixelAt (254, 356), image.getPixelAt (249, 356)); // no halo
    EXPECT_EQ (countNear (image, { 252, 346, 158, 20 }, violet, 40), 0);
    const juce::Rectangle<int> label (274, 346, 120, 20);
    const auto panel = image.getPixelAt (249, 356);
    const int fullInk = colourDistance (juce::Colour (0xff7c8694), panel);
    EXPECT_GE (maxDistance (image, label, panel), fullInk - 25);
    EXPECT_LE (maxDistance (image, label, panel), fullInk + 2);
}

TEST_F (WindowPicture, DeEssIndicatorLitFromThreeDecibels)
{
    open.processor.deEssReductionDb = 3.0f;
    const auto image = render ("window-s-lit");

    EXPECT_LE (colourDistance (image.getPixelAt (262, 356), violet), 1);
    const auto panel = image.getPixelAt (249, 356);
    EXPECT_LE (colourDistance (image.getPixelAt (254, 356), over (panel, violet.withAlpha (static_cast<juce::uint8> (64)))), 2);
    EXPECT_GE (countNear (image, { 274, 346, 120, 20 }, violet, 30), 8);
}

TEST_F (WindowPicture, IndicatorShowsTheValueAtPaintTime)
{
    struct Case
    {
        float reductionDb;
        bool lit;
    };

    const Case cases[] {
        { 2.99f, false }, { 3.0f, true }, { std::numeric_limits<float>::infinity(), true }, { -1.0f, false },
        { std::numeric_limits<float>::quiet_NaN(), false }, { 40.0f, true },
    };

    // No timer tick in between: painting reads the processor's value itself.
    for (const auto& c : cases)
    {
        open.processor.deEssReductionDb = c.reductionDb;
        const auto image = open.editor->createComponentSnapshot ({ 252, 346, 158, 20 }, true, 1.0f);
        EXPECT_LE (colourDistance (image.getPixelAt (10, 10), c.lit ? violet : dotOff), 1) << c.reductionDb;
    }
}

TEST_F (WindowPicture, BrokenPublishedValuesDrawEmptyMeterAndDarkIndicator)
{
    open.processor.outputLevelDb = std::numeric_limits<float>::quiet_NaN();
    open.processor.deEssReductionDb = std::numeric_limits<float>::quiet_NaN();
    open.editor->timerCallback();
    const auto nanImage = render ("window-nan");

    open.processor.outputLevelDb = std::numeric_limits<float>::infinity();
    open.editor->timerCallback();
    const auto infImage = render ("window-inf");

    open.processor.outputLevelDb = -120.0f;
    open.processor.deEssReductionDb = 0.0f;
    open.editor->timerCallback();
    const auto restImage = render ("window");

    const juce::Rectangle<int> meter (642, 124, 48, 272);
    for (const auto* image : { &nanImage, &infImage })
    {
        EXPECT_EQ (differingPixels (*image, restImage, meter), 0);
        EXPECT_LE (colourDistance (image->getPixelAt (262, 356), dotOff), 1);
    }
    // ... while a real level does draw a bar.
    open.processor.outputLevelDb = -18.0f;
    open.editor->timerCallback();
    EXPECT_GT (differingPixels (render ("window-level"), restImage, meter), 1000);
}

TEST_F (WindowPicture, AutoButtonIsDrawnDisabled)
{
    const auto image = render ("window");
    const juce::Rectangle<int> button (36, 388, 150, 30);

    EXPECT_LE (colourDistance (image.getPixelAt (50, 403), juce::Colour (0xff1b2026)), 1); // dark LED
    EXPECT_EQ (countNear (image, button, violet, 60), 0);
    EXPECT_GE (countNear (image, button, steel, 12), 15); // "AUTO" and its subtitle
}

TEST_F (WindowPicture, KnobsShowTheirValues)
{
    const auto image = render ("window");
    // Value text 40 in white on the WARMTH and PRESENCE faces; none on the locked ones.
    const juce::Colour text { 0xccffffff };
    const auto onFace = over (juce::Colour (0xff1e1e28), text);
    EXPECT_GE (countNear (image, { 42 + 40, 136 + 55, 70, 40 }, onFace, 20), 20);
    EXPECT_GE (countNear (image, { 226 + 40, 136 + 55, 70, 40 }, onFace, 20), 20);
    EXPECT_EQ (countNear (image, { 464 + 20, 120 + 30, 60, 40 }, onFace, 60), 0);
    EXPECT_EQ (countNear (image, { 464 + 20, 266 + 30, 60, 40 }, onFace, 60), 0);
}
