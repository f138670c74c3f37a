// The knob's inline value editor, driven by synthesised mouse and key events
// on a real window.

#include "kit/HalvaneKnob.h"
#include "kit/HalvaneTheme.h"
#include "tests/kit/KitTestSupport.h"

namespace
{
class OnScreenInlineEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HalvaneTheme::FontLoader loader;
        // The synthesised keys reach the field only through the window's focus, so the test stops
        // here without it.
        ASSERT_TRUE (host.hasFocus()) << "the test window needs the keyboard focus";

        knob = std::make_unique<HalvaneKnob> (HalvaneTheme::Accent::violet);
        knob->setBounds (42, 136, 150, 150);
        knob->setRange (0.0, 100.0, 0.0);
        knob->setValue (40.0, juce::dontSendNotification);
        // Counts the knob's change notifications, to check when a commit is announced and that it
        // is announced only once.
        knob->onValueChange = [this] { ++valueChanges; };
        host.content().addAndMakeVisible (*knob);

        // A second focusable component lets tests take the focus away from an open field.
        other.setBounds (300, 20, 60, 30);
        other.setWantsKeyboardFocus (true);
        host.content().addAndMakeVisible (other);
    }

    // A field still open is deleted through the message loop: let that run
    // before the window goes, so nothing is left pending at exit.
    void TearDown() override
    {
        // The knob goes first so that any field it leaves open is handed to the message loop,
        // which then runs.
        knob.reset();
        kittest::deliverPostedMessages();
    }

    // The field is looked for among the parent's children, so it is found whatever else the knob
    // holds.
    juce::TextEditor* field() const
    {
        for (auto* child : host.content().getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                return editor;
        return nullptr;
    }

    int fieldCount() const
    {
        int n = 0;
        for (auto* child : host.content().getChildren())
            n += dynamic_cast<juce::TextEditor*> (child) != nullptr ? 1 : 0;
        return n;
    }

    juce::Point<int> knobCentre() const { return knob->getBoundsInParent().getCentre(); }

    juce::TextEditor& open()
    {
        host.doubleClick (knobCentre());
        auto* f = field();
        EXPECT_NE (f, nullptr) << "double-click opens the field";
        return *f;
    }

    void replaceText (const juce::String& text)
    {
        // Select-all followed by Delete clears the prefilled number, so the typed text replaces it
        // rather than adding to it.
        host.pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        host.pressKey (juce::KeyPress (juce::KeyPress::deleteKey));
        host.type (text);
    }

    // Types a text, presses Return and returns the knob's value afterwards.
    double commitTyped (const juce::String& text)
    {
        open();
        replaceText (text);
        host.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        return knob->getValue();
    }

    kittest::OnScreenHost host { 420, 420 };
    std::unique_ptr<HalvaneKnob> knob;
    juce::Component other;
    int valueChanges = 0;
};

TEST_F (OnScreenInlineEditor, OpensPrefilledOverTheKnobWithFocus)
{
    knob->setValueFormatter ([] (double v) { return juce::String (v, 1) + " dB"; });
    knob->setValue (49.97, juce::dontSendNotification);

    auto& f = open();
    // The prefill is the bare value rounded to one decimal without a trailing ".0": 49.97 shows as
    // "50". The field is 20 pixels high, centred on the knob: 136 + 75 − 10 = 201.
    EXPECT_EQ (f.getText(), "50") << "the bare number, whatever the knob shows";
    EXPECT_EQ (f.getBoundsInParent(), juce::Rectangle<int> (42, 201, 150, 20));
    EXPECT_TRUE (f.hasKeyboardFocus (false));
    EXPECT_EQ (f.getCaretPosition(), 2);
    EXPECT_TRUE (f.getHighlightedRegion().isEmpty());
    EXPECT_FLOAT_EQ (f.getFont().getHeight(), 12.0f);
    EXPECT_EQ (f.getFont().getTypefacePtr(), HalvaneTheme::detail::monoTypeface());
    EXPECT_EQ (f.findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0xffa78bfau);
    EXPECT_EQ (f.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff1e1e28u);
    EXPECT_EQ (f.findColour (juce::TextEditor::textColourId).getARGB(), 0xe6ffffffu);
    EXPECT_EQ (host.content().getIndexOfChildComponent (&f), host.content().getNumChildComponents() - 1)
        << "in front of the other children";

    kittest::savePng (kittest::render (host.content(), juce::Colours::black), "inline_editor_open");
}

TEST_F (OnScreenInlineEditor, FieldBoundsForNarrowKnobs)
{
    struct Case { int x, width, fieldX, fieldWidth; };
    // A knob narrower than 54 gets a 54-wide field centred on its centre: 100 + 40/2 = 120, and
    // 120 − 27 = 93. Width 41 has the same integer centre, so it gives the same field. Wider knobs
    // get a field as wide as the knob.
    for (const auto& c : { Case { 100, 40, 93, 54 }, Case { 100, 41, 93, 54 }, Case { 20, 60, 20, 60 } })
    {
        knob->setBounds (c.x, 300, c.width, c.width);
        auto& f = open();
        EXPECT_EQ (f.getBoundsInParent(), juce::Rectangle<int> (c.fieldX, 300 + c.width / 2 - 10, c.fieldWidth, 20))
            << "knob width " << c.width;
        // Escape closes each field, so every case opens a new one.
        host.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    }
}

TEST_F (OnScreenInlineEditor, PrefillKeepsOneDecimal)
{
    knob->setValue (49.5, juce::dontSendNotification);
    EXPECT_EQ (open().getText(), "49.5");
}

TEST_F (OnScreenInlineEditor, ReturnCommitsAndTheFieldGoes)
{
    auto& f = open();
    juce::Component::SafePointer<juce::TextEditor> fieldAlive (&f);
    replaceText ("75 %");
    host.pressKey (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_DOUBLE_EQ (knob->getValue(), 75.0);
    // The value and the detaching happen at once. Deletion and the single notification follow
    // through the message loop.
    EXPECT_EQ (fieldCount(), 0);
    EXPECT_TRUE (kittest::runUntil ([&] { return fieldAlive == nullptr && valueChanges > 0; }));
    EXPECT_EQ (valueChanges, 1);
}

TEST_F (OnScreenInlineEditor, CloseDetachesAtOnceDeletesAndNotifiesLater)
{
    auto& f = open();
    juce::Component::SafePointer<juce::TextEditor> fieldAlive (&f);
    replaceText ("25");

    knob->endTextEdit (true);
    EXPECT_DOUBLE_EQ (knob->getValue(), 25.0);
    EXPECT_EQ (fieldCount(), 0) << "detached at once";
    EXPECT_NE (fieldAlive, nullptr) << "deleted only through the message loop";
    EXPECT_EQ (valueChanges, 0) << "listeners hear of it only through the message loop";

    kittest::deliverPostedMessages();
    EXPECT_EQ (fieldAlive, nullptr);
    EXPECT_EQ (valueChanges, 1);
}

TEST_F (OnScreenInlineEditor, TypedTextsCommitValuesInsideTheRange)
{
    knob->setRange (10.0, 90.0, 0.0);
    struct Case { const char* typed; double before, after; };
    // Range 10 to 90. The leading number is read, with surrounding text ignored, so "12.5.7" gives
    // 12.5, and values outside the range clamp to its ends. Text with no number commits the
    // minimum, 10. A NaN leaves the previous value, whether 40 or 33.
    const Case cases[] = {
        { "75 %", 40, 75 },  { "  42", 40, 42 },   { "150", 40, 90 },  { "-5", 40, 10 },
        { "abc", 40, 10 },   { "", 40, 10 },       { "inf", 40, 90 },  { "-inf", 40, 10 },
        { "1e999", 40, 90 }, { "-1e999", 40, 10 }, { "nan", 40, 40 },  { "-NaN", 33, 33 },
        { "12.5.7", 40, 12.5 }, { "+60", 40, 60 },
    };

    for (const auto& c : cases)
    {
        knob->setValue (c.before, juce::dontSendNotification);
        const auto after = commitTyped (c.typed);
        EXPECT_FALSE (std::isnan (after));
        EXPECT_DOUBLE_EQ (after, c.after) << "typed '" << c.typed << "'";
        EXPECT_EQ (fieldCount(), 0);
    }
}

TEST_F (OnScreenInlineEditor, NoNumberCommitsTheMinimumOfAPositiveRangeAndZeroOtherwise)
{
    // With the range 0 to 100, text with no number commits 0; with 5 to 50 it commits the minimum,
    // 5.
    EXPECT_DOUBLE_EQ (commitTyped ("abc"), 0.0);
    knob->setRange (5.0, 50.0, 0.0);
    EXPECT_DOUBLE_EQ (commitTyped ("abc"), 5.0);
}

TEST_F (OnScreenInlineEditor, CommittedValueSnapsToTheInterval)
{
    knob->setRange (0.0, 100.0, 1.0);
    // With an interval of 1, 62.7 snaps to 63.
    EXPECT_DOUBLE_EQ (commitTyped ("62.7"), 63.0);
}

TEST_F (OnScreenInlineEditor, EscapeCancels)
{
    open();
    replaceText ("99");
    host.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    // Runs any posted messages first, so a notification sent late would still be counted.
    kittest::dispatchPendingMessages();
    EXPECT_DOUBLE_EQ (knob->getValue(), 40.0);
    EXPECT_EQ (valueChanges, 0);
    EXPECT_EQ (fieldCount(), 0);
}

TEST_F (OnScreenInlineEditor, FocusLossCommits)
{
    open();
    replaceText ("12");
    other.grabKeyboardFocus();
    kittest::deliverPostedMessages();
    EXPECT_DOUBLE_EQ (knob->getValue(), 12.0);
    EXPECT_EQ (fieldCount(), 0);
}

TEST_F (OnScreenInlineEditor, ClickInsideKeepsTheEditClickOutsideCommits)
{
    auto& f = open();
    replaceText ("33");
    host.click (f.getBoundsInParent().getCentre());
    // A click inside the field keeps it open and commits nothing.
    EXPECT_EQ (fieldCount(), 1) << "a click in the field only moves the caret";
    EXPECT_DOUBLE_EQ (knob->getValue(), 40.0);

    host.click ({ 400, 400 }); // the window's background
    EXPECT_EQ (fieldCount(), 0);
    EXPECT_DOUBLE_EQ (knob->getValue(), 33.0);
}

TEST_F (OnScreenInlineEditor, ClickOnTheKnobCommitsAndADoubleClickOpensANewField)
{
    open();
    replaceText ("21");
    // The click lands on the knob 10 pixels below its top, away from the field in its middle.
    host.click ({ knobCentre().x, knob->getY() + 10 }); // on the knob, away from the field
    EXPECT_EQ (fieldCount(), 0);
    EXPECT_DOUBLE_EQ (knob->getValue(), 21.0);

    open();
    replaceText ("64");
    // A double-click there commits the old field first and then opens a new one, prefilled with
    // the committed 64.
    host.doubleClick ({ knobCentre().x, knob->getY() + 10 });
    ASSERT_EQ (fieldCount(), 1);
    EXPECT_DOUBLE_EQ (knob->getValue(), 64.0);
    EXPECT_EQ (field()->getText(), "64") << "the new field shows the committed value";
}

TEST_F (OnScreenInlineEditor, EachEditCommitsOnce)
{
    open();
    replaceText ("70");
    host.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_DOUBLE_EQ (knob->getValue(), 70.0);

    // Whatever follows the close (focus moves, clicks elsewhere) sets nothing again.
    knob->setValue (10.0, juce::dontSendNotification);
    other.grabKeyboardFocus();
    host.click ({ 400, 400 });
    kittest::dispatchPendingMessages();
    EXPECT_DOUBLE_EQ (knob->getValue(), 10.0);

    // endTextEdit with no field open leaves the value as it is.
    knob->endTextEdit (true); // nothing open: nothing happens
    EXPECT_DOUBLE_EQ (knob->getValue(), 10.0);
}

TEST_F (OnScreenInlineEditor, DisabledKnobsNeverOpen)
{
    knob->setEnabled (false);
    host.doubleClick (knobCentre());
    EXPECT_EQ (fieldCount(), 0);

    knob->setEnabled (true);
    // A disabled parent blocks opening just as a disabled knob does; the final double-click shows
    // that opening works again once both are enabled.
    host.content().setEnabled (false);
    host.doubleClick (knobCentre());
    EXPECT_EQ (fieldCount(), 0);
    host.content().setEnabled (true);

    host.doubleClick (knobCentre());
    EXPECT_EQ (fieldCount(), 1);
}

TEST_F (OnScreenInlineEditor, KnobWithoutParentNeverOpens)
{
    HalvaneKnob loose (0);
    loose.setBounds (0, 0, 100, 100);
    // A knob with no parent is not on screen, so the double-click event is built by hand and
    // delivered straight to it.
    const juce::MouseEvent doubleClick (juce::Desktop::getInstance().getMainMouseSource(), { 50.0f, 50.0f }, {},
                                        1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &loose, &loose, juce::Time::getCurrentTime(),
                                        { 50.0f, 50.0f }, juce::Time::getCurrentTime(), 2, false);
    loose.mouseDoubleClick (doubleClick); // no parent to hold a field
    EXPECT_EQ (fieldCount(), 0);
    // Closing when nothing was ever opened must be harmless.
    loose.endTextEdit (true);
}

TEST_F (OnScreenInlineEditor, DestroyingTheKnobMidEditLeavesNothingBehind)
{
    auto& f = open();
    juce::Component::SafePointer<juce::TextEditor> fieldAlive (&f);
    replaceText ("88");

    knob.reset();
    // Destroying the knob detaches its field at once.
    EXPECT_EQ (fieldCount(), 0);

    // Keys and clicks that would have reached the field change nothing now.
    host.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    host.click ({ 400, 400 });
    EXPECT_TRUE (kittest::runUntil ([&] { return fieldAlive == nullptr; }));
    // The edit was abandoned without a commit, so no notification arrives even after the field is
    // deleted.
    EXPECT_EQ (valueChanges, 0);
}
} // namespace
