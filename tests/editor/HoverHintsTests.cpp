#include "editor/HoverHints.h"
#include "kit/InfoBar.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

TEST (HoverHints, AreasOfTheWindow)
{
    struct Case
    {
        int x, y;
        const char* key;
    };

    const Case cases[] {
        { 36, 388, "proAuto" },   // AUTO button, top-left corner
        { 185, 417, "proAuto" },  // ... and its last pixel
        { 186, 388, "" },         // right edge excluded
        { 36, 418, "" },          // bottom edge excluded
        { 194, 395, "proAuto" },  // its "PRO" tag
        { 227, 410, "proAuto" },
        { 228, 400, "" },
        { 500, 150, "proClean" }, // over the locked CONTROL knob
        { 412, 88, "proClean" },  // CLEAN panel, top-left corner
        { 615, 427, "proClean" },
        { 616, 88, "" },
        { 412, 428, "" },
        { 42, 136, "warmth" },
        { 191, 285, "warmth" },
        { 192, 200, "" },
        { 22, 292, "warmth" },    // WARMTH caption
        { 206, 300, "warmth" },   // both captions: the earlier row wins
        { 211, 329, "warmth" },
        { 212, 300, "presence" },
        { 226, 136, "presence" },
        { 395, 329, "presence" },
        { 396, 300, "" },
        { 642, 124, "out" },
        { 689, 395, "out" },
        { 628, 402, "out" },      // the meter's caption
        { 703, 421, "out" },
        { 704, 402, "" },
        { 628, 422, "" },
        { 100, 60, "" },          // hint bar
        { 300, 20, "" },          // header
        { 262, 356, "" },         // S-sound indicator
        { 0, 0, "" },
        { -1, -1, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HoverHints::keyForPoint ({ c.x, c.y }), juce::String (c.key)) << c.x << ", " << c.y;
}

TEST (HoverHints, ComponentIds)
{
    EXPECT_EQ (HoverHints::keyForComponentId ("warmth"), "warmth");
    EXPECT_EQ (HoverHints::keyForComponentId ("presence"), "presence");
    EXPECT_EQ (HoverHints::keyForComponentId ("meterOut"), "out");
    EXPECT_EQ (HoverHints::keyForComponentId ("autoButton"), "proAuto");

    for (const char* id : { "", "control", "noise", "infoBar", "autoStatus", "Warmth", "out", "proAuto" })
        EXPECT_EQ (HoverHints::keyForComponentId (id), juce::String()) << '"' << id << '"';
}

TEST (HoverHints, ComponentWalkStopsAtTheEditorAndFallsBackToTheArea)
{
    juce::Component editor, knob, inner;
    knob.setComponentID ("presence");
    editor.setComponentID ("warmth"); // the editor's own ID is never looked at
    editor.addChildComponent (knob);
    knob.addChildComponent (inner);

    EXPECT_EQ (HoverHints::keyFor (&inner, &editor, { 0, 0 }), "presence");
    EXPECT_EQ (HoverHints::keyFor (&editor, &editor, { 0, 0 }), "");
    EXPECT_EQ (HoverHints::keyFor (&editor, &editor, { 500, 150 }), "proClean");
    EXPECT_EQ (HoverHints::keyFor (nullptr, &editor, { 50, 150 }), "warmth");
    // An ID wins over the area the point lies in.
    EXPECT_EQ (HoverHints::keyFor (&knob, &editor, { 500, 150 }), "presence");
}

namespace
{
// The real window on the desktop, with the pointer moved by the framework's
// own mouse handling.
class HoverInWindow : public ::testing::Test
{
protected:
    juce::String shownText() const { return bar.getDisplayedText(); }

    OpenEditor open;
    InfoBar& bar = open.child<InfoBar> ("infoBar");
    DesktopWindow window { *open.editor };
};
} // namespace

TEST_F (HoverInWindow, PointerOverEachPartShowsItsHint)
{
    struct Case
    {
        float x, y;
        const char* key;
    };

    const Case cases[] {
        { 117, 211, "warmth" },     // knob
        { 300, 211, "presence" },
        { 100, 310, "warmth" },     // caption
        { 660, 300, "out" },        // meter
        { 660, 410, "out" },        // its caption
        { 100, 400, "proAuto" },    // the locked AUTO button
        { 210, 402, "proAuto" },    // its tag
        { 514, 170, "proClean" },   // the locked CONTROL knob
        { 514, 316, "proClean" },   // the locked NOISE knob
        { 100, 60, "" },            // the hint bar itself
        { 262, 356, "" },           // S-sound indicator
        { 300, 20, "" },
    };

    for (const auto& c : cases)
    {
        window.moveTo ({ c.x, c.y });
        const auto expected = juce::String (c.key).isEmpty() ? TarwenEditor::defaultHintText()
                                                             : TarwenEditor::hintText (c.key);
        EXPECT_EQ (shownText(), expected) << c.x << ", " << c.y;
    }
}

TEST_F (HoverInWindow, LeavingTheWindowBringsBackTheDefault)
{
    window.moveTo ({ 117, 211 });
    ASSERT_EQ (shownText(), TarwenEditor::hintText ("warmth"));

    window.moveTo ({ 117, 100 }); // from the knob onto the editor: still inside
    window.moveTo ({ 117, 211 });
    EXPECT_EQ (shownText(), TarwenEditor::hintText ("warmth"));

    window.moveTo ({ 117, -40 });
    EXPECT_EQ (shownText(), TarwenEditor::defaultHintText());
}

TEST_F (HoverInWindow, MovingWithinOneHintRefreshesNothing)
{
    window.moveTo ({ 117, 211 });
    RepaintLog barRepaints (bar);

    window.moveTo ({ 118, 212 });
    window.moveTo ({ 60, 200 });
    window.moveTo ({ 100, 300 }); // down onto the caption: same key
    EXPECT_TRUE (barRepaints.areas.empty());

    window.moveTo ({ 300, 211 });
    EXPECT_EQ (barRepaints.areas.size(), 1u);
}

TEST_F (HoverInWindow, InlineValueFieldOverAKnobKeepsItsHint)
{
    window.doubleClick ({ 117, 211 });
    auto* field = dynamic_cast<juce::TextEditor*> (open.editor->getComponentAt (117, 211));
    ASSERT_NE (field, nullptr);

    window.moveTo ({ 300, 20 });
    window.moveTo ({ 117, 211 });
    EXPECT_EQ (shownText(), TarwenEditor::hintText ("warmth"));
    open.child<HalvaneKnob> ("warmth").endTextEdit (false);
}
