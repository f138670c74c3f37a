#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Vertical level meter: a bar rising in proportion to a level in dB, its top
// colour turning yellow, orange and red past three thresholds, over an
// optional target band.
class GradientMeter : public juce::Component
{
public:
    struct Style
    {
        float minDb = -60.0f;
        float maxDb = 6.0f;
        float yellowDb = -12.0f;
        float orangeDb = -6.0f;
        float redDb = 0.0f;
        juce::Colour barColour { 0xff378add };
        juce::Colour barTopColour { 0x00000000 }; // transparent: barColour is used
        juce::Colour backgroundColour { 0xff10161e };
        juce::Colour trackColour { 0xff18181c };
        juce::Colour bandColour { 0xffa78bfa };
        float cornerSize = 2.0f;
        bool opaque = true;
    };

    GradientMeter();
    ~GradientMeter() override;

    void setStyle (const Style& newStyle);

    // Shows the band between two levels given in either order.
    void setTargetBand (float a, float b);

    // Repaints only when the level moved by 0.05 dB or more; a non-finite
    // level shows as minDb - 1 (an empty bar).
    void setLevel (float db);

    // Position of a level along the track, 0 at minDb and 1 at maxDb.
    float levelToProportion (float db) const;

    void paint (juce::Graphics&) override;

private:
    juce::Colour topColour() const;

    Style style;
    float levelDb = -120.0f;
    bool showTargetBand = false;
    float targetLowDb = 0.0f;
    float targetHighDb = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GradientMeter)
};
