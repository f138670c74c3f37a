/*
 * Paints the editor's fixed backdrop from the back forward: a vertical gradient, faint scan lines,
 * dark side rails, the header strip, the three panels, wells for the info bar and output meter,
 * then headers, knob captions, the meter label and the two PRO tags. Each call paints over what
 * came before, so moving a call changes what covers what. Panels, wells and captions take their
 * rectangles from EditorLayout, while the header strip and the OUT title use fixed pixel
 * positions. The member painters are shared building blocks: drawSectionHeader draws its title and
 * subtitle through drawShadowedText.
 */
#include "editor/TarwenEditor.h"

#include "editor/EditorColours.h"
#include "editor/EditorLayout.h"
#include "editor/LanguageChoice.h"
#include "kit/JuceCompat.h"

namespace
{
const juce::Colour backgroundTop { 0xff232a33 };
const juce::Colour backgroundBottom { 0xff151a20 };
const juce::Colour rail { 0xff10151b };
const juce::Colour brandBlue { 0xff378add };
const juce::Colour versionGrey { 0xff9d9ba3 };
const juce::Colour boxFill { 0xff0b0f13 };
const juce::Colour boxOutline { 0xff2a323c };
const juce::Colour boxText { 0xff5d6570 };
const juce::Colour panelTop { 0xff0f1419 };
const juce::Colour panelBottom { 0xff171d24 };
const juce::Colour wellFill { 0xff06090c };
const juce::Colour wellOutline { 0xff2d353f };
const juce::Colour headerSubtitleGrey { 0xff8a8890 };

constexpr int railWidth = 6;

// Outlines one pixel wide sit on the rectangle inset by half a pixel.
juce::Rectangle<float> outlineBox (juce::Rectangle<float> area)
{
    // A 100 x 20 box at (0, 0) becomes (0.5, 0.5, 99, 19), so a 1-pixel stroke covers columns 0 to
    // 99 exactly; jmax keeps boxes under a pixel from going negative.
    return { area.getX() + 0.5f, area.getY() + 0.5f,
             juce::jmax (area.getWidth() - 1.0f, 0.0f), juce::jmax (area.getHeight() - 1.0f, 0.0f) };
}

void paintScanLines (juce::Graphics& g, float w, float h)
{
    // A fractional height loses its last partial row.
    const auto rows = static_cast<int> (h);

    // Only every second row is lit.
    for (int y = 0; y < rows; y += 2)
    {
        // The alpha steps through seven levels from 0.012 to 0.036 in a fixed, uneven order: rows
        // 0, 2 and 4 give 0.012, 0.028 and 0.016, the same at every repaint.
        const float alpha = static_cast<float> ((y * 37) % 7) * 0.004f + 0.012f;
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.fillRect (0.0f, static_cast<float> (y), w, 1.0f);
    }
}

void paintRails (juce::Graphics& g, float w, float h)
{
    const auto railW = static_cast<float> (railWidth);
    g.setColour (rail);
    g.fillRect (0.0f, 0.0f, railW, h);
    g.fillRect (w - railW, 0.0f, railW, h);

    // Both highlights lie on the rails' inner edges: the left rail's last column and the right
    // rail's first.
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x0d)));
    g.fillRect (railW - 1.0f, 0.0f, 1.0f, h);
    g.fillRect (w - railW, 0.0f, 1.0f, h);
}

void paintHeaderStrip (juce::Graphics& g, const juce::Drawable* icon)
{
    // Without an icon the strip is drawn all the same.
    if (icon != nullptr)
        icon->drawWithin (g, { 12.0f, 2.0f, 40.0f, 40.0f }, juce::RectanglePlacement::centred, 1.0f);

    g.setFont (HalvaneTheme::monoFont (12.0f));
    g.setColour (brandBlue);
    g.drawText ("HALVANE", juce::Rectangle<float> (60.0f, 4.0f, 192.0f, 14.0f), juce::Justification::centredLeft, true);

    g.setFont (HalvaneTheme::boldFont (20.0f));
    g.setColour (EditorColours::titleWhite);
    // Placed by its baseline at y 38, not by a box.
    g.drawSingleLineText ("TARWEN", 60, 38, juce::Justification::left);

    g.setFont (HalvaneTheme::monoFont (12.0f));
    g.setColour (versionGrey);
    g.drawText (TarwenEditor::versionText(), juce::Rectangle<float> (172.0f, 4.0f, 64.0f, 14.0f),
                juce::Justification::centredLeft, true);

    const juce::Rectangle<float> box { 476.0f, 10.0f, 232.0f, 24.0f };
    g.setColour (boxFill);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (boxOutline);
    // The fill uses the full box and the outline the inset one, so the stroke stays inside the
    // fill.
    g.drawRoundedRectangle (outlineBox (box), 3.0f, 1.0f);

    g.setFont (HalvaneTheme::monoFont (12.0f).withExtraKerningFactor (0.3f));
    g.setColour (boxText);
    g.drawText (TarwenEditor::subtitleText(), box, juce::Justification::centred, false);
}

void paintProTag (juce::Graphics& g, juce::Rectangle<int> tag)
{
    const auto area = tag.toFloat();
    // The text is centred on the full area while the outline sits on the inset box.
    const auto box = outlineBox (area);

    g.setColour (EditorColours::violet.withAlpha (static_cast<juce::uint8> (0x26)));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (EditorColours::violet);
    g.drawRoundedRectangle (box, 3.0f, 1.5f);

    g.setFont (HalvaneTheme::monoBoldFont (12.0f));
    g.drawText ("PRO", area, juce::Justification::centred, true);
}
} // namespace

juce::String TarwenEditor::versionText()
{
    return juce::String ("v") + JucePlugin_VersionString;
}

juce::String TarwenEditor::subtitleText()
{
    // fromUTF8 makes the escaped bytes read as one UTF-8 character instead of separate bytes.
    return juce::String::fromUTF8 ("VOICE \xc2\xb7 CHANNEL \xc2\xb7 TW-1");
}

void TarwenEditor::paintBackground (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setGradientFill (juce::ColourGradient (backgroundTop, 0.0f, 0.0f, backgroundBottom, 0.0f, h, false));
    // The gradient runs over the full height, so the editor's size decides where each shade falls.
    g.fillAll();

    paintScanLines (g, w, h);
    paintRails (g, w, h);
    paintHeaderStrip (g, icon.get());

    drawPanel (g, EditorLayout::voicePanel);
    drawPanel (g, EditorLayout::cleanPanel);
    drawPanel (g, EditorLayout::outPanel);

    drawWell (g, EditorLayout::infoBar.toFloat(), 4.0f);
    // Expanding the meter by 3 gives its well a 3-pixel margin on every side.
    drawWell (g, EditorLayout::outputMeter.expanded (3).toFloat(), 4.0f);

    const auto headerTitleFont = HalvaneTheme::monoBoldFont (15.0f).withExtraKerningFactor (0.18f);
    const auto headerSubtitleFont = HalvaneTheme::font (14.0f);
    drawSectionHeader (g, EditorLayout::voicePanel, "VOICE", localizedText ("声を作る", "Shape your voice"),
                       EditorColours::violet, headerTitleFont, headerSubtitleFont);
    // The reduced alpha of the CLEAN colour also dims its subtitle, because drawSectionHeader
    // carries that alpha over.
    drawSectionHeader (g, EditorLayout::cleanPanel, "CLEAN", localizedText ("整える", "Clean up"),
                       EditorColours::cyan.withAlpha (static_cast<juce::uint8> (0x66)),
                       headerTitleFont, headerSubtitleFont);

    g.setFont (HalvaneTheme::monoBoldFont (15.0f));
    g.setColour (EditorColours::titleWhite);
    g.drawText ("OUT", juce::Rectangle<float> (624.0f, 100.0f, 84.0f, 16.0f), juce::Justification::centred, false);

    drawKnobCaption (g, EditorLayout::warmthCaption, "WARMTH", localizedText ("声の太さ", "Fuller voice"),
                     EditorColours::violet, 1.0f);
    drawKnobCaption (g, EditorLayout::presenceCaption, "PRESENCE", localizedText ("抜けの良さ", "Cuts through"),
                     EditorColours::violet, 1.0f);
    // The two cleaning captions are drawn at 40 % of their colours' alpha.
    drawKnobCaption (g, EditorLayout::controlCaption, "CONTROL", localizedText ("音量を揃える", "Evens out level"),
                     EditorColours::cyan, 0.4f);
    drawKnobCaption (g, EditorLayout::noiseCaption, "NOISE", localizedText ("雑音を消す", "Removes noise"),
                     EditorColours::cyan, 0.4f);

    g.setFont (HalvaneTheme::font (12.0f));
    g.setColour (EditorColours::captionGrey);
    g.drawText (localizedText ("声の大きさ", "Voice level"), EditorLayout::meterLabel.toFloat(),
                juce::Justification::centred, true);

    // Drawn last so the tags sit above the panels.
    paintProTag (g, EditorLayout::cleanProTag);
    paintProTag (g, EditorLayout::autoProTag);
}

void TarwenEditor::drawPanel (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto box = area.toFloat();

    g.setGradientFill (juce::ColourGradient (panelTop, 0.0f, box.getY(), panelBottom, 0.0f, box.getBottom(), false));
    g.fillRoundedRectangle (box, 6.0f);

    g.setColour (EditorColours::darkOutline);
    g.drawRoundedRectangle (outlineBox (box), 6.0f, 1.0f);

    // A faint light line on the second row below the panel.
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x0f)));
    // Inset 6 pixels at each end, the panel's corner radius, so the line stops where the corners
    // begin.
    g.fillRect (box.getX() + 6.0f, box.getBottom() + 1.0f, box.getWidth() - 12.0f, 1.0f);
}

void TarwenEditor::drawWell (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    g.setColour (wellFill);
    g.fillRoundedRectangle (area, cornerSize);

    g.setColour (wellOutline);
    g.drawRoundedRectangle (outlineBox (area), cornerSize, 1.0f);

    // Inner shadow along the top edge.
    g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x80)));
    // The shadow row lies one pixel inside the top edge and stops one corner radius short of each
    // end, clear of the rounded corners.
    g.fillRect (area.getX() + cornerSize, area.getY() + 1.0f, area.getWidth() - 2.0f * cornerSize, 1.0f);
}

void TarwenEditor::drawShadowedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                     juce::Colour colour, int x, int baselineY)
{
    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x99)));
    // The dark copy goes first, one pixel lower, so the coloured text covers all but its lower
    // edge.
    g.drawSingleLineText (text, x, baselineY + 1, juce::Justification::left);
    g.setColour (colour);
    g.drawSingleLineText (text, x, baselineY, juce::Justification::left);
}

void TarwenEditor::drawSectionHeader (juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& title,
                                      const juce::String& subtitle, juce::Colour colour,
                                      const juce::Font& titleFont, const juce::Font& subtitleFont)
{
    // Title and subtitle share a baseline 24 pixels below the panel's top.
    const int baselineY = panel.getY() + 24;
    drawShadowedText (g, title, titleFont, colour, panel.getX() + 16, baselineY);

    const float titleWidth = JuceCompat::GlyphArrangement::getStringWidth (titleFont, title);
    // Only the alpha of the given colour carries over to the subtitle; its hue is always the
    // header grey.
    const auto subtitleColour = headerSubtitleGrey.withAlpha (colour.getFloatAlpha());
    // Starting at 24 rather than 16 leaves an 8-pixel gap after the title.
    drawShadowedText (g, subtitle, subtitleFont, subtitleColour,
                      panel.getX() + 24 + juce::roundToInt (titleWidth), baselineY);
}

void TarwenEditor::drawKnobCaption (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& name,
                                    const juce::String& subtitle, juce::Colour colour, float alphaFactor)
{
    // removeFromTop takes the upper half and leaves the rest in area, so with an odd height of 31
    // the name gets 15 rows and the subtitle 16.
    const auto nameArea = area.removeFromTop (area.getHeight() / 2);

    g.setFont (HalvaneTheme::monoBoldFont (13.0f));
    g.setColour (colour.withMultipliedAlpha (alphaFactor));
    g.drawText (name, nameArea.toFloat(), juce::Justification::centred, true);

    g.setFont (HalvaneTheme::font (12.0f));
    g.setColour (EditorColours::captionGrey.withMultipliedAlpha (alphaFactor));
    g.drawText (subtitle, area.toFloat(), juce::Justification::centred, true);
}
