// The level meter: level mapping, the repaint rule of setLevel, and painting.

#include "kit/GradientMeter.h"
#include "tests/kit/KitTestSupport.h"

#include <limits>

namespace
{
// NaN and infinity are inputs that both the level mapping and setLevel must handle without
// producing a bar.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// The meter the editor shows.
GradientMeter::Style editorStyle()
{
    // With this range a level maps to (dB + 60) / 60, so −30 dB gives 0.5 and −12 dB gives 0.8.
    // The thresholds rise from yellow through orange to red.
    GradientMeter::Style s;
    s.minDb = -60.0f;
    s.maxDb = 0.0f;
    s.yellowDb = -15.0f;
    s.orangeDb = -9.0f;
    s.redDb = -3.0f;
    s.barTopColour = juce::Colour (0xffa78bfa);
    s.backgroundColour = juce::Colour (0xff13181f);
    s.trackColour = juce::Colour (0xff06090c);
    return s;
}

// Counts its paints, to observe when the meter asks to be repainted.
struct CountingMeter : GradientMeter
{
    // Counts each paint and then draws as usual, so the picture is unchanged. The fixture resets
    // the count before each observed change.
    void paint (juce::Graphics& g) override
    {
        ++paints;
        GradientMeter::paint (g);
    }
    int paints = 0;
};

TEST (GradientMeterMapping, LevelToProportion)
{
    GradientMeter meter;
    meter.setStyle (editorStyle());

    struct Case { float db, proportion; };
    // Levels above maxDb clamp to 1 and levels below minDb clamp to 0. Every non-finite level,
    // including +inf, maps to 0 rather than to the top.
    for (const auto& c : { Case { -60.0f, 0.0f }, Case { 0.0f, 1.0f }, Case { 6.0f, 1.0f }, Case { -30.0f, 0.5f },
                           Case { -12.0f, 0.8f }, Case { -80.0f, 0.0f }, Case { nan, 0.0f }, Case { inf, 0.0f },
                           Case { -inf, 0.0f } })
        EXPECT_FLOAT_EQ (meter.levelToProportion (c.db), c.proportion) << c.db << " dB";
}

// When maxDb equals minDb or lies below it, the mapping has no span to divide by, and the checked
// level maps to 0 in both cases.
TEST (GradientMeterMapping, EmptyRangeMapsEverythingToZero)
{
    GradientMeter meter;
    auto style = editorStyle();
    style.maxDb = style.minDb;
    meter.setStyle (style);
    EXPECT_EQ (meter.levelToProportion (-10.0f), 0.0f);
    style.maxDb = style.minDb - 10.0f;
    meter.setStyle (style);
    EXPECT_EQ (meter.levelToProportion (-10.0f), 0.0f);
}

TEST (GradientMeterMapping, DefaultStyle)
{
    // Pins every default, because the paint tests below rely on the default range, background and
    // bar colours.
    const GradientMeter::Style s;
    EXPECT_EQ (s.minDb, -60.0f);
    EXPECT_EQ (s.maxDb, 6.0f);
    EXPECT_EQ (s.yellowDb, -12.0f);
    EXPECT_EQ (s.orangeDb, -6.0f);
    EXPECT_EQ (s.redDb, 0.0f);
    EXPECT_EQ (s.barColour.getARGB(), 0xff378addu);
    EXPECT_EQ (s.barTopColour.getARGB(), 0u);
    EXPECT_EQ (s.backgroundColour.getARGB(), 0xff10161eu);
    EXPECT_EQ (s.trackColour.getARGB(), 0xff18181cu);
    EXPECT_EQ (s.bandColour.getARGB(), 0xffa78bfau);
    EXPECT_EQ (s.cornerSize, 2.0f);
    EXPECT_TRUE (s.opaque);
    EXPECT_TRUE (GradientMeter().isOpaque());
}

// Puts the meter in a real on-screen window, so repaint requests go through the message loop and
// show up as counted paints.
class OnScreenMeterRepaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        meter.setStyle (editorStyle());
        meter.setBounds (0, 0, 48, 272);
        host.content().addAndMakeVisible (meter);
        // Lets the paints caused by adding the meter happen first, so they are not counted against
        // the first change.
        settle();
    }

    // Waits until the display has caught up and forgets the paints so far.
    void settle()
    {
        kittest::dispatchPendingMessages (120);
        // The count is cleared only after pending messages have run, so any later paint comes from
        // the next change alone.
        meter.paints = 0;
    }

    bool repaintsAfter (const std::function<void()>& change)
    {
        settle();
        change();
        // Returns false when no paint arrives before runUntil gives up. That is how the tests see
        // setLevel declining to repaint.
        return kittest::runUntil ([this] { return meter.paints > 0; }, 400);
    }

    kittest::OnScreenHost host;
    CountingMeter meter;
};

TEST_F (OnScreenMeterRepaint, OnlyForChangesOfAtLeastTheThreshold)
{
    EXPECT_TRUE (repaintsAfter ([this] { meter.setLevel (-12.0f); }));
    EXPECT_FALSE (repaintsAfter ([this] { meter.setLevel (-12.04f); }));
    EXPECT_FALSE (repaintsAfter ([this] { meter.setLevel (-11.96f); }));
    EXPECT_TRUE (repaintsAfter ([this] { meter.setLevel (-11.9f); }));
}

// NaN displays like a level below the range. It repaints once; +inf and −61 dB then look the same
// and paint nothing, while −60.9 dB enters the range and repaints. The band and the style repaint
// even when the style is unchanged.
TEST_F (OnScreenMeterRepaint, NonFiniteLevelsShowAsBelowTheRangeAndRepaintOnce)
{
    meter.setLevel (-12.0f);
    EXPECT_TRUE (repaintsAfter ([this] { meter.setLevel (nan); }));
    EXPECT_FALSE (repaintsAfter ([this] { meter.setLevel (inf); }));
    EXPECT_FALSE (repaintsAfter ([this] { meter.setLevel (-61.0f); }));
    EXPECT_TRUE (repaintsAfter ([this] { meter.setLevel (-60.9f); }));
    EXPECT_TRUE (repaintsAfter ([this] { meter.setTargetBand (-21.0f, -15.0f); }));
    EXPECT_TRUE (repaintsAfter ([this] { meter.setStyle (editorStyle()); }));
}

// --- Painting -------------------------------------------------------------

const juce::Colour band { 0xffa78bfa };
const juce::Colour track { 0xff06090c };
// The same colour as the default Style's barColour, so it also checks the one-colour default bar.
const juce::Colour barFoot { 0xff378add };
const juce::Colour yellow { 0xffe8c03d };

juce::Image renderMeter (GradientMeter& meter, const juce::String& name)
{
    // The meter is drawn over magenta, so any pixel it leaves unpainted shows up as magenta.
    const auto image = kittest::render (meter, juce::Colours::magenta);
    kittest::savePng (image, name);
    return image;
}

TEST (GradientMeterPaint, EditorBandRowsAndBarTop)
{
    GradientMeter meter;
    meter.setSize (48, 272);
    meter.setStyle (editorStyle());
    // The band limits are given high then low. With 272 rows the edges fall near 271.5 − 271·p:
    // about 68.25 for −15 dB (p = 0.75) and 95.35 for −21 dB (p = 0.65). This gives solid rows at
    // 68 and 94 with a faint fill between them.
    meter.setTargetBand (-15.0f, -21.0f);

    const auto empty = renderMeter (meter, "meter_band");
    const auto x = 24;
    EXPECT_TRUE (kittest::pixelNear (empty, x, 67, track, 2));
    EXPECT_TRUE (kittest::pixelNear (empty, x, 68, band, 2));
    EXPECT_TRUE (kittest::pixelNear (empty, x, 80, track.overlaidWith (band.withAlpha (static_cast<juce::uint8> (0x2e))), 2));
    EXPECT_TRUE (kittest::pixelNear (empty, x, 94, band, 2));
    EXPECT_TRUE (kittest::pixelNear (empty, x, 95, track, 2));
    EXPECT_TRUE (kittest::pixelNear (empty, x, 200, track, 2)) << "no bar at -120 dB";
    EXPECT_TRUE (kittest::pixelNear (empty, 0, 0, juce::Colour (0xff13181f), 40)) << "background in the corner";

    meter.setLevel (-12.0f); // 216.8 high, top at 54.7, yellow top
    const auto bar = renderMeter (meter, "meter_minus12");
    EXPECT_TRUE (kittest::pixelNear (bar, x, 53, track, 2));
    // The bar's top at 54.7 splits row 54, so its blended colour must differ from both the track
    // and the bar.
    EXPECT_GT (kittest::channelDistance (bar.getPixelAt (x, 54), track), 10) << "row 54 partly covered";
    EXPECT_GT (kittest::channelDistance (bar.getPixelAt (x, 54), yellow), 10) << "row 54 partly covered";
    EXPECT_TRUE (kittest::pixelNear (bar, x, 56, yellow, 6));
    EXPECT_TRUE (kittest::pixelNear (bar, x, 269, barFoot, 6));
}

TEST (GradientMeterPaint, TopColourFollowsTheThresholds)
{
    GradientMeter meter;
    meter.setSize (20, 200);
    meter.setStyle (editorStyle());

    struct Case { float db; juce::uint32 top; };
    // Each threshold is inclusive. −3 dB takes the top colour and −3.01 drops to the next one,
    // which −9 dB shares. −15 dB is still yellow, and −15.2 dB falls back to the style's
    // barTopColour.
    for (const auto& c : { Case { -3.0f, 0xffe84b3d }, Case { -3.01f, 0xffe88a3d }, Case { -9.0f, 0xffe88a3d },
                           Case { -15.0f, 0xffe8c03d }, Case { -15.2f, 0xffa78bfa }, Case { 0.0f, 0xffe84b3d } })
    {
        // Each case starts from the same low level rather than from the previous case's level.
        meter.setLevel (-120.0f);
        meter.setLevel (c.db);
        const auto image = kittest::render (meter, juce::Colours::magenta);
        // For a height of 200 the bar top lies at 199.5 − 199·p. Two rows are added to land inside
        // the bar, below the blended edge: −9 dB gives p = 0.85, top 30.35, sampled row 32.
        const auto topRow = juce::roundToInt (199.5f - meter.levelToProportion (c.db) * 199.0f) + 2;
        EXPECT_TRUE (kittest::pixelNear (image, 10, topRow, juce::Colour (c.top), 12)) << c.db << " dB";
    }
}

TEST (GradientMeterPaint, DefaultStyleBarIsOneColourAndFullLevelReachesTheTop)
{
    GradientMeter meter;
    meter.setSize (20, 200);
    meter.setLevel (-30.0f); // below the default yellow threshold
    const auto image = renderMeter (meter, "meter_default");
    // In the default range of −60 to 6 dB, −30 dB gives p = 30/66 ≈ 0.455 and a top at 109.05, so
    // row 110 is sampled. Both it and row 197 carry the plain bar colour.
    const auto top = juce::roundToInt (199.5f - meter.levelToProportion (-30.0f) * 199.0f) + 1;
    EXPECT_TRUE (kittest::pixelNear (image, 10, top, barFoot, 2));
    EXPECT_TRUE (kittest::pixelNear (image, 10, 197, barFoot, 2));

    // 20 dB clamps to the full height, so row 1 shows the colour of the highest threshold.
    meter.setLevel (20.0f);
    const auto full = kittest::render (meter, juce::Colours::magenta);
    EXPECT_TRUE (kittest::pixelNear (full, 10, 1, juce::Colour (0xffe84b3d), 12));
}

TEST (GradientMeterPaint, TinyOrTransparentMeters)
{
    GradientMeter meter;
    meter.setSize (1, 50);
    meter.setLevel (0.0f);
    const auto tiny = kittest::render (meter, juce::Colours::magenta);
    // A one-pixel-wide meter paints only its background, even at 0 dB, and the check allows no
    // tolerance.
    EXPECT_TRUE (kittest::pixelNear (tiny, 0, 25, juce::Colour (0xff10161e), 0)) << "background only";

    auto style = GradientMeter::Style();
    style.opaque = false;
    meter.setStyle (style);
    EXPECT_FALSE (meter.isOpaque());
    const auto seeThrough = kittest::render (meter, juce::Colours::magenta);
    // A style that is not opaque paints nothing at this pixel, so the magenta behind shows
    // through.
    EXPECT_TRUE (kittest::pixelNear (seeThrough, 0, 25, juce::Colours::magenta, 0));
}
} // namespace
