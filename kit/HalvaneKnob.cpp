/*
 * Paints the knob and turns its value into text. geometryFor derives the face, arc, dot and text
 * box from the component size. paint uses that geometry to draw the face, the full track arc, an
 * accent arc from the start or from zero to the value, a dot at the value, an optional marker tick
 * and the value text. The text comes from a formatter when one is set; otherwise unitText picks a
 * rule by unit type, with the helpers here doing the rounding and signs.
 */
#include "kit/HalvaneKnob.h"

#include "kit/HalvaneTheme.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float halfPi = juce::MathConstants<float>::halfPi;

const juce::Colour faceColour { 0xff1e1e28 };
const juce::Colour rimColour { 0xf228283a };
const juce::Colour trackColour { 0xe628283a };
const juce::Colour textColour { 0xccffffff };

// Decimal text of an already rounded value (no "-0"); values beyond the
// 64-bit range keep the framework's double text.
juce::String integerText (double rounded)
{
    // The bound stays below the int64 limit, so the cast is defined; NaN fails the comparison and
    // takes the double text.
    if (std::abs (rounded) < 9.0e18)
        return juce::String (static_cast<juce::int64> (rounded));

    return juce::String (rounded);
}

juce::String roundedText (double v)
{
    return integerText (std::round (v));
}

juce::String withOneDecimal (double v)  { return juce::String (v, 1); }
juce::String withTwoDecimals (double v) { return juce::String (v, 2); }

juce::String percentText (double d, const char* positiveSign)
{
    const auto e = std::round (d);
    // The sign appears only when the rounded value is at least 1, so 0.4 gives "0%"; negative
    // values get their minus from integerText.
    return (e >= 1.0 ? juce::String (positiveSign) : juce::String()) + integerText (e) + "%";
}

int noteDivisionIndex (double v)
{
    const auto r = std::round (v);
    // The negated comparison sends NaN and negatives to index 0, and values above 8 go to 8, the
    // last label; for example 3.4 rounds to 3 and gives "1/4".
    if (! (r >= 0.0))
        return 0;

    return r > 8.0 ? 8 : static_cast<int> (r);
}

double clampedIntoRange (double value, double min, double max)
{
    // NaN fails the first test, and std::min then returns max.
    return value < min ? min : std::min (max, value);
}
} // namespace

HalvaneKnob::Geometry HalvaneKnob::geometryFor (float width, float height, float valueTextHeightBound) noexcept
{
    Geometry g {};
    // The face is inset by 3 px. For a 60×60 knob: radius 27, stroke limited to 2.5, arcRadius 27
    // - 3.5 - 1.25 = 22.25, dot limited to 5.
    g.radius = std::min (width, height) * 0.5f - 3.0f;
    g.strokeThickness = juce::jlimit (1.5f, 2.5f, g.radius * 0.11f);
    g.arcRadius = std::max (g.radius - 3.5f - g.strokeThickness * 0.5f, 4.0f);
    g.dotDiameter = juce::jlimit (3.0f, 5.0f, g.strokeThickness * 2.2f);

    const auto naturalTextHeight = g.radius * 0.62f;
    // The 10 px floor wins over the bound; for radius 27, the natural height 16.74 is cut to the
    // default bound of 13.
    g.textHeight = naturalTextHeight < 10.0f ? 10.0f : std::min (naturalTextHeight, valueTextHeightBound);

    // The text box is 1.75r wide and 0.95r high and centred; r = 27 gives 47×25.
    const auto textWidth = static_cast<int> (g.radius * 1.75f);
    const auto textHeight = static_cast<int> (g.radius * 0.95f);
    g.textArea = { static_cast<int> (width * 0.5f - static_cast<float> (textWidth) * 0.5f),
                   static_cast<int> (height * 0.5f - static_cast<float> (textHeight) * 0.5f),
                   textWidth,
                   textHeight };
    return g;
}

juce::String HalvaneKnob::unitText (int type, double v, double min, double max)
{
    switch (type)
    {
        case plain:
        {
            const auto r = std::round (v);
            // Values within 0.05 of an integer show as that integer: 2.97 gives "3", while 2.9
            // stays "2.9".
            return std::abs (v - r) < 0.05 ? integerText (r) : withOneDecimal (v);
        }
        case milliseconds: return roundedText (v) + " ms";
        case percent:      return roundedText (v) + " %";
        // Zero and negative values get no plus sign; negative ones keep their own minus.
        case decibels:     return (v > 0.0 ? "+" : "") + withOneDecimal (v) + " dB";
        case hertz:        return (v >= 10.0 ? roundedText (v) : withTwoDecimals (v)) + " Hz";
        case twoDecimals:  return withTwoDecimals (v);
        case noteDivision: return noteDivisionLabels[static_cast<size_t> (noteDivisionIndex (v))];
        case rangePercent:
        {
            const auto span = max - min;
            // Gives the position within the range; for example min 20, max 220 and v 70 give 25%.
            // A span of 1e-9 or less shows 0%.
            return percentText (span > 1e-9 ? (v - min) / span * 100.0 : 0.0, "");
        }
        case bipolarPercent:
        {
            auto d = 0.0;
            // The positive side scales by max and the negative side by |min|, so both ends reach
            // ±100%; min -50, max 100 and v -25 give -50%.
            if (v >= 0.0 && max > 1e-9)
                d = v / max * 100.0;
            else if (v < 0.0 && min < -1e-9)
                d = v / std::abs (min) * 100.0;
            return percentText (d, "+");
        }
        default: return withOneDecimal (v);
    }
}

HalvaneKnob::HalvaneKnob (int accent)
    : accentIndex (accent)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The sweep is 1.5π (270°); true makes dragging stop at the ends instead of wrapping.
    setRotaryParameters (pi * 1.25f, pi * 2.75f, true);
}

HalvaneKnob::~HalvaneKnob()
{
    // Closes any open inline editor without committing, which also removes the global mouse
    // listener that points at this knob.
    endTextEdit (false);
}

void HalvaneKnob::setValueFormatter (std::function<juce::String (double)> formatter)
{
    valueFormatter = std::move (formatter);
    repaint();
}

void HalvaneKnob::setValueTextHeight (float height)
{
    // NaN fails the comparison and gives 10.
    valueTextHeight = height >= 10.0f ? height : 10.0f;
    repaint();
}

juce::Colour HalvaneKnob::accentColour() const
{
    // An alpha of 0 marks customAccent as unset, so the theme colour for accentIndex is used.
    if (customAccent.getAlpha() != 0)
        return customAccent;

    return HalvaneTheme::accent (accentIndex);
}

juce::String HalvaneKnob::valueText() const
{
    const auto v = getValue();
    if (valueFormatter)
        return valueFormatter (v);

    return unitText (unitType, v, getMinimum(), getMaximum());
}

void HalvaneKnob::drawArc (juce::Graphics& g, juce::Point<float> centre, float radius,
                           float fromAngle, float toAngle, float thickness, juce::Colour colour) const
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void HalvaneKnob::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto geometry = geometryFor (w, h, valueTextHeight);
    if (! geometry.isDrawable())
        return;

    const auto r = geometry.radius;
    const auto t = geometry.strokeThickness;
    const auto arcRadius = geometry.arcRadius;
    const juce::Point<float> centre { w * 0.5f, h * 0.5f };

    const auto rotary = getRotaryParameters();
    const auto start = rotary.startAngleRadians;
    const auto span = rotary.endAngleRadians - start;
    const auto min = getMinimum();
    const auto max = getMaximum();
    const auto angleOf = [&] (double value)
    {
        // Values are clamped into the range first, so an out-of-range value or marker still lands
        // on the sweep.
        return start + static_cast<float> (valueToProportionOfLength (clampedIntoRange (value, min, max))) * span;
    };
    const auto valueAngle = angleOf (getValue());

    g.setColour (faceColour);
    g.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
    g.setColour (rimColour);
    g.drawEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r, 1.0f);

    drawArc (g, centre, arcRadius, start, rotary.endAngleRadians, t, trackColour);

    const auto accent = accentColour();
    // arcOrigin 2 always starts the accent arc at zero, and 0 starts it at zero only when the
    // range reaches below zero; other values start it at the sweep start.
    const bool arcFromZero = arcOrigin == 2 || (arcOrigin == 0 && min < 0.0);
    const auto origin = arcFromZero ? start + static_cast<float> (valueToProportionOfLength (0.0)) * span : start;
    // Ordering the two angles draws the same arc whether the value lies before or after the
    // origin.
    drawArc (g, centre, arcRadius, std::min (valueAngle, origin), std::max (valueAngle, origin), t, accent);

    const auto d = geometry.dotDiameter;
    // Rotary angles run clockwise from twelve o'clock, so subtracting halfPi turns them into
    // angles for cos and sin.
    const auto a = valueAngle - halfPi;
    // The dot is filled in the accent colour that drawArc left set.
    g.fillEllipse (centre.x + std::cos (a) * arcRadius - d / 2.0f, centre.y + std::sin (a) * arcRadius - d / 2.0f, d, d);

    if (markerEnabled)
    {
        const auto am = angleOf (markerValue) - halfPi;
        const auto pointAt = [&] (float q) { return centre + juce::Point<float> (std::cos (am) * q, std::sin (am) * q); };
        g.setColour ((markerColour.getAlpha() != 0 ? markerColour : accent).withAlpha (static_cast<juce::uint8> (140)));
        // The tick spans 1.1t on each side of the arc and is at least 1 px wide.
        g.drawLine ({ pointAt (arcRadius - 1.1f * t), pointAt (arcRadius + 1.1f * t) }, std::max (t * 0.6f, 1.0f));
    }

    g.setFont (HalvaneTheme::monoFontOrDefault (geometry.textHeight));
    g.setColour (textColour);
    // The text keeps to one line and may be squeezed horizontally down to 0.6 of its width.
    g.drawFittedText (valueText(), geometry.textArea, juce::Justification::centred, 1, 0.6f);
}
