// The user opens and closes the plug-in's window again and again while the
// host's audio thread keeps processing: the window comes up, follows the
// audio, and neither side disturbs the other.
#include "tests/host/AnyHost.h"
#include "tests/host/ScreenGrab.h"

#include <functional>

namespace host
{
namespace
{
// Near the bottom of the output meter (window coordinates): lit once the
// meter shows the running audio's level, dark while it shows nothing.
const juce::Point<int> lowOnTheMeter { 666, 380 };

// The host's audio thread: loud noise through the plug-in, block after block,
// every returned block watched.
class HostAudioThread : public juce::Thread
{
public:
    HostAudioThread (juce::AudioPluginInstance& instance, juce::AudioBuffer<float> loop)
        : juce::Thread ("host audio"), plugin (instance), signal (std::move (loop))
    {
    }

    // Leaving a test early must not leave the thread running on a plug-in that goes away.
    ~HostAudioThread() override { stopThread (5000); }

    int blocksProcessed() const { return processed.load(); }

    // Read only once the thread has stopped.
    const OutputWatch& watch() const { return outputWatch; }

    void run() override
    {
        juce::AudioBuffer<float> block (signal.getNumChannels(), blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; ! threadShouldExit(); start = (start + blockSize) % (signal.getNumSamples() - blockSize))
        {
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.copyFrom (ch, 0, signal, ch, start, blockSize);
            plugin.processBlock (block, midi);
            outputWatch.look (block, "block " + juce::String (processed.load()));
            ++processed;
            // About ten times faster than real time, leaving the machine to the message thread.
            sleep (1);
        }
    }

private:
    juce::AudioPluginInstance& plugin;
    const juce::AudioBuffer<float> signal;
    OutputWatch outputWatch;
    std::atomic<int> processed { 0 };
};

// Handles the message thread's events until the condition holds, for at most five seconds.
bool runMessagesUntil (const std::function<bool()>& condition)
{
    for (int waited = 0; waited < 5000 && ! condition(); waited += 20)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return condition();
}

bool isLit (juce::Colour pixel)
{
    return pixel.getBrightness() > 0.3f;
}

using AnyHostEditor = HostedTarwen;

TEST_F (AnyHostEditor, OpenedAndClosedFiftyTimesWhileAudioRuns)
{
    prepare (*plugin, sampleRate, blockSize);
    HostAudioThread audio (*plugin, whiteNoise (2, static_cast<int> (sampleRate), 2.0f, 50));
    audio.startThread();

    for (int opening = 0; opening < 50; ++opening)
    {
        SCOPED_TRACE (testing::Message() << "opening " << opening);
        setAmounts (opening * 2, 100 - opening * 2);

        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setTopLeftPosition (40, 40);
        editor->setVisible (true);

        // The window shows the level of the audio that runs meanwhile.
        const int blocksAtOpening = audio.blocksProcessed();
        const auto meterShowsTheAudio = [&]
        {
            const auto point = editor->getScreenPosition() + lowOnTheMeter;
            return isLit (grabScreen ({ point.x, point.y, 1, 1 }).getPixelAt (0, 0));
        };
        EXPECT_TRUE (runMessagesUntil ([&] { return meterShowsTheAudio() && audio.blocksProcessed() > blocksAtOpening + 4; }))
            << audio.blocksProcessed() - blocksAtOpening << " blocks processed while the window was open";

        if (opening == 0)
        {
            auto file = outputDirectory().getChildFile ("editor-while-audio-runs.png");
            file.deleteFile();
            juce::FileOutputStream stream (file);
            juce::PNGImageFormat().writeImageToStream (grabScreen (editor->getScreenBounds()), stream);
        }

        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    const int blocksWithWindows = audio.blocksProcessed();
    EXPECT_TRUE (runMessagesUntil ([&] { return audio.blocksProcessed() > blocksWithWindows + 4; }))
        << "the audio stopped after the windows closed";

    // A hung audio thread would not stop within the bounded wait.
    EXPECT_TRUE (audio.stopThread (5000));
    EXPECT_TRUE (audio.watch().finiteWithinCeiling());
    plugin->releaseResources();
}
} // namespace
} // namespace host
