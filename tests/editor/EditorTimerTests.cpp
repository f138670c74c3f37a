/*
 * Calls the editor's timer callback by hand and counts the repaints it asks for, to pin down when
 * the output meter and the S-sound indicator redraw. The fixture opens a processor with its editor
 * and attaches one RepaintLog to the "meterOut" child and one to the whole editor. Each tick
 * writes both levels straight into the processor's published fields before calling timerCallback.
 * Both logs are cleared first, so the counts cover that tick alone. Member order matters: open is
 * built before the logs that refer to its components.
 */
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace EditorTestSupport;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// The rectangle the editor asks to repaint when the indicator flips.
const juce::Rectangle<int> indicatorArea { 252, 346, 158, 20 };

class EditorTimer : public ::testing::Test
{
protected:
    // Runs one tick and tells how often the meter and the editor asked to be repainted.
    struct Repaints
    {
        size_t meter, editor;
    };

    Repaints tick (float outputLevelDb, float deEssReductionDb)
    {
        open.processor.outputLevelDb = outputLevelDb;
        open.processor.deEssReductionDb = deEssReductionDb;
        meterLog.areas.clear();
        editorLog.areas.clear();
        open.editor->timerCallback();
        return { meterLog.areas.size(), editorLog.areas.size() };
    }

    OpenEditor open;
    RepaintLog meterLog { open.child<juce::Component> ("meterOut") };
    RepaintLog editorLog { *open.editor };
};
} // namespace

TEST_F (EditorTimer, RunsEvery33Milliseconds)
{
    EXPECT_TRUE (open.editor->isTimerRunning());
    EXPECT_EQ (open.editor->getTimerInterval(), 33);
}

TEST_F (EditorTimer, SilenceBeforeTheFirstBlockLeavesTheMeterAlone)
{
    EXPECT_EQ (tick (-120.0f, 0.0f).meter, 0u);
}

TEST_F (EditorTimer, MeterRepaintsOnlyForChangesOfAtLeastATwentiethOfADecibel)
{
    EXPECT_EQ (tick (-20.0f, 0.0f).meter, 1u);
    // -20.04 and -19.96 are both 0.04 from the -20 that last repainted, so neither moves the
    // meter. This shows the compared value only changes on a repaint; -20.1 is 0.1 away and does.
    EXPECT_EQ (tick (-20.04f, 0.0f).meter, 0u);
    EXPECT_EQ (tick (-19.96f, 0.0f).meter, 0u);
    EXPECT_EQ (tick (-20.1f, 0.0f).meter, 1u);
    EXPECT_EQ (tick (-20.1f, 0.0f).meter, 0u);
}

TEST_F (EditorTimer, NonFiniteLevelsShowAsOneDecibelBelowTheRange)
{
    for (float broken : { notANumber, infinity, -infinity })
    {
        // Sets a real level first, so the broken value is a change the meter must show.
        tick (-20.0f, 0.0f);
        EXPECT_EQ (tick (broken, 0.0f).meter, 1u);
        // Stored as -61 dB: within a twentieth of it nothing moves, beyond it the meter does.
        EXPECT_EQ (tick (-61.04f, 0.0f).meter, 0u);
        EXPECT_EQ (tick (broken, 0.0f).meter, 0u);
        EXPECT_EQ (tick (-60.9f, 0.0f).meter, 1u);
    }
}

TEST_F (EditorTimer, IndicatorRepaintsItsAreaWhenItFlips)
{
    struct Step
    {
        float reductionDb;
        bool repaint;
    };

    // The indicator is lit from 3.0 dB up, and only a flip repaints. +infinity counts as lit,
    // while NaN and negative values count as unlit. Trace: the sequence goes off, on, on, off,
    // off, on, on, off, off.
    const Step steps[] {
        { 2.99f, false },
        { 3.0f, true },
        { 3.5f, false },
        { 2.99f, true },
        { notANumber, false },
        { infinity, true },
        { 12.0f, false },
        { notANumber, true },
        { -5.0f, false },
    };

    for (const auto& step : steps)
    {
        // The output level stays at -120 dB, so the reduction is the only thing that changes
        // between steps.
        const auto repaints = tick (-120.0f, step.reductionDb);
        ASSERT_EQ (repaints.editor, step.repaint ? 1u : 0u) << step.reductionDb;
        if (step.repaint)
        {
            EXPECT_EQ (editorLog.areas.front(), indicatorArea);
        }
    }
}

// The reduction is already 4 dB before the editor exists, so the first tick finds nothing to flip;
// dropping to 0 dB flips it once.
TEST (EditorTimerAtOpening, IndicatorAlreadyLitWhenTheEditorOpens)
{
    TarwenProcessor processor;
    processor.deEssReductionDb = 4.0f;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    RepaintLog log (*editor);

    dynamic_cast<TarwenEditor&> (*editor).timerCallback();
    EXPECT_TRUE (log.areas.empty());

    processor.deEssReductionDb = 0.0f;
    dynamic_cast<TarwenEditor&> (*editor).timerCallback();
    EXPECT_EQ (log.areas.size(), 1u);
    // Tells the processor its editor is going before unique_ptr destroys it; log, declared later,
    // is destroyed first, while its component still exists.
    processor.editorBeingDeleted (editor.get());
}
