// The plug-in's window opened through the VST3 interface, as a host shows it
// and a user sees it on the screen.
#include "tests/host/HostedTarwen.h"
#include "tests/host/ScreenGrab.h"
#include "tests/support/SpokenVoice.h"

#include <functional>

namespace host
{
namespace
{
// Places in the plug-in's window (its own coordinates).
const juce::Rectangle<int> warmthKnobArea { 42, 136, 150, 150 };
const juce::Rectangle<int> presenceKnobArea { 226, 136, 150, 150 };
const juce::Point<int> sSoundDot { 262, 356 };
const juce::Colour sSoundDotDark { 0xff243040 };
const juce::Colour sSoundDotLit { 0xffa78bfa };

// Pixels that look different: a partial repaint may shade the background
// one step apart, which nobody sees.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const auto apart = [] (juce::uint8 p, juce::uint8 q) { return std::abs (p - q) > 8; };
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (apart (p.getRed(), q.getRed()) || apart (p.getGreen(), q.getGreen()) || apart (p.getBlue(), q.getBlue()))
                ++count;
        }
    return count;
}

class HostedEditor : public HostedTarwen
{
protected:
    void SetUp() override
    {
        HostedTarwen::SetUp();
        if (! HasFatalFailure())
            open();
    }

    void TearDown() override { close(); }

    void open()
    {
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setTopLeftPosition (40, 40);
        editor->setVisible (true);
        ASSERT_TRUE (settleUntil ([this] { return pixelAt (sSoundDot) == sSoundDotDark || pixelAt (sSoundDot) == sSoundDotLit; }))
            << "the plug-in's view was never drawn";
    }

    void close()
    {
        editor.reset();
        settle();
    }

    // Lets both sides handle their events: the host's window and the plug-in's view and timers.
    static void settle (int milliseconds = 400)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Handles events until the screen shows what is expected, or gives up after five seconds.
    static bool settleUntil (const std::function<bool()>& shown)
    {
        for (int waited = 0; waited < 5000; waited += 50)
        {
            if (shown())
                return true;
            settle (50);
        }
        return shown();
    }

    // What the screen shows of the plug-in's window.
    juce::Image picture() const { return grabScreen (editor->getScreenBounds()); }

    juce::Colour pixelAt (juce::Point<int> point) const
    {
        return grabScreen ({ editor->getScreenX() + point.x, editor->getScreenY() + point.y, 1, 1 }).getPixelAt (0, 0);
    }

    void savePicture (const juce::String& name) const
    {
        auto file = outputDirectory().getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        EXPECT_TRUE (png.writeImageToStream (picture(), stream)) << file.getFullPathName();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST_F (HostedEditor, OpensAt720By440AndKeepsThatSize)
{
    EXPECT_EQ (editor->getWidth(), 720);
    EXPECT_EQ (editor->getHeight(), 440);
    savePicture ("editor-through-vst3");

    // The plug-in drew its window: the S-sound dot is there, dark.
    EXPECT_EQ (pixelAt (sSoundDot), sSoundDotDark);

    // The host tries to make the window larger; the plug-in's view keeps its size.
    editor->setSize (900, 600);
    settle();
    EXPECT_EQ (editor->getWidth(), 900);
    ASSERT_EQ (editor->getNumChildComponents(), 1);
    EXPECT_EQ (editor->getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 0, 720, 440));
}

TEST_F (HostedEditor, KnobFollowsHostParameterMoves)
{
    const auto atForty = picture();

    setAmount (warmth(), 100);
    EXPECT_TRUE (settleUntil ([&] { return differingPixels (atForty, picture(), warmthKnobArea) > 100; }));
    EXPECT_EQ (differingPixels (atForty, picture(), presenceKnobArea), 0);

    setAmount (warmth(), 40);
    EXPECT_TRUE (settleUntil ([&] { return differingPixels (atForty, picture(), warmthKnobArea) == 0; }));
}

TEST_F (HostedEditor, ReopenedWindowShowsTheCurrentValues)
{
    const auto atForty = picture();
    setAmount (presence(), 80);
    ASSERT_TRUE (settleUntil ([&] { return differingPixels (atForty, picture(), presenceKnobArea) > 100; }));
    const auto atEighty = picture();

    close();
    EXPECT_FLOAT_EQ (presence().getValue(), 0.8f);
    setAmount (presence(), 40);
    open();
    EXPECT_EQ (differingPixels (atForty, picture(), presenceKnobArea), 0);

    setAmount (presence(), 80);
    EXPECT_TRUE (settleUntil ([&] { return differingPixels (atEighty, picture(), presenceKnobArea) == 0; }));
}

// The window's S-sound indicator is the one place where a host can see the
// plug-in's published S-sound reduction reach 3 dB.
TEST_F (HostedEditor, SSoundIndicatorLightsWhileSSoundsAreSoftened)
{
    const auto voice = spoken::speak ("Sister Suzie sells sea shells",
                                      outputDirectory().getChildFile ("sister-suzie-short.wav"), sampleRate, 0.25f);
    ASSERT_GT (voice.getNumSamples(), 0) << "espeak-ng gave no voice";

    const auto mono = juce::AudioChannelSet::mono();
    close();
    ASSERT_TRUE (plugin->setBusesLayout (busesLayout (mono, mono)));
    open();
    setAmount (presence(), 100);
    plugin->prepareToPlay (sampleRate, blockSize);

    ASSERT_EQ (pixelAt (sSoundDot), sSoundDotDark);
    juce::AudioBuffer<float> block (1, blockSize);
    juce::MidiBuffer midi;
    bool lit = false;
    for (int start = 0; start + blockSize <= voice.getNumSamples() && ! lit; start += blockSize)
    {
        block.copyFrom (0, 0, voice, 0, start, blockSize);
        plugin->processBlock (block, midi);
        settle (50);
        lit = pixelAt (sSoundDot) == sSoundDotLit;
    }
    EXPECT_TRUE (lit);
    savePicture ("editor-s-sound-lit");

    // A quarter second of silence lets the softening go; the dot goes dark again.
    for (int i = 0; i < 24; ++i)
    {
        block.clear();
        plugin->processBlock (block, midi);
    }
    EXPECT_TRUE (settleUntil ([this] { return pixelAt (sSoundDot) == sSoundDotDark; }));
    plugin->releaseResources();
}
} // namespace
} // namespace host
