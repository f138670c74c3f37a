/*
 * Paints TarwenEditor's AutoButton into a 150×30 image under combinations of enabled, active,
 * highlighted and down, then checks pixels with PixelChecks tolerances. A disabled button draws
 * one unchanging picture with the LED off and no violet. An enabled body brightens on hover and
 * darkens while pressed, with pressed winning over hover. An active button lights its LED in
 * violet with a glow.
 */
#include "editor/LanguageChoice.h"
#include "editor/TarwenEditor.h"
#include "tests/editor/PixelChecks.h"

#include <gtest/gtest.h>

using namespace PixelChecks;

namespace
{
// The accent expected in the lit LED and in the "AUTO" text.
const juce::Colour violet { 0xffa78bfa };
// The LED's colour at (14, 15) while it is not lit.
const juce::Colour ledOff { 0xff1b2026 };

struct Look
{
    bool enabled, active, highlighted, down;
};

class AutoButtonLooks : public ::testing::Test
{
protected:
    // Reuses the one fixture button, so each call sets every state again; paintButton is called
    // directly, so highlighted and down come from the arguments and not from a mouse.
    juce::Image draw (Look look)
    {
        button.setEnabled (look.enabled);
        button.active = look.active;
        juce::Image image (juce::Image::ARGB, 150, 30, true);
        juce::Graphics g (image);
        button.paintButton (g, look.highlighted, look.down);
        return image;
    }

    // Walks a's size only, so both images must be the same size, as every draw makes them.
    static bool same (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // The same size as the image draw paints into.
    void SetUp() override { button.setSize (150, 30); }

    // Declared before button, so it is constructed first and destroyed last.
    HalvaneTheme::FontLoader fonts;
    TarwenEditor::AutoButton button;
};
} // namespace

TEST_F (AutoButtonLooks, NameAndStartState)
{
    EXPECT_EQ (button.getName(), "auto");
    EXPECT_FALSE (button.active);
}

TEST_F (AutoButtonLooks, DisabledNeverChangesColour)
{
    const auto rest = draw ({ false, false, false, false });
    EXPECT_TRUE (same (draw ({ false, false, true, false }), rest));
    EXPECT_TRUE (same (draw ({ false, false, false, true }), rest));
    EXPECT_TRUE (same (draw ({ false, true, true, true }), rest)); // active has no effect while disabled

    EXPECT_LE (colourDistance (rest.getPixelAt (14, 15), ledOff), 1);
    EXPECT_EQ (countNear (rest, { 0, 0, 150, 30 }, violet, 60), 0);
}

TEST_F (AutoButtonLooks, EnabledBodyReactsToPointer)
{
    const auto rest = draw ({ true, false, false, false });
    const auto highlighted = draw ({ true, false, true, false });
    const auto down = draw ({ true, false, false, true });
    const auto both = draw ({ true, false, true, true });

    EXPECT_TRUE (same (both, down)); // down wins over highlighted
    // The body below the texts: top colour brightened or darkened.
    const auto bodyRest = rest.getPixelAt (100, 2);
    EXPECT_GT (highlighted.getPixelAt (100, 2).getBrightness(), bodyRest.getBrightness());
    EXPECT_LT (down.getPixelAt (100, 2).getBrightness(), bodyRest.getBrightness());

    EXPECT_LE (colourDistance (rest.getPixelAt (14, 15), ledOff), 1);
    // Pixels in x 28..67 within 30 of violet; at least 10 are needed.
    EXPECT_GE (countNear (rest, { 28, 0, 40, 30 }, violet, 30), 10);             // "AUTO" in violet
    EXPECT_GE (countNear (rest, { 70, 0, 80, 30 }, juce::Colour (0xff99a1ac), 30), 5); // grey subtitle
}

TEST_F (AutoButtonLooks, ActiveLightsTheLed)
{
    const auto on = draw ({ true, true, false, false });

    EXPECT_LE (colourDistance (on.getPixelAt (14, 15), violet), 1);
    const auto body = on.getPixelAt (14, 2);
    EXPECT_GT (colourDistance (on.getPixelAt (7, 15), body), 10);          // the glow around the LED
    EXPECT_GE (countNear (on, { 70, 0, 80, 30 }, juce::Colour (0xfff0f0f0), 40), 5); // white subtitle
}
