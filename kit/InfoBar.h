#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// One-line hint strip: a dot and a text chosen from its owner's providers by
// the current hint key. Paints no background and ignores the mouse.
class InfoBar : public juce::Component
{
public:
    // Any of them may be empty; an empty one counts as returning "".
    struct Providers
    {
        std::function<juce::String (const juce::String&)> hintForKey;
        std::function<juce::String()> defaultText;
        std::function<juce::String()> statusText;
    };

    explicit InfoBar (Providers textProviders);
    ~InfoBar() override;

    void setKey (const juce::String& newKey);
    void setFont (const juce::Font& newFont);

    // Recomputes the text shown; does not repaint.
    void refreshText();

    void paint (juce::Graphics&) override;

    // Where the text goes inside local bounds (0, 0, width, height).
    static juce::Rectangle<int> textAreaFor (juce::Rectangle<int> localBounds);

    const juce::String& getDisplayedText() const noexcept { return displayedText; }

private:
    static juce::String call (const std::function<juce::String()>& provider);

    Providers providers;
    juce::String key;
    juce::String overrideText;
    juce::String displayedText;
    bool hintMode = true;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoBar)
};
