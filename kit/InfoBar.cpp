/*
 * Chooses and paints the one-line hint text of InfoBar. setKey stores the key and recomputes the
 * text through refreshText, which takes, in order: the status provider when not in hint mode, then
 * a non-empty override, then the key's non-empty hint, then the default provider. paint draws the
 * dot and that text, running refreshText first when the text is empty. Providers are called only
 * from refreshText, so text that changes elsewhere appears only after setKey, or after a caller's
 * refreshText followed by repaint.
 */
#include "kit/InfoBar.h"

#include "kit/JuceCompat.h"

namespace
{
const juce::Colour dotColour { 0xffc5f536 };
const juce::Colour textGrey { 0xff8a8888 };
} // namespace

InfoBar::InfoBar (Providers textProviders)
    : providers (std::move (textProviders)),
      font (juce::FontOptions (11.5f))
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

InfoBar::~InfoBar() = default;

void InfoBar::setKey (const juce::String& newKey)
{
    // An unchanged key calls no provider and causes no repaint.
    if (newKey == key)
        return;

    key = newKey;
    refreshText();
    repaint();
}

void InfoBar::setFont (const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

juce::String InfoBar::call (const std::function<juce::String()>& provider)
{
    return provider ? provider() : juce::String();
}

void InfoBar::refreshText()
{
    if (! hintMode)
    {
        displayedText = call (providers.statusText);
        return;
    }

    if (overrideText.isNotEmpty())
    {
        displayedText = overrideText;
        return;
    }

    if (key.isNotEmpty() && providers.hintForKey)
    {
        if (auto hint = providers.hintForKey (key); hint.isNotEmpty())
        {
            displayedText = std::move (hint);
            return;
        }
    }

    displayedText = call (providers.defaultText);
}

juce::Rectangle<int> InfoBar::textAreaFor (juce::Rectangle<int> localBounds)
{
    auto area = localBounds.toFloat();
    // Insets 14 on each side and 4 top and bottom, then trims 18 on the left for the dot; e.g. 200
    // by 30 gives x 32, y 4, width 154, height 22.
    area = { area.getX() + 14.0f, area.getY() + 4.0f,
             std::max (area.getWidth() - 28.0f, 0.0f), std::max (area.getHeight() - 8.0f, 0.0f) };
    return area.withTrimmedLeft (18.0f).toNearestInt();
}

void InfoBar::paint (juce::Graphics& g)
{
    if (displayedText.isEmpty())
        refreshText();

    // In hint mode the dot takes dotColour and the text full textGrey; otherwise both use the grey
    // faded to 55% and 65% alpha.
    g.setColour (hintMode ? dotColour : textGrey.withMultipliedAlpha (0.55f));
    g.fillEllipse (11.0f, static_cast<float> (getHeight()) * 0.5f - 3.0f, 6.0f, 6.0f);

    g.setColour (hintMode ? textGrey : textGrey.withMultipliedAlpha (0.65f));
    g.setFont (font);
    g.drawFittedText (displayedText, textAreaFor (getLocalBounds()), juce::Justification::centredLeft, 4);
}
