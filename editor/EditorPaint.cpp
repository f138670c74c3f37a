/*
 * Paints the editor's artwork and its two status indicators. paint draws the background first,
 * then the indicators on top of it. The S-sound indicator reads the processor's current reduction
 * each time it is painted, so the timer's repaint of EditorLayout::deEssIndicatorArea is enough to
 * refresh it. Its halo, dot and label all fall inside that rectangle.
 */
#include "editor/TarwenEditor.h"

#include "editor/EditorColours.h"
#include "editor/LanguageChoice.h"
#include "processor/TarwenProcessor.h"

namespace
{
const juce::Colour deEssLabelOff { 0xff7c8694 };
const juce::Colour noiseLabel { 0x665a6472 };

// The text box is fixed at 120 x 20 from (x, y), and its last argument lets over-long text end in
// an ellipsis.
void drawIndicatorLabel (juce::Graphics& g, const juce::String& text, juce::Colour colour, float x, float y)
{
    g.setFont (HalvaneTheme::font (12.0f));
    g.setColour (colour);
    g.drawText (text, juce::Rectangle<float> (x, y, 120.0f, 20.0f), juce::Justification::centredLeft, true);
}
} // namespace

void TarwenEditor::paint (juce::Graphics& g)
{
    paintBackground (g);
    drawDeEssIndicator (g);
    drawNoiseIndicator (g);
}

void TarwenEditor::paintOverChildren (juce::Graphics&)
{
}

void TarwenEditor::drawDeEssIndicator (juce::Graphics& g)
{
    // This is read afresh at paint time, so it can differ from the deEssLit the timer last cached.
    const bool lit = deEssIndicatorLit (processor.deEssReductionDb.load (std::memory_order_relaxed));

    if (lit)
    {
        g.setColour (EditorColours::violet.withAlpha (static_cast<juce::uint8> (0x40)));
        g.fillEllipse (253.0f, 347.0f, 18.0f, 18.0f);
    }

    g.setColour (lit ? EditorColours::violet : EditorColours::indicatorDotOff);
    g.fillEllipse (257.0f, 351.0f, 10.0f, 10.0f);

    drawIndicatorLabel (g, localizedText ("サ行を抑え中", "Taming S sounds"),
                        lit ? EditorColours::violet : deEssLabelOff, 274.0f, 346.0f);
}

void TarwenEditor::drawNoiseIndicator (juce::Graphics& g)
{
    // The noise indicator has no lit state: it always draws the dark dot and the dim label.
    g.setColour (EditorColours::indicatorDotOff);
    g.fillEllipse (475.0f, 405.0f, 10.0f, 10.0f);

    drawIndicatorLabel (g, localizedText ("雑音を消し中", "Removing noise"), noiseLabel, 492.0f, 400.0f);
}
