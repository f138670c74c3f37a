/*
 * Paints a vertical level meter: a rounded track, an optional translucent target band with
 * one-pixel edge lines, and a bar whose gradient runs from barColour at the foot to a threshold
 * colour at its top. Every level becomes a height through levelToProportion, which maps
 * minDb..maxDb onto 0..1. The setters only store state and call repaint, and paint reads that
 * state.
 */
#include "kit/GradientMeter.h"

#include <cmath>

namespace
{
const juce::Colour yellow { 0xffe8c03d };
const juce::Colour orange { 0xffe88a3d };
const juce::Colour red { 0xffe84b3d };
} // namespace

GradientMeter::GradientMeter()
{
    setOpaque (style.opaque);
}

GradientMeter::~GradientMeter() = default;

void GradientMeter::setStyle (const Style& newStyle)
{
    style = newStyle;
    setOpaque (style.opaque);
    repaint();
}

void GradientMeter::setTargetBand (float a, float b)
{
    showTargetBand = true;
    // Equal values give a zero-height band, which is still drawn with its two edge lines.
    if (b < a)
    {
        targetLowDb = b;
        targetHighDb = a;
    }
    else if (a < b)
    {
        targetLowDb = a;
        targetHighDb = b;
    }
    else
    {
        targetLowDb = a;
        targetHighDb = a;
    }
    repaint();
}

void GradientMeter::setLevel (float db)
{
    const auto level = std::isfinite (db) ? db : style.minDb - 1.0f;
    if (std::abs (level - levelDb) < 0.05f)
        return;

    levelDb = level;
    repaint();
}

float GradientMeter::levelToProportion (float db) const
{
    const auto range = style.maxDb - style.minDb;
    // The negated comparison also sends a NaN range to 0.
    if (! (range > 0.0f))
        return 0.0f;

    const auto x = (db - style.minDb) / range;
    // Levels below minDb and NaN results give 0, and levels above maxDb are capped at 1 below.
    if (! std::isfinite (x) || x < 0.0f)
        return 0.0f;

    return std::min (x, 1.0f);
}

juce::Colour GradientMeter::topColour() const
{
    // Thresholds are tested from the highest down, so the first match wins; with the defaults, -3
    // dB fails 0 but passes -6 and gives orange.
    if (levelDb >= style.redDb)    return red;
    if (levelDb >= style.orangeDb) return orange;
    if (levelDb >= style.yellowDb) return yellow;
    return style.barTopColour.getAlpha() != 0 ? style.barTopColour : style.barColour;
}

void GradientMeter::paint (juce::Graphics& g)
{
    if (style.opaque)
        g.fillAll (style.backgroundColour);

    // The track is one pixel smaller than the component and offset by half a pixel at 162, so it
    // stays inside the bounds; a component 1 px or smaller draws nothing.
    const auto w = std::max (static_cast<float> (getWidth()) - 1.0f, 0.0f);
    const auto h = std::max (static_cast<float> (getHeight()) - 1.0f, 0.0f);
    if (! std::isfinite (w) || ! std::isfinite (h) || w <= 0.0f || h <= 0.0f)
        return;

    const juce::Rectangle<float> track { 0.5f, 0.5f, w, h };
    g.setColour (style.trackColour);
    g.fillRoundedRectangle (track, style.cornerSize);
    g.setColour (style.barColour.withAlpha (static_cast<juce::uint8> (0x14)));
    g.drawRoundedRectangle (track, style.cornerSize, 1.0f);

    // Heights count up from the track's bottom edge; for example, with h = 99 a proportion of 0.5
    // gives y = 99.5 - 49.5 = 50.
    const auto foot = h + 0.5f;
    if (showTargetBand)
    {
        // The higher level maps to the smaller y, so yTop lies above yBottom; both edges are
        // rounded to whole pixels.
        const auto yTop = std::round (foot - levelToProportion (targetHighDb) * h);
        const auto yBottom = std::round (foot - levelToProportion (targetLowDb) * h);
        g.setColour (style.bandColour.withAlpha (static_cast<juce::uint8> (0x2e)));
        g.fillRect (juce::Rectangle<float> { 0.5f, yTop, w, yBottom - yTop });
        g.setColour (style.bandColour);
        g.fillRect (juce::Rectangle<float> { 0.5f, yTop, w, 1.0f });
        g.fillRect (juce::Rectangle<float> { 0.5f, yBottom - 1.0f, w, 1.0f });
    }

    // With the default range of -60..6 dB, a level of -27 dB fills half the track.
    const auto barHeight = levelToProportion (levelDb) * h;
    if (barHeight <= 0.0f)
        return;

    // The gradient runs vertically over the bar's own height, so the threshold colour shows only
    // at its top.
    g.setGradientFill (juce::ColourGradient (style.barColour, 0.5f, foot, topColour(), 0.5f, foot - barHeight, false));
    g.fillRoundedRectangle ({ 0.5f, foot - barHeight, w, barHeight }, style.cornerSize);
}
