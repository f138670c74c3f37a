/*
 * Paints the auto button: a rounded gradient body with a dark outline, a round indicator and a
 * bold label with a smaller subtitle after it on the same line. The lit look (violet indicator
 * with a halo, bright subtitle) needs both isEnabled() and active. A disabled button keeps its
 * base body colours and draws both texts in steel.
 */
#include "editor/TarwenEditor.h"

#include "editor/EditorColours.h"
#include "editor/LanguageChoice.h"
#include "kit/JuceCompat.h"

namespace
{
struct BodyColours
{
    juce::Colour top, bottom;
};

const BodyColours bodyOn { juce::Colour (0xff352d4a), juce::Colour (0xff1f1a2c) };
const BodyColours bodyOff { juce::Colour (0xff2a313a), juce::Colour (0xff181d23) };
const juce::Colour ledOff { 0xff1b2026 };
const juce::Colour subtitleOn { 0xfff0f0f0 };
const juce::Colour subtitleEnabled { 0xff99a1ac };

// Pressed or hovered looks; a disabled button never changes colour.
BodyColours bodyColoursFor (bool on, bool enabled, bool highlighted, bool down)
{
    // Pressing wins over hovering: a pressed button darkens by 0.15 even while the pointer is over
    // it, and only an unpressed one brightens by 0.08.
    auto colours = on ? bodyOn : bodyOff;

    if (enabled && down)
        return { colours.top.darker (0.15f), colours.bottom.darker (0.15f) };

    if (enabled && highlighted)
        return { colours.top.brighter (0.08f), colours.bottom.brighter (0.08f) };

    return colours;
}
} // namespace

TarwenEditor::AutoButton::AutoButton()
    : juce::Button ("auto")
{
}

TarwenEditor::AutoButton::~AutoButton() = default;

void TarwenEditor::AutoButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                            bool shouldDrawButtonAsDown)
{
    // One pixel less, with the body drawn from 0.5, puts the 1-pixel outline on pixel centres
    // inside the bounds; jmax keeps an empty button from getting a negative size.
    const auto W = juce::jmax (static_cast<float> (getWidth() - 1), 0.0f);
    const auto H = juce::jmax (static_cast<float> (getHeight() - 1), 0.0f);
    const bool enabled = isEnabled();
    // Active alone does not light the button; it must also be enabled.
    const bool on = enabled && active;

    const auto body = bodyColoursFor (on, enabled, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    const juce::Rectangle<float> bodyArea { 0.5f, 0.5f, W, H };
    g.setGradientFill (juce::ColourGradient (body.top, 0.0f, 0.5f, body.bottom, 0.0f, H + 0.5f, false));
    g.fillRoundedRectangle (bodyArea, 4.0f);
    g.setColour (EditorColours::darkOutline);
    g.drawRoundedRectangle (bodyArea, 4.0f, 1.0f);

    // The halo and the indicator share one centre: 5.5 + 9 and 9.5 + 5 both give x = 14.5, at half
    // the height.
    const float cy = H * 0.5f + 0.5f;
    if (on)
    {
        g.setColour (EditorColours::violet.withAlpha (static_cast<juce::uint8> (0x40)));
        g.fillEllipse (5.5f, cy - 9.0f, 18.0f, 18.0f);
        g.setColour (EditorColours::violet);
    }
    else
    {
        g.setColour (ledOff);
    }
    g.fillEllipse (9.5f, cy - 5.0f, 10.0f, 10.0f);

    const auto labelFont = HalvaneTheme::monoBoldFont (13.0f);
    const auto subtitleFont = HalvaneTheme::font (12.0f);
    const juce::String label ("AUTO");
    // The label box is the label plus one space wide, so the subtitle starts one space after it,
    // right of the indicator at x 28.5.
    const float labelWidth = JuceCompat::GlyphArrangement::getStringWidth (labelFont, label);
    const float spaceWidth = JuceCompat::GlyphArrangement::getStringWidth (labelFont, " ");

    g.setFont (labelFont);
    g.setColour (enabled ? EditorColours::violet : EditorColours::steel);
    g.drawText (label, juce::Rectangle<float> (28.5f, 0.5f, labelWidth + spaceWidth, H),
                juce::Justification::centredLeft, false);

    const float subtitleX = 28.5f + labelWidth + spaceWidth;
    g.setFont (subtitleFont);
    g.setColour (on ? subtitleOn : (enabled ? subtitleEnabled : EditorColours::steel));
    // The subtitle box runs from there to the right edge (W + 0.5); text that does not fit is not
    // shrunk, because the last argument is false.
    g.drawText (localizedText ("おまかせ", "Quick setup"),
                juce::Rectangle<float> (subtitleX, 0.5f, W + 0.5f - subtitleX, H),
                juce::Justification::centredLeft, false);
}
