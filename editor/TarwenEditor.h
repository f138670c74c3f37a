#pragma once

#include "kit/GradientMeter.h"
#include "kit/HalvaneKnob.h"
#include "kit/HalvaneTheme.h"
#include "kit/InfoBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TarwenProcessor;

// The plug-in's window: a fixed 720 x 440 view with the WARMTH and PRESENCE
// knobs tied to the parameters, the locked CONTROL, NOISE and AUTO controls,
// the output meter, the S-sound indicator and the hover hints.
class TarwenEditor : public juce::AudioProcessorEditor,
                     public juce::Timer
{
public:
    // The quick-setup button: only draws itself; this build keeps it locked.
    class AutoButton : public juce::Button
    {
    public:
        AutoButton();
        ~AutoButton() override;

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

        // Lights the LED while the button is enabled.
        bool active = false;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoButton)
    };

    explicit TarwenEditor (TarwenProcessor&);
    ~TarwenEditor() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // Chooses the hint for the pointer at a point (editor coordinates) over
    // the component an event happened on (may be null).
    void updateHoverHint (juce::Point<int> point, const juce::Component* eventComponent);

    // The hint of a key in the chosen language; empty for an unknown key.
    static juce::String hintText (const juce::String& key);
    static juce::String defaultHintText();
    static InfoBar::Providers makeInfoBarProviders();

    static juce::String versionText();
    static juce::String subtitleText();

private:
    // The S-sound indicator lights from 3 dB of reduction; NaN leaves it dark.
    static bool deEssIndicatorLit (float reductionDb) noexcept { return reductionDb >= 3.0f; }

    void paintBackground (juce::Graphics&);
    void drawDeEssIndicator (juce::Graphics&);
    static void drawNoiseIndicator (juce::Graphics&);

    static void drawPanel (juce::Graphics&, juce::Rectangle<int> area);
    static void drawWell (juce::Graphics&, juce::Rectangle<float> area, float cornerSize);
    static void drawShadowedText (juce::Graphics&, const juce::String& text, const juce::Font& font,
                                  juce::Colour colour, int x, int baselineY);
    static void drawSectionHeader (juce::Graphics&, juce::Rectangle<int> panel, const juce::String& title,
                                   const juce::String& subtitle, juce::Colour colour,
                                   const juce::Font& titleFont, const juce::Font& subtitleFont);
    static void drawKnobCaption (juce::Graphics&, juce::Rectangle<int> area, const juce::String& name,
                                 const juce::String& subtitle, juce::Colour colour, float alphaFactor);

    void setUpParameterKnob (HalvaneKnob& knob, const juce::String& parameterId,
                             std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment);
    void setUpLockedKnob (HalvaneKnob& knob, const juce::String& id);

    TarwenProcessor& processor;
    HalvaneTheme::FontLoader fontLoader;
    std::unique_ptr<juce::Drawable> icon;
    HalvaneKnob warmthKnob { HalvaneTheme::Accent::violet };
    HalvaneKnob presenceKnob { HalvaneTheme::Accent::violet };
    HalvaneKnob controlKnob { HalvaneTheme::Accent::steel };
    HalvaneKnob noiseKnob { HalvaneTheme::Accent::steel };
    AutoButton autoButton;
    juce::Label autoStatusLabel;
    GradientMeter outputMeter;
    InfoBar infoBar { makeInfoBarProviders() };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> warmthAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> presenceAttachment;
    bool deEssLit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarwenEditor)
};
