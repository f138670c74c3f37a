// The processor under the threads a host runs it on at once: the audio thread
// processing blocks, another thread saving and restoring the state and moving
// the parameters, and the message thread running the editor's timer and
// painting it. Built with ThreadSanitizer this shows any data race between
// them; in every build it checks that the outcome is sound.
#include "processor/TarwenProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace juce
{
// One step of the framework's message pump (runDispatchLoopUntil needs modal
// loops, which the plug-in build leaves off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr float ceiling = 0.8913f;

// Each thread does at least this much before the run ends; sanitizer builds are
// slow, so the run is bounded by work, not by time.
constexpr int minimumBlocks = 2000;
constexpr int minimumStateRoundTrips = 200;
constexpr int minimumPaints = 20;

void setParameter (TarwenProcessor& processor, const char* id, int value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (value)));
}

float parameterValue (TarwenProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

bool isWholeAmount (float value)
{
    return value >= 0.0f && value <= 100.0f && value == std::round (value);
}

TEST (Concurrency, AudioStateAndEditorThreadsTogether)
{
    TarwenProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    // As the host opens the window: the editor starts its timer and follows the published values.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto* editorTimer = dynamic_cast<juce::Timer*> (editor.get());

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<int> roundTrips { 0 };
    std::atomic<bool> outputSound { true };

    std::thread audioThread ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);
        while (! stop.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 1.2f * (random.nextFloat() * 2.0f - 1.0f));
            processor.processBlock (buffer, midi);
            if (! (buffer.getMagnitude (0, blockSize) <= ceiling))
                outputSound = false;
            ++blocks;
        }
    });

    std::thread stateThread ([&] {
        juce::Random random (11);
        juce::MemoryBlock saved;
        while (! stop.load())
        {
            setParameter (processor, "warmth", random.nextInt (101));
            setParameter (processor, "presence", random.nextInt (101));
            juce::MemoryBlock chunk;
            processor.getStateInformation (chunk);
            if (! saved.isEmpty())
                processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
            saved = chunk;
            ++roundTrips;
        }
    });

    // The message thread: timers (the editor's and the parameter tree's) and painting.
    int paints = 0;
    while (blocks.load() < minimumBlocks || roundTrips.load() < minimumStateRoundTrips || paints < minimumPaints)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        editor->createComponentSnapshot (editor->getLocalBounds());
        ++paints;
        juce::Thread::sleep (5);
    }

    stop = true;
    audioThread.join();
    stateThread.join();

    EXPECT_TRUE (editorTimer != nullptr && editorTimer->isTimerRunning());
    EXPECT_TRUE (outputSound.load()) << "output left the ceiling or was not finite";
    EXPECT_TRUE (isWholeAmount (parameterValue (processor, "warmth")));
    EXPECT_TRUE (isWholeAmount (parameterValue (processor, "presence")));
    EXPECT_TRUE (std::isfinite (processor.outputLevelDb.load()));

    // What the threads left behind is one consistent state: saved and restored
    // into a fresh instance it gives the same parameters.
    juce::MemoryBlock finalState;
    processor.getStateInformation (finalState);
    TarwenProcessor restored;
    restored.setStateInformation (finalState.getData(), static_cast<int> (finalState.getSize()));
    EXPECT_EQ (parameterValue (restored, "warmth"), parameterValue (processor, "warmth"));
    EXPECT_EQ (parameterValue (restored, "presence"), parameterValue (processor, "presence"));

    editor.reset();
}
} // namespace
