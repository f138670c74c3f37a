/*
 * Opens the real editor through OpenEditor and checks its fixed layout, its children's order and
 * bounds, the two-way link between knobs and parameters, the locked controls, and that reopening
 * keeps the values. EditorInput puts the editor on the desktop and drives mouse, wheel, keys and
 * typed text far past the ends of the 0..100 range; after each input the parameters must still lie
 * in range and be whole numbers.
 */
#include "kit/GradientMeter.h"
#include "kit/HalvaneKnob.h"
#include "kit/InfoBar.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
class EditorControls : public ::testing::Test
{
protected:
    // Finds the child by its component ID; the test fails there if it is missing or of another
    // type.
    HalvaneKnob& knob (const char* id) const { return open.child<HalvaneKnob> (id); }

    // Takes a plain value on the parameter's scale, turns it into the normalised one and notifies
    // the host, as host automation would.
    void setParameter (const char* id, float value)
    {
        auto* parameter = open.processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    OpenEditor open;
};
} // namespace

TEST_F (EditorControls, FixedSizeWindow)
{
    EXPECT_EQ (open.editor->getWidth(), 720);
    EXPECT_EQ (open.editor->getHeight(), 440);
    EXPECT_FALSE (open.editor->isResizable());

    // The bounds stay where the editor first laid them out, even after a larger size.
    open.editor->setSize (900, 600); // a host that tries anyway: the children stay in place
    EXPECT_EQ (knob ("warmth").getBounds(), juce::Rectangle<int> (42, 136, 150, 150));
}

TEST_F (EditorControls, ChildrenInOrderWithTheirIdsNamesAndBounds)
{
    struct Child
    {
        const char* id;
        const char* name;
        juce::Rectangle<int> bounds;
        bool visible;
    };

    // Listed in child order, so a reordered or extra child also fails.
    const Child expected[] {
        { "warmth", "warmth", { 42, 136, 150, 150 }, true },
        { "presence", "presence", { 226, 136, 150, 150 }, true },
        { "control", "control", { 464, 120, 100, 100 }, true },
        { "noise", "noise", { 464, 266, 100, 100 }, true },
        { "autoButton", "auto", { 36, 388, 150, 30 }, true },
        { "autoStatus", "", { 200, 390, 190, 26 }, false },
        { "meterOut", "", { 642, 124, 48, 272 }, true },
        { "infoBar", "", { 8, 48, 704, 30 }, true },
    };

    // Asserted first, so the loop never reads past the children that exist.
    ASSERT_EQ (open.editor->getNumChildComponents(), 8);
    for (int i = 0; i < 8; ++i)
    {
        const auto* child = open.editor->getChildComponent (i);
        EXPECT_EQ (child->getComponentID(), expected[i].id);
        EXPECT_EQ (child->getName(), expected[i].name) << expected[i].id;
        EXPECT_EQ (child->getBounds(), expected[i].bounds) << expected[i].id;
        EXPECT_EQ (child->isVisible(), expected[i].visible) << expected[i].id;
    }
    EXPECT_EQ (open.child<juce::Label> ("autoStatus").getText(), "");
}

TEST_F (EditorControls, ParameterKnobsFollowTheirParametersAndShowWholeNumbers)
{
    // The parameters start at 40.
    EXPECT_EQ (knob ("warmth").getValue(), 40.0);
    EXPECT_EQ (knob ("warmth").valueText(), "40");
    EXPECT_EQ (knob ("presence").getRange(), juce::Range<double> (0.0, 100.0));
    // An interval of 1 is what keeps the knob on whole numbers.
    EXPECT_EQ (knob ("presence").getInterval(), 1.0);

    setParameter ("warmth", 73.0f);
    setParameter ("presence", 5.0f);
    EXPECT_EQ (knob ("warmth").getValue(), 73.0);
    EXPECT_EQ (knob ("warmth").valueText(), "73");
    EXPECT_EQ (knob ("presence").valueText(), "5");

    // Synchronous notification makes the parameter change before the next line reads it.
    knob ("presence").setValue (64.0, juce::sendNotificationSync);
    EXPECT_EQ (open.parameterValue ("presence"), 64.0f);
}

TEST_F (EditorControls, LockedControlsStayAtZeroAndShowNothing)
{
    for (const char* id : { "control", "noise" })
    {
        SCOPED_TRACE (id);
        EXPECT_FALSE (knob (id).isEnabled());
        EXPECT_EQ (knob (id).getValue(), 0.0);
        EXPECT_EQ (knob (id).getRange(), juce::Range<double> (0.0, 100.0));
        EXPECT_EQ (knob (id).valueText(), "");
        EXPECT_EQ (knob (id).accentColour(), juce::Colour (0xff4a6070));
        // Both start true, so only a getter that clears both passes.
        bool interceptsSelf = true, interceptsChildren = true;
        knob (id).getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
        EXPECT_FALSE (interceptsSelf || interceptsChildren);
    }
    EXPECT_EQ (knob ("warmth").accentColour(), juce::Colour (0xffa78bfa));

    auto& button = open.child<juce::Button> ("autoButton");
    EXPECT_FALSE (button.isEnabled());
    bool interceptsSelf = true, interceptsChildren = true;
    button.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf || interceptsChildren);
}

TEST_F (EditorControls, ReopeningLeavesTheParametersAsTheyWere)
{
    setParameter ("warmth", 12.0f);
    // The processor is told first, as the OpenEditor destructor does, and only then is the old
    // editor replaced.
    open.processor.editorBeingDeleted (open.editor.get());
    open.editor.reset (dynamic_cast<TarwenEditor*> (open.processor.createEditorIfNeeded()));

    EXPECT_EQ (open.parameterValue ("warmth"), 12.0f);
    // Presence was never touched, so it must still be at its default.
    EXPECT_EQ (open.parameterValue ("presence"), 40.0f);
    EXPECT_EQ (knob ("warmth").getValue(), 12.0);
}

namespace
{
// Mouse and keyboard on the real window, trying to push the parameters past their ends.
class EditorInput : public EditorControls
{
protected:
    // Pending messages run first so asynchronous updates land; each value must be within 0..100
    // and whole.
    void expectParametersInRange()
    {
        runPendingMessages();
        for (const char* id : { "warmth", "presence" })
        {
            const auto value = open.parameterValue (id);
            EXPECT_TRUE (value >= 0.0f && value <= 100.0f) << id << " = " << value;
            EXPECT_EQ (value, std::round (value)) << id;
        }
    }

    // Types a text into the inline field of a knob and presses Return.
    void typeIntoKnob (juce::Point<float> knobCentre, const juce::String& text)
    {
        // A failed ASSERT here only leaves the helper; the calling test goes on to its next check.
        window.doubleClick (knobCentre);
        auto* field = dynamic_cast<juce::TextEditor*> (open.editor->getComponentAt (knobCentre.roundToInt()));
        ASSERT_NE (field, nullptr) << "no inline field opened";
        field->setText (text);
        // Return is sent to the field itself, not through the window.
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        runPendingMessages();
    }

    // Declared after open, so it is built once the editor exists and removed from the desktop
    // before the editor goes.
    DesktopWindow window { *open.editor };
};
} // namespace

TEST_F (EditorInput, DraggingFarBeyondTheEnds)
{
    // (117, 211) is the warmth knob's centre: x 42 + 75, y 136 + 75.
    window.press ({ 117, 211 });
    window.dragTo ({ 117, -5000 });
    window.release ({ 117, -5000 });
    EXPECT_EQ (open.parameterValue ("warmth"), 100.0f);

    // Presence's centre is about (300, 211), from x 226 + 75.
    window.press ({ 300, 211 });
    window.dragTo ({ 300, 9000 });
    window.release ({ 300, 9000 });
    EXPECT_EQ (open.parameterValue ("presence"), 0.0f);
    expectParametersInRange();
}

TEST_F (EditorInput, WheelAndArrowKeysStopAtTheEnds)
{
    // 200 wheel steps are meant to be well past the range's end.
    for (int i = 0; i < 200; ++i)
        window.scrollWheel ({ 117, 211 }, 1.0f);
    EXPECT_EQ (open.parameterValue ("warmth"), 100.0f);

    // Keys go straight to the knob, without the window's keyboard focus.
    for (int i = 0; i < 200; ++i)
        knob ("presence").keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (open.parameterValue ("presence"), 0.0f);

    for (int i = 0; i < 200; ++i)
        knob ("presence").keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (open.parameterValue ("presence"), 100.0f);
    expectParametersInRange();
}

TEST_F (EditorInput, TypedValuesAreClampedIntoTheRange)
{
    struct Case
    {
        const char* text;
        float warmth;
    };

    // "33.6" rounds to the interval and gives 34; text with no number gives 0.
    const Case cases[] {
        { "150", 100.0f }, { "-5", 0.0f }, { "75 %", 75.0f }, { "abc", 0.0f }, { "1e308", 100.0f },
        { "inf", 100.0f }, { "-inf", 0.0f }, { "-1e400", 0.0f }, { "33.6", 34.0f },
    };

    for (const auto& c : cases)
    {
        typeIntoKnob ({ 117, 211 }, c.text);
        EXPECT_EQ (open.parameterValue ("warmth"), c.warmth) << c.text;
        expectParametersInRange();
    }

    // Values with no defined number get no expected value, only the range and whole-number checks.
    for (const char* text : { "nan", "NaN", "-nan", "1e999" })
    {
        typeIntoKnob ({ 117, 211 }, text);
        expectParametersInRange();
    }
}

TEST_F (EditorInput, LockedControlsIgnoreTheMouse)
{
    // (514, 170) is the control knob's centre and (514, 316) the noise knob's.
    window.press ({ 514, 170 });
    window.dragTo ({ 514, -3000 });
    window.release ({ 514, -3000 });
    window.scrollWheel ({ 514, 316 }, 5.0f);
    window.doubleClick ({ 514, 316 });

    EXPECT_EQ (knob ("control").getValue(), 0.0);
    EXPECT_EQ (knob ("noise").getValue(), 0.0);
    // No inline field may open on the noise knob.
    EXPECT_EQ (dynamic_cast<juce::TextEditor*> (open.editor->getComponentAt (514, 316)), nullptr);
    EXPECT_EQ (open.parameterValue ("warmth"), 40.0f);
    EXPECT_EQ (open.parameterValue ("presence"), 40.0f);
}
