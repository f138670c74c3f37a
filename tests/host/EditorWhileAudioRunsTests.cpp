// The user opens and closes the plug-in's window again and again while the
// host's audio thread keeps processing: the window comes up, follows the
// audio, and neither side disturbs the other.
#include "tests/host/AnyHost.h"
#include "tests/host/ScreenGrab.h"

namespace host
{
namespace
{
// Near the bottom of the output meter (window coordinates): lit once the
// meter shows the running audio's level, dark while it shows nothing.
const juce::Point<int> lowOnTheMeter { 666, 380 };

bool isLit (juce::Colour pixel)
{
    return pixel.getBrightness() > 0.3f;
}

using AnyHostEditor = HostedTarwen;

TEST_F (AnyHostEditor, OpenedAndClosedFiftyTimesWhileAudioRuns)
{
    prepare (*plugin, sampleRate, blockSize);
    HostAudioThread audio (*plugin, whiteNoise (2, static_cast<int> (sampleRate), 2.0f, 50));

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
    EXPECT_TRUE (audio.stop());
    EXPECT_TRUE (audio.watch().finiteWithinCeiling());
    plugin->releaseResources();
}
} // namespace
} // namespace host
