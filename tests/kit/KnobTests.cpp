// The rotary knob: value texts, text-height bound, accent, and its painting.

#include "kit/HalvaneKnob.h"
#include "kit/HalvaneTheme.h"
#include "tests/kit/KitTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
// NaN and infinity feed the note-division cases below, which must clamp them to the first and last
// labels.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

struct TextCase
{
    int unitType;
    double value, min, max;
    const char* expected;
};

TEST (KnobValueText, UnitTypeRules)
{
    // Each row runs unitText on one value. Plain rounds to one decimal and drops a zero decimal,
    // so 2.96 gives "3" and -0.04 gives "0" with no sign. Decibels add "+" to any value above
    // zero, so 0.01 gives "+0.0 dB". Hertz keeps two decimals below 10, judged before rounding, so
    // 9.999 gives "10.00 Hz". Note divisions round to a label and clamp: 2.5 gives "1/4", NaN
    // gives the first label and infinity the last. rangePercent is the position within min..max
    // and is 0% when both ends match. Unknown types follow the plain rule.
    const TextCase cases[] = {
        { HalvaneKnob::plain, 2.96, 0, 100, "3" },
        { HalvaneKnob::plain, 2.94, 0, 100, "2.9" },
        { HalvaneKnob::plain, -0.04, -10, 10, "0" },
        { HalvaneKnob::plain, -0.3, -10, 10, "-0.3" },
        { HalvaneKnob::plain, 49.97, 0, 100, "50" },
        { HalvaneKnob::plain, 49.5, 0, 100, "49.5" },
        { HalvaneKnob::plain, -7.5, -10, 10, "-7.5" },
        { HalvaneKnob::milliseconds, 12.5, 0, 100, "13 ms" },
        { HalvaneKnob::milliseconds, -12.5, -100, 100, "-13 ms" },
        { HalvaneKnob::percent, 40.4, 0, 100, "40 %" },
        { HalvaneKnob::decibels, 0.0, -12, 12, "0.0 dB" },
        { HalvaneKnob::decibels, 0.01, -12, 12, "+0.0 dB" },
        { HalvaneKnob::decibels, -6.0, -12, 12, "-6.0 dB" },
        { HalvaneKnob::decibels, 3.25, -12, 12, "+3.2 dB" },
        { HalvaneKnob::hertz, 9.999, 0, 20000, "10.00 Hz" },
        { HalvaneKnob::hertz, 10.0, 0, 20000, "10 Hz" },
        { HalvaneKnob::hertz, 440.4, 0, 20000, "440 Hz" },
        { HalvaneKnob::hertz, 2.5, 0, 20000, "2.50 Hz" },
        { HalvaneKnob::twoDecimals, 0.126, 0, 1, "0.13" },
        { HalvaneKnob::twoDecimals, 1.0, 0, 1, "1.00" },
        { HalvaneKnob::noteDivision, 2.5, 0, 8, "1/4" },
        { HalvaneKnob::noteDivision, -1.0, 0, 8, "1/1" },
        { HalvaneKnob::noteDivision, 11.0, 0, 8, "1/16T" },
        { HalvaneKnob::noteDivision, 4.0, 0, 8, "1/8D" },
        { HalvaneKnob::noteDivision, nan, 0, 8, "1/1" },
        { HalvaneKnob::noteDivision, inf, 0, 8, "1/16T" },
        { HalvaneKnob::rangePercent, 5.0, 5, 5, "0%" },
        { HalvaneKnob::rangePercent, 25.0, 0, 50, "50%" },
        { HalvaneKnob::rangePercent, 20.0, 10, 30, "50%" },
        { HalvaneKnob::bipolarPercent, -25.0, -50, 50, "-50%" },
        { HalvaneKnob::bipolarPercent, 25.0, -50, 50, "+50%" },
        { HalvaneKnob::bipolarPercent, 0.0, -50, 50, "0%" },
        { HalvaneKnob::bipolarPercent, 0.4, 0, 100, "0%" },
        { HalvaneKnob::bipolarPercent, 0.5, 0, 100, "+1%" },
        { HalvaneKnob::bipolarPercent, -5.0, 0, 100, "0%" },
        { 9, 1.25, 0, 10, "1.2" },
        { -1, 1.26, 0, 10, "1.3" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HalvaneKnob::unitText (c.unitType, c.value, c.min, c.max), juce::String (c.expected))
            << "unit type " << c.unitType << ", value " << c.value;
}

TEST (KnobValueText, NoteDivisionLabels)
{
    // The table holds nine labels, and whole values 0 to 8 pick them in order, so unitText and the
    // label array must stay in step.
    const char* expected[] = { "1/1", "1/2", "1/4D", "1/4", "1/8D", "1/8", "1/8T", "1/16", "1/16T" };
    ASSERT_EQ (HalvaneKnob::noteDivisionLabels.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_STREQ (HalvaneKnob::noteDivisionLabels[i], expected[i]);
        EXPECT_EQ (HalvaneKnob::unitText (HalvaneKnob::noteDivision, static_cast<double> (i), 0, 8), expected[i]);
    }
}

TEST (KnobValueText, KnobUsesPlainRuleThenFormatterThenPlainAgain)
{
    // When a formatter is set it replaces the unit rule for valueText; setting an empty function
    // brings the plain rule back, so 2.94 shows as "2.9" both before and after "3 units".
    HalvaneKnob knob (HalvaneTheme::Accent::violet);
    knob.setRange (0.0, 100.0, 0.0);
    knob.setValue (2.94, juce::dontSendNotification);
    EXPECT_EQ (knob.valueText(), "2.9");

    knob.setValueFormatter ([] (double v) { return juce::String (juce::roundToInt (v)) + " units"; });
    EXPECT_EQ (knob.valueText(), "3 units");

    knob.setValueFormatter ({});
    EXPECT_EQ (knob.valueText(), "2.9");
}

TEST (KnobConfiguration, ConstructedAsARotaryDragWithoutTextBox)
{
    // Index 0 gives the default setup: rotary vertical drag, no text box, a stop at each end of
    // the travel instead of wrapping, and a text height of 13.
    HalvaneKnob knob (0);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);

    const auto rotary = knob.getRotaryParameters();
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.9269910f);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.6393805f);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_FLOAT_EQ (knob.getValueTextHeight(), 13.0f);
}

TEST (KnobConfiguration, ValueTextHeightIsNeverBelowTen)
{
    // Every request below 10, NaN and negatives included, is stored as 10; larger values such as
    // 32 are kept.
    HalvaneKnob knob (0);
    struct Case { float asked, stored; };
    for (const auto& c : { Case { 4.0f, 10.0f }, Case { 32.0f, 32.0f }, Case { 10.0f, 10.0f },
                           Case { std::numeric_limits<float>::quiet_NaN(), 10.0f }, Case { -3.0f, 10.0f } })
    {
        knob.setValueTextHeight (c.asked);
        EXPECT_FLOAT_EQ (knob.getValueTextHeight(), c.stored) << "asked " << c.asked;
    }
}

TEST (KnobConfiguration, AccentComesFromTheTable)
{
    struct Case { int index; juce::uint32 argb; };
    // Indices 4 and 6 read from the accent table; 7 and -1 are out of range and give the same
    // colour as the lime accent.
    for (const auto& c : { Case { 4, 0xffa78bfa }, Case { 6, 0xff4a6070 }, Case { 7, 0xffc5f536 }, Case { -1, 0xffc5f536 } })
        EXPECT_EQ (HalvaneKnob (c.index).accentColour().getARGB(), c.argb) << "index " << c.index;
}

// Expected geometryFor results for a square knob whose side is size, under the given text-height
// bound.
struct GeometryCase
{
    int size;
    float textBound;
    float r, t, arcRadius, dot, textHeight;
    juce::Rectangle<int> textArea;
};

// In every row the radius is half the side less 3, and the stroke stops growing at 2.5. The text
// height equals the bound when the knob has room for it, as with 16 at size 100. Otherwise it is
// set by the size, as with 10.54 at size 40 under a bound of 13. At size 16 the text area is only
// 4 pixels tall.
const GeometryCase geometryCases[] = {
    { 16, 13.0f, 5.0f, 1.5f, 4.0f, 3.3f, 10.0f, { 4, 6, 8, 4 } },
    { 40, 13.0f, 17.0f, 1.87f, 12.565f, 4.114f, 10.54f, { 5, 12, 29, 16 } },
    { 100, 16.0f, 47.0f, 2.5f, 42.25f, 5.0f, 16.0f, { 9, 28, 82, 44 } },
    { 150, 32.0f, 72.0f, 2.5f, 67.25f, 5.0f, 32.0f, { 12, 41, 126, 68 } },
};

TEST (KnobGeometry, SizesOfTheParts)
{
    for (const auto& c : geometryCases)
    {
        SCOPED_TRACE (c.size);
        const auto g = HalvaneKnob::geometryFor (static_cast<float> (c.size), static_cast<float> (c.size), c.textBound);
        EXPECT_TRUE (g.isDrawable());
        EXPECT_NEAR (g.radius, c.r, 1e-4);
        EXPECT_NEAR (g.strokeThickness, c.t, 1e-4);
        EXPECT_NEAR (g.arcRadius, c.arcRadius, 1e-4);
        EXPECT_NEAR (g.dotDiameter, c.dot, 1e-4);
        EXPECT_NEAR (g.textHeight, c.textHeight, 1e-4);
        EXPECT_EQ (g.textArea, c.textArea);
    }

    // A width of 15 is too small to draw even with a height of 40; on a 150-pixel knob a bound of
    // 40 is kept, while a bound of 50 is cut to 44.64.
    EXPECT_FALSE (HalvaneKnob::geometryFor (15.0f, 40.0f, 13.0f).isDrawable());
    EXPECT_NEAR (HalvaneKnob::geometryFor (150.0f, 150.0f, 40.0f).textHeight, 40.0f, 1e-4);
    EXPECT_NEAR (HalvaneKnob::geometryFor (150.0f, 150.0f, 50.0f).textHeight, 44.64f, 1e-4);
}

// --- Painting -------------------------------------------------------------

const juce::Colour background { 0xffff00ff }; // far from every colour the knob uses
// The face colour, checked just inside the bottom edge of the circle, below the value text.
const juce::Colour face { 0xff1e1e28 };
const juce::Colour violet { 0xffa78bfa };

bool isTextPixel (juce::Colour c)
{
    // The value text is light, while the background's green channel is 0 and violet's green is
    // below 150, so neither the background nor the accent counts as text.
    return c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() > 150;
}

// Point of the arc at an angle (clockwise from twelve o'clock) and radius.
juce::Point<int> pointAt (float size, float angle, float radius)
{
    // Turns the clockwise-from-twelve angle back a quarter turn into the cos/sin convention with y
    // growing downward: angle 0, size 100 and radius 42.25 give (50, 8).
    const auto a = angle - juce::MathConstants<float>::halfPi;
    return { juce::roundToInt (size * 0.5f + std::cos (a) * radius), juce::roundToInt (size * 0.5f + std::sin (a) * radius) };
}

class KnobPaint : public ::testing::Test
{
protected:
    // Constructs a FontLoader once for the suite so the theme's typefaces are loaded before any
    // knob paints its text.
    static void SetUpTestSuite() { HalvaneTheme::FontLoader loader; }

    static std::unique_ptr<HalvaneKnob> makeKnob (int size, float textBound, double value)
    {
        auto knob = std::make_unique<HalvaneKnob> (HalvaneTheme::Accent::violet);
        knob->setSize (size, size);
        knob->setRange (0.0, 100.0, 1.0);
        knob->setValue (value, juce::dontSendNotification);
        knob->setValueTextHeight (textBound);
        // A step of 1 and a rounding formatter make the text plain digits, so the painting tests
        // do not depend on the unit rules checked above.
        knob->setValueFormatter ([] (double v) { return juce::String (juce::roundToInt (v)); });
        return knob;
    }
};

TEST_F (KnobPaint, FaceArcDotAndTextLieWhereTheGeometrySays)
{
    for (const auto& c : geometryCases)
    {
        SCOPED_TRACE (c.size);
        const auto size = static_cast<float> (c.size);
        const auto centre = c.size / 2;
        auto knob = makeKnob (c.size, c.textBound, 50.0); // value angle straight up
        const auto image = kittest::render (*knob, background);
        kittest::savePng (image, "knob_" + juce::String (c.size));

        // The face fills the circle of radius r and nothing outside it.
        const auto faceBounds = kittest::boundsOfPixels (image, [] (juce::Colour p) { return p != background; });
        const auto expectedFace = juce::Rectangle<float> (size * 0.5f - c.r, size * 0.5f - c.r, 2 * c.r, 2 * c.r)
                                      .getSmallestIntegerContainer();
        EXPECT_LE (std::abs (faceBounds.getX() - expectedFace.getX()), 1);
        EXPECT_LE (std::abs (faceBounds.getRight() - expectedFace.getRight()), 1);
        EXPECT_LE (std::abs (faceBounds.getBottom() - expectedFace.getBottom()), 1);

        // Value 50 of 0..100: the dot sits on top, the value arc runs through
        // the left half and the track alone through the right half.
        const auto top = pointAt (size, 0.0f, c.arcRadius);
        EXPECT_TRUE (kittest::pixelNear (image, top.x, top.y, violet, 40));
        const auto left = pointAt (size, -juce::MathConstants<float>::halfPi, c.arcRadius);
        EXPECT_TRUE (kittest::pixelNear (image, left.x, left.y, violet, 80));
        const auto right = pointAt (size, juce::MathConstants<float>::halfPi, c.arcRadius);
        EXPECT_GT (kittest::channelDistance (image.getPixelAt (right.x, right.y), violet), 60);

        // The value text stays inside its rectangle.
        const auto text = kittest::boundsOfPixels (image, isTextPixel);
        ASSERT_FALSE (text.isEmpty());
        EXPECT_GE (text.getX(), c.textArea.getX());
        EXPECT_LE (text.getRight(), c.textArea.getRight());
        // Containment is checked only when the text fits its area; in the 16-pixel row a 10-pixel
        // text height exceeds the 4-pixel area, so only the horizontal limits and the centre are
        // checked there.
        if (c.textHeight <= static_cast<float> (c.textArea.getHeight()))
        {
            EXPECT_TRUE (c.textArea.contains (text)) << "text " << text.toString() << " area " << c.textArea.toString();
        }
        EXPECT_NEAR (text.getCentreX(), c.textArea.getCentreX(), 2);
        EXPECT_NEAR (text.getCentreY(), c.textArea.getCentreY(), 2);
        // A point 2 pixels above the bottom of the face must show the face colour: for size 100
        // that is (50, 95), below the text area, which ends at y 72.
        EXPECT_TRUE (kittest::pixelNear (image, centre, centre + juce::roundToInt (c.r) - 2, face, 2));
    }
}

TEST_F (KnobPaint, TextHeightFollowsTheBound)
{
    auto small = makeKnob (150, 10.0f, 88.0);
    auto large = makeKnob (150, 40.0f, 88.0);
    const auto smallText = kittest::boundsOfPixels (kittest::render (*small, background), isTextPixel);
    const auto largeText = kittest::boundsOfPixels (kittest::render (*large, background), isTextPixel);
    // With the same knob and value, raising the bound from 10 to 40 must more than triple the
    // drawn text's height while keeping it within 40 pixels.
    EXPECT_GT (largeText.getHeight(), smallText.getHeight() * 3);
    EXPECT_LE (largeText.getHeight(), 40);
}

TEST_F (KnobPaint, TooSmallKnobDrawsNothing)
{
    // At 15 pixels square nothing is painted, so every pixel must keep the background.
    auto knob = makeKnob (15, 13.0f, 50.0);
    const auto image = kittest::render (*knob, background);
    EXPECT_TRUE (kittest::boundsOfPixels (image, [] (juce::Colour p) { return p != background; }).isEmpty());
}

TEST_F (KnobPaint, ArcOfARangeAroundZeroStartsAtZero)
{
    auto knob = makeKnob (100, 16.0f, 0.0);
    knob->setRange (-12.0, 12.0, 0.0);
    knob->setValue (6.0, juce::dontSendNotification); // a quarter of the travel to the right of the top
    const auto image = kittest::render (*knob, background);
    kittest::savePng (image, "knob_bipolar");

    const auto arcRadius = HalvaneKnob::geometryFor (100.0f, 100.0f, 16.0f).arcRadius;
    const auto span = 1.5f * juce::MathConstants<float>::pi;
    // Over -12..12, zero sits at the top and 6 lies a quarter of the travel to its right. This
    // point is halfway there, an eighth of the 1.5π travel. Its mirror left of the top must not be
    // violet, because the arc starts at zero rather than at the start of the range.
    const auto onArc = pointAt (100.0f, span * 0.125f, arcRadius);          // between 0 and 6
    const auto beforeZero = pointAt (100.0f, -span * 0.125f, arcRadius);    // left of the top
    EXPECT_TRUE (kittest::pixelNear (image, onArc.x, onArc.y, violet, 60));
    EXPECT_GT (kittest::channelDistance (image.getPixelAt (beforeZero.x, beforeZero.y), violet), 60);
}

TEST_F (KnobPaint, DisabledKnobPaintsTheSame)
{
    auto knob = makeKnob (100, 16.0f, 30.0);
    const auto enabled = kittest::render (*knob, background);
    knob->setEnabled (false);
    const auto disabled = kittest::render (*knob, background);

    // ASSERT stops at the first differing pixel and reports its coordinates, rather than giving up
    // to ten thousand failures.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (enabled.getPixelAt (x, y), disabled.getPixelAt (x, y)) << x << ", " << y;
}
TEST (OnScreenKnob, TurnsByVerticalDragAndIgnoresItWhenDisabled)
{
    // A real window is needed so the drag reaches the knob through the peer; the knob spans
    // 50..200 in the content, so (125, 125) is its centre and moving to y 60 goes upward.
    kittest::OnScreenHost host (300, 300);
    HalvaneKnob knob (HalvaneTheme::Accent::violet);
    knob.setBounds (50, 50, 150, 150);
    knob.setRange (0.0, 100.0, 1.0);
    knob.setValue (40.0, juce::dontSendNotification);
    host.content().addAndMakeVisible (knob);

    host.drag ({ 125, 125 }, { 125, 60 });
    EXPECT_GT (knob.getValue(), 40.0) << "dragging up turns it up";
    const auto raised = knob.getValue();

    host.drag ({ 125, 60 }, { 125, 200 });
    EXPECT_LT (knob.getValue(), raised) << "dragging down turns it down";

    // The value is reset to 40 without notification before disabling, so a value still at 40
    // afterwards shows the drag was ignored.
    knob.setValue (40.0, juce::dontSendNotification);
    knob.setEnabled (false);
    host.drag ({ 125, 125 }, { 125, 60 });
    EXPECT_DOUBLE_EQ (knob.getValue(), 40.0);
}
} // namespace
