// The audio thread's promise: processBlock never allocates, frees or locks.
// A dedicated thread stands in for the host's audio thread; the guard counts
// forbidden calls only inside its windows on that thread.
#include "tests/realtime/AudioThreadGuard.h"
#include "tests/realtime/SpeechLikeSignal.h"

#include "processor/TarwenProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace
{
using audio_thread_guard::Counts;
using audio_thread_guard::Window;

// Keeps the compiler from removing an allocation it can see is unused.
void escape (const void* pointer)
{
    asm volatile ("" : : "g"(pointer) : "memory");
}

// Runs body on a fresh thread and returns what the guard counted meanwhile.
template <typename Body>
Counts countedOnAudioThread (Body&& body)
{
    audio_thread_guard::resetCounts();
    std::thread audioThread (std::forward<Body> (body));
    audioThread.join();
    return audio_thread_guard::counts();
}

struct ForbiddenCall
{
    const char* name;
    void (*call)();
    Counts atLeast;
};

struct alignas (64) CacheLine
{
    char bytes[64];
};

const ForbiddenCall forbiddenCalls[] = {
    { "std::vector", [] { std::vector<float> v (1000); escape (v.data()); }, { 1, 1, 0 } },
    { "new and delete", [] { auto* p = new int (1); escape (p); delete p; }, { 1, 1, 0 } },
    { "aligned new and delete", [] { auto* p = new CacheLine(); escape (p); delete p; }, { 1, 1, 0 } },
    { "malloc and free", [] { void* p = std::malloc (16); escape (p); std::free (p); }, { 1, 1, 0 } },
    { "calloc and realloc", [] { void* p = std::calloc (4, 4); escape (p); p = std::realloc (p, 1 << 20); escape (p); std::free (p); }, { 2, 2, 0 } },
    { "posix_memalign", [] { void* p = nullptr; if (posix_memalign (&p, 64, 64) == 0) { escape (p); std::free (p); } }, { 1, 1, 0 } },
    { "juce::String", [] { const auto s = juce::String (48000) + " Hz"; escape (s.toRawUTF8()); }, { 1, 1, 0 } },
    { "std::mutex", [] { std::mutex m; const std::lock_guard<std::mutex> lock (m); }, { 0, 0, 1 } },
    { "juce::CriticalSection", [] { juce::CriticalSection section; const juce::ScopedLock lock (section); }, { 0, 0, 1 } },
    { "std::shared_mutex", [] { std::shared_mutex m; const std::shared_lock<std::shared_mutex> lock (m); }, { 0, 0, 1 } },
    { "try_lock", [] { std::mutex m; if (m.try_lock()) m.unlock(); }, { 0, 0, 1 } },
};

// The guard must see what it is there to catch, or a clean result means nothing.
TEST (AudioThreadGuard, CatchesAllocationsFreesAndLocksInsideTheWindow)
{
    for (const auto& forbidden : forbiddenCalls)
    {
        const auto counted = countedOnAudioThread ([&] {
            const Window window;
            forbidden.call();
        });
        EXPECT_GE (counted.allocations, forbidden.atLeast.allocations) << forbidden.name;
        EXPECT_GE (counted.frees, forbidden.atLeast.frees) << forbidden.name;
        EXPECT_GE (counted.locks, forbidden.atLeast.locks) << forbidden.name;
        EXPECT_FALSE (counted.clean()) << forbidden.name;
    }
}

// Only the window's own thread, and only while the window is open.
TEST (AudioThreadGuard, IgnoresOtherThreadsAndTimeOutsideTheWindow)
{
    std::atomic<int> step { 0 };
    const auto counted = countedOnAudioThread ([&] {
        for (const auto& forbidden : forbiddenCalls)
            forbidden.call();

        std::thread other ([&] {
            while (step.load() != 1)
                std::this_thread::yield();
            for (const auto& forbidden : forbiddenCalls)
                forbidden.call();
            step = 2;
        });

        {
            const Window window;
            step = 1;
            while (step.load() != 2)
                std::this_thread::yield();
        }
        other.join();
    });
    EXPECT_TRUE (counted.clean()) << counted.allocations << " allocations, " << counted.frees << " frees, " << counted.locks << " locks";
}

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int minutes = 5;
constexpr int numBlocks = static_cast<int> (minutes * 60 * sampleRate / blockSize);

void fillBlock (juce::AudioBuffer<float>& buffer, SpeechLikeSignal& signal)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float sample = signal.next();
        buffer.setSample (0, i, sample);
        buffer.setSample (1, i, SpeechLikeSignal::secondChannelGain * sample);
    }
}

void automate (juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// Minutes of audio with both parameters moved before every block, as host
// automation would. The host's parameter call is the framework's notification
// path and runs outside the window; processBlock, all of it, runs inside.
TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorFreesNorLocksWithAutomation)
{
    TarwenProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    auto& warmth = *processor.apvts.getParameter ("warmth");
    auto& presence = *processor.apvts.getParameter ("presence");

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    SpeechLikeSignal signal (sampleRate);
    juce::Random random (20240501);
    int blocksProcessed = 0;
    float lastWarmth = 0.0f;
    float lastPresence = 0.0f;
    bool outputStayedFinite = true;

    const auto counted = countedOnAudioThread ([&] {
        for (int block = 0; block < numBlocks; ++block)
        {
            fillBlock (buffer, signal);
            // Warmth sweeps up and down by one step per block; presence jumps anywhere.
            lastWarmth = static_cast<float> (std::abs (block % 200 - 100));
            lastPresence = static_cast<float> (random.nextInt (101));
            automate (warmth, lastWarmth);
            automate (presence, lastPresence);

            {
                const Window window;
                processor.processBlock (buffer, midi);
            }

            outputStayedFinite = outputStayedFinite && std::isfinite (buffer.getMagnitude (0, blockSize));
            ++blocksProcessed;
        }
    });

    EXPECT_EQ (blocksProcessed, numBlocks);
    EXPECT_EQ (counted.allocations, 0u);
    EXPECT_EQ (counted.frees, 0u);
    EXPECT_EQ (counted.locks, 0u);

    // The blocks did the real work: the last automated values reached the engine.
    EXPECT_EQ (processor.engine.knobs.warmth, lastWarmth);
    EXPECT_EQ (processor.engine.knobs.presence, lastPresence);
    EXPECT_TRUE (outputStayedFinite);
    EXPECT_GT (processor.outputLevelDb.load(), -120.0f);
}
} // namespace
