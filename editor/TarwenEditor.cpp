/*
 * Builds the plug-in window's children, ties two knobs to parameters and polls the processor on a
 * timer. The constructor sets up every child and then sizes the window. The timer reads the
 * processor's level and S-sound reduction about thirty times a second. It feeds the level to the
 * meter and repaints the indicator rectangle only when its lit state flips.
 */
#include "editor/TarwenEditor.h"

#include "editor/EditorLayout.h"
#include "processor/TarwenProcessor.h"

#include <BinaryData.h>

namespace
{
// 33 ms gives about 30 updates per second.
constexpr int timerIntervalMs = 33;

// Whole numbers without a unit: 40 reads "40".
juce::String integerText (double value)
{
    return juce::String (juce::roundToInt (value));
}

// The locked knobs show no value.
juce::String noText (double)
{
    return {};
}

GradientMeter::Style outputMeterStyle()
{
    GradientMeter::Style style;
    // The meter spans -60 to 0 dB, and its colour changes at -15, -9 and -3 dB.
    style.minDb = -60.0f;
    style.maxDb = 0.0f;
    style.yellowDb = -15.0f;
    style.orangeDb = -9.0f;
    style.redDb = -3.0f;
    style.barColour = juce::Colour (0xff378add);
    style.barTopColour = juce::Colour (0xffa78bfa);
    style.backgroundColour = juce::Colour (0xff13181f);
    style.trackColour = juce::Colour (0xff06090c);
    return style;
}
} // namespace

TarwenEditor::TarwenEditor (TarwenProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p)
{
    // This is null when the embedded data cannot be parsed.
    icon = juce::Drawable::createFromImageData (BinaryData::tarwen_icon_svg, BinaryData::tarwen_icon_svgSize);

    setUpParameterKnob (warmthKnob, "warmth", warmthAttachment);
    setUpParameterKnob (presenceKnob, "presence", presenceAttachment);
    setUpLockedKnob (controlKnob, "control");
    setUpLockedKnob (noiseKnob, "noise");

    autoButton.setComponentID ("autoButton");
    autoButton.setEnabled (false);
    // Because the button takes no clicks, mouse events over it land on the editor itself, and its
    // hover hint comes from the AUTO area in HoverHints rather than from its component ID.
    autoButton.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (autoButton);

    autoStatusLabel.setComponentID ("autoStatus");
    addChildComponent (autoStatusLabel);
    autoStatusLabel.setVisible (false);

    outputMeter.setStyle (outputMeterStyle());
    outputMeter.setTargetBand (-21.0f, -15.0f);
    outputMeter.setComponentID ("meterOut");
    addAndMakeVisible (outputMeter);

    infoBar.setComponentID ("infoBar");
    infoBar.setFont (HalvaneTheme::font (13.5f));
    addAndMakeVisible (infoBar);

    // The hover hints need every move over the window, children included.
    addMouseListener (this, true);

    setSize (EditorLayout::width, EditorLayout::height);
    setResizable (false, false);

    // Calling the callback once now shows the meter and caches deEssLit before the first tick.
    timerCallback();
    startTimer (timerIntervalMs);
}

TarwenEditor::~TarwenEditor()
{
    // Stopping the timer first means no callback can reach the children while the editor is being
    // torn down.
    stopTimer();
    removeMouseListener (this);
}

void TarwenEditor::setUpParameterKnob (HalvaneKnob& knob, const juce::String& parameterId,
                                       std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment)
{
    knob.setName (parameterId);
    knob.setComponentID (parameterId);
    knob.setValueTextHeight (32.0f);
    knob.setValueFormatter (integerText);
    addAndMakeVisible (knob);
    // The attachment finds the parameter by the same ID used for the component ID. The attachment
    // members are declared after the knobs, so they are destroyed before the knobs they point to.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, parameterId, knob);
}

void TarwenEditor::setUpLockedKnob (HalvaneKnob& knob, const juce::String& id)
{
    knob.setName (id);
    knob.setComponentID (id);
    knob.setValueTextHeight (16.0f);
    knob.setEnabled (false);
    // Like the AUTO button, a locked knob passes the pointer through to the editor, and its hint
    // comes from the panel area it lies in.
    knob.setInterceptsMouseClicks (false, false);
    knob.setRange (0.0, 100.0, 0.0);
    // The value is set without notification, so no listener hears it.
    knob.setValue (0.0, juce::dontSendNotification);
    knob.setValueFormatter (noText);
    addAndMakeVisible (knob);
}

void TarwenEditor::resized()
{
    warmthKnob.setBounds (EditorLayout::warmthKnob);
    presenceKnob.setBounds (EditorLayout::presenceKnob);
    controlKnob.setBounds (EditorLayout::controlKnob);
    noiseKnob.setBounds (EditorLayout::noiseKnob);
    outputMeter.setBounds (EditorLayout::outputMeter);
    infoBar.setBounds (EditorLayout::infoBar);
    autoButton.setBounds (EditorLayout::autoButton);
    autoStatusLabel.setBounds (EditorLayout::autoStatusLabel);
}

void TarwenEditor::timerCallback()
{
    // A relaxed load is enough here, because only the latest value is used and no other data is
    // ordered against it.
    outputMeter.setLevel (processor.outputLevelDb.load (std::memory_order_relaxed));

    const bool lit = deEssIndicatorLit (processor.deEssReductionDb.load (std::memory_order_relaxed));

    // Comparing against the cached state keeps the repaint to real changes and to the indicator's
    // own rectangle.
    if (lit != deEssLit)
    {
        deEssLit = lit;
        repaint (EditorLayout::deEssIndicatorArea);
    }
}
