// The built module's process path, called the way a VST3 host calls it, with
// the host's WARMTH and PRESENCE automation in every call: in mono and stereo,
// bypassed or not, at every block size from 0 to 4096 and the common rates it
// neither allocates nor frees, and takes no lock but the framework's own.
//
// This program replaces the allocator and the lock functions and exports them,
// so the module it loads reaches them as well; only the calling thread is
// counted, and only during the call.
#include "tests/realtime/AudioThreadGuard.h"
#include "tests/realtime/DirectVst3Host.h"
#include "tests/realtime/ProcessCall.h"
#include "tests/realtime/SpeechLikeSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

namespace
{
using audio_thread_guard::Counts;
using audio_thread_guard::Window;
using directhost::ProcessCall;
using directhost::Vst3Instance;
using directhost::Vst3Module;

// The locks the framework takes on the process path by design, all of them
// uncontended unless the message thread adds or removes a listener at that
// moment: the processor's callback lock around the audio; for each change of
// a parameter of the plug-in's parameter tree, the parameter's and the tree's
// listener locks; for a change of the framework's own bypass parameter, that
// parameter's listener lock.
constexpr std::uint64_t callbackLocks = 1;
constexpr std::uint64_t treeParameterChangeLocks = 2;
constexpr std::uint64_t bypassChangeLocks = 1;

constexpr int blocksPerCase = 2000;
// A host hands over parameter changes without audio now and then.
constexpr int flushEvery = 100;
constexpr int bypassToggleEvery = 250;

class ModuleProcessPath : public testing::Test
{
protected:
    static void SetUpTestSuite() { module = std::make_unique<Vst3Module> (TARWEN_VST3_BUNDLE); }
    static void TearDownTestSuite() { module.reset(); }

    static std::unique_ptr<Vst3Module> module;
};

std::unique_ptr<Vst3Module> ModuleProcessPath::module;

// The guard must see what happens inside the loaded module, or a clean count
// means nothing: turning a value into text builds a string there.
TEST_F (ModuleProcessPath, TheCountSeesAnAllocationInsideTheModule)
{
    const Vst3Instance instance (*module, {});
    const auto warmth = instance.parameterId (u"WARMTH");
    Steinberg::Vst::String128 text {};

    audio_thread_guard::resetCounts();
    {
        const Window window;
        instance.controller().getParamStringByValue (warmth, 0.5, text);
    }
    const auto counted = audio_thread_guard::counts();

    EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (text)), u"50");
    EXPECT_GE (counted.allocations, 1u);
    EXPECT_GE (counted.frees, 1u);
}

// The test signal on every input channel.
void fillInput (ProcessCall& call, SpeechLikeSignal& signal, int numChannels, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float sample = signal.next();
        for (int channel = 0; channel < numChannels; ++channel)
            call.input (channel)[i] = channel == 0 ? sample : SpeechLikeSignal::secondChannelGain * sample;
    }
}

bool outputEqualsInput (ProcessCall& call, int numChannels, int numSamples)
{
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            if (call.output (channel)[i] != call.input (channel)[i])
                return false;
    return true;
}

bool outputIsFinite (ProcessCall& call, int numChannels, int numSamples)
{
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (call.output (channel)[i]))
                return false;
    return true;
}

std::string describe (int block, const Counts& counted, std::uint64_t expectedLocks)
{
    std::ostringstream text;
    text << "call " << block << ": " << counted.allocations << " allocations, " << counted.frees << " frees, "
         << counted.locks << " locks where the framework takes " << expectedLocks;
    return text.str();
}

using Case = std::tuple<int, double, int>; // channels, sample rate, block size

class ModuleProcessCalls : public ModuleProcessPath, public testing::WithParamInterface<Case>
{
};

TEST_P (ModuleProcessCalls, AllocateFreeAndLockNothingBeyondTheFrameworksOwnLocks)
{
    const auto [numChannels, sampleRate, blockSize] = GetParam();
    const auto maxBlockSize = std::max (blockSize, 1);
    const Vst3Instance instance (*module, { sampleRate, maxBlockSize, numChannels });
    const auto warmth = instance.parameterId (u"WARMTH");
    const auto presence = instance.parameterId (u"PRESENCE");
    const auto bypass = instance.bypassParameterId();

    ProcessCall call (numChannels, maxBlockSize, sampleRate);
    SpeechLikeSignal signal (sampleRate);
    bool bypassed = false;
    int faultyCalls = 0;
    std::string firstFault;
    int failedCalls = 0;
    int processedBlocksThatChangedTheSound = 0;
    int bypassedBlocksThatChangedTheSound = 0;
    bool outputStayedFinite = true;

    for (int block = 0; block < blocksPerCase; ++block)
    {
        // Every call moves both knobs to a new whole value, as automation does.
        auto& changes = call.parameterChanges();
        changes.clear();
        changes.add (warmth, (block % 101) / 100.0);
        changes.add (presence, ((block * 37 + 11) % 101) / 100.0);
        const bool togglesBypass = block % bypassToggleEvery == bypassToggleEvery - 1;
        if (togglesBypass)
        {
            bypassed = ! bypassed;
            changes.add (bypass, bypassed ? 1.0 : 0.0);
        }

        const bool flushOnly = block % flushEvery == flushEvery / 2;
        if (! flushOnly)
            fillInput (call, signal, numChannels, blockSize);

        const auto expectedLocks = (flushOnly ? 0 : callbackLocks) + 2 * treeParameterChangeLocks
                                   + (togglesBypass ? bypassChangeLocks : 0);

        audio_thread_guard::resetCounts();
        Steinberg::tresult result;
        {
            const Window window;
            result = flushOnly ? call.flushParameters (instance.processor()) : call.process (instance.processor(), blockSize);
        }
        const auto counted = audio_thread_guard::counts();

        if (counted.allocations != 0 || counted.frees != 0 || counted.locks != expectedLocks)
        {
            if (faultyCalls++ == 0)
                firstFault = describe (block, counted, expectedLocks);
        }
        failedCalls += result == Steinberg::kResultOk ? 0 : 1;

        if (! flushOnly && blockSize > 0)
        {
            const bool unchanged = outputEqualsInput (call, numChannels, blockSize);
            (bypassed ? bypassedBlocksThatChangedTheSound : processedBlocksThatChangedTheSound) += unchanged ? 0 : 1;
            outputStayedFinite = outputStayedFinite && outputIsFinite (call, numChannels, blockSize);
        }
    }

    EXPECT_EQ (faultyCalls, 0) << "first: " << firstFault;
    EXPECT_EQ (failedCalls, 0);

    // The calls did the real work: the chain changed the sound, the bypass let it through.
    EXPECT_TRUE (blockSize == 0 || processedBlocksThatChangedTheSound > 0);
    EXPECT_EQ (bypassedBlocksThatChangedTheSound, 0);
    EXPECT_TRUE (outputStayedFinite);
}

std::string caseName (const testing::TestParamInfo<Case>& info)
{
    const auto [numChannels, sampleRate, blockSize] = info.param;
    return std::string (numChannels == 1 ? "Mono" : "Stereo") + "_" + std::to_string (static_cast<int> (sampleRate)) + "Hz_"
           + std::to_string (blockSize) + "Samples";
}

INSTANTIATE_TEST_SUITE_P (EveryLayoutRateAndBlockSize,
                          ModuleProcessCalls,
                          testing::Combine (testing::Values (1, 2),
                                            testing::Values (44100.0, 48000.0, 96000.0),
                                            testing::Values (0, 1, 2, 3, 64, 255, 256, 257, 441, 512, 1000, 1024, 4096)),
                          caseName);
} // namespace
