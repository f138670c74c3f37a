#pragma once

// The bundle driven the way any host may drive it: block sizes that change
// from call to call, any sample rate, and a check of every block it returns.

#include "tests/host/HostedTarwen.h"

#include <atomic>
#include <functional>
#include <vector>

namespace host
{
// The largest block the host tests hand over in one call.
constexpr int largestBlock = 8192;

// Prepares the plug-in afresh (a release first, as render does).
void prepare (juce::AudioPluginInstance& plugin, double rate, int maximumBlockSize);

// Runs the signal through the prepared plug-in in consecutive blocks whose
// sizes cycle through blockSizes (a 0 is a call without samples, and at least
// one size is above 0); returns the output.
juce::AudioBuffer<float> processInBlocks (juce::AudioPluginInstance& plugin,
                                          const juce::AudioBuffer<float>& signal,
                                          const std::vector<int>& blockSizes);

// Passes when every sample is finite and none lies beyond the output ceiling.
testing::AssertionResult finiteWithinCeiling (const juce::AudioBuffer<float>& output);

// Collects what a host would object to over many returned blocks, so that a
// long run reports the first bad block instead of thousands of failures.
class OutputWatch
{
public:
    void look (const juce::AudioBuffer<float>& block, const juce::String& where);
    testing::AssertionResult finiteWithinCeiling() const;

    int blocks() const { return blockCount; }
    float peak() const { return largestMagnitude; }

private:
    int blockCount = 0;
    int badBlocks = 0;
    float largestMagnitude = 0.0f;
    juce::String firstBadBlock;
};

// The host's audio thread, started at construction: loud noise through the
// prepared plug-in, block after block, about ten times faster than real time,
// every returned block watched.
class HostAudioThread : private juce::Thread
{
public:
    HostAudioThread (juce::AudioPluginInstance& instance, juce::AudioBuffer<float> loop);

    // Leaving a test early must not leave the thread running on a plug-in that goes away.
    ~HostAudioThread() override;

    int blocksProcessed() const { return processed.load(); }

    // Asks the thread to end; false when it did not within five seconds (it hangs).
    bool stop();

    // Read only once the thread has stopped.
    const OutputWatch& watch() const { return outputWatch; }

private:
    void run() override;

    juce::AudioPluginInstance& plugin;
    const juce::AudioBuffer<float> signal;
    OutputWatch outputWatch;
    std::atomic<int> processed { 0 };
};

// Handles the message thread's events until the condition holds, for at most five seconds.
bool runMessagesUntil (const std::function<bool()>& condition);
} // namespace host
