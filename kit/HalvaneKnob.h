#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The kit's rotary knob: paints itself completely, turns by vertical drag and
// opens a small text field for typing a value on double-click.
class HalvaneKnob : public juce::Slider
{
public:
    // Rule for the value text when no formatter is set.
    enum UnitType
    {
        plain = 0,
        milliseconds = 1,
        percent = 2,
        decibels = 3,
        hertz = 4,
        twoDecimals = 5,
        noteDivision = 6,
        rangePercent = 7,
        bipolarPercent = 8
    };

    static constexpr std::array<const char*, 9> noteDivisionLabels {
        "1/1", "1/2", "1/4D", "1/4", "1/8D", "1/8", "1/8T", "1/16", "1/16T"
    };

    // Where the parts of a knob of a given size lie (in its own space).
    struct Geometry
    {
        float radius;           // r: the face's radius
        float strokeThickness;  // t
        float arcRadius;        // R
        float dotDiameter;
        float textHeight;
        juce::Rectangle<int> textArea;

        // False when the knob is too small to draw anything.
        bool isDrawable() const noexcept { return radius >= 5.0f; }
    };

    static Geometry geometryFor (float width, float height, float valueTextHeightBound) noexcept;

    // The value text of a unit type for a value v of the range [min, max].
    static juce::String unitText (int unitType, double v, double min, double max);

    explicit HalvaneKnob (int accentIndex);
    ~HalvaneKnob() override;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Gives the value text; an empty function brings the unit-type rule back.
    void setValueFormatter (std::function<juce::String (double)> formatter);

    // Upper bound of the value text's height; never below 10.
    void setValueTextHeight (float height);
    float getValueTextHeight() const noexcept { return valueTextHeight; }

    juce::Colour accentColour() const;
    juce::String valueText() const;

    // Closes an open inline edit; with commit the typed number becomes the value.
    void endTextEdit (bool commit);

private:
    // Commits the inline edit on any mouse-down outside its field.
    struct GlobalClickListener : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent&) override;

        HalvaneKnob* owner = nullptr;
        juce::TextEditor* editor = nullptr;
    };

    void drawArc (juce::Graphics&, juce::Point<float> centre, float radius,
                  float fromAngle, float toAngle, float thickness, juce::Colour) const;

    int accentIndex;
    int unitType = plain;
    juce::Colour customAccent;
    int arcOrigin = 0;
    float valueTextHeight = 13.0f;
    std::function<juce::String (double)> valueFormatter;
    bool markerEnabled = false;
    double markerValue = 0.0;
    juce::Colour markerColour;
    bool textEditing = false;
    juce::TextEditor* inlineEditor = nullptr;
    GlobalClickListener globalClickListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvaneKnob)
};
