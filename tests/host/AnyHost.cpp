/*
 * Drives a hosted plug-in the way a host would: preparing it afresh, slicing a signal in place
 * into blocks of varying size, and checking output for samples that are not finite or peak above
 * the ceiling. OutputWatch gathers per-block results so a long run reports only the first bad
 * block. HostAudioThread feeds a looped signal to the plug-in on its own thread and records every
 * block in its watch.
 */
#include "tests/host/AnyHost.h"

namespace host
{
void prepare (juce::AudioPluginInstance& plugin, double rate, int maximumBlockSize)
{
    // The hosting code skips a prepare that repeats the running setup.
    plugin.releaseResources();
    plugin.prepareToPlay (rate, maximumBlockSize);
}

juce::AudioBuffer<float> processInBlocks (juce::AudioPluginInstance& plugin,
                                          const juce::AudioBuffer<float>& signal,
                                          const std::vector<int>& blockSizes)
{
    juce::AudioBuffer<float> output (signal);
    juce::MidiBuffer midi;
    size_t next = 0;
    // next cycles through blockSizes; with sizes {0, 512} and 1000 samples the calls get 0, 512, 0
    // and 488 samples.
    for (int start = 0; start < output.getNumSamples(); next = (next + 1) % blockSizes.size())
    {
        const int count = juce::jmin (blockSizes[next], output.getNumSamples() - start);
        // The block points into output's own channels at offset start, so processBlock writes the
        // result in place.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, count);
        plugin.processBlock (block, midi);
        start += count;
    }
    return output;
}

testing::AssertionResult finiteWithinCeiling (const juce::AudioBuffer<float>& output)
{
    if (! allFinite (output))
        return testing::AssertionFailure() << "the output holds samples that are not finite";
    if (peakMagnitude (output) > ceiling)
        return testing::AssertionFailure() << "the output peaks at " << peakMagnitude (output) << ", beyond " << ceiling;
    return testing::AssertionSuccess();
}

void OutputWatch::look (const juce::AudioBuffer<float>& block, const juce::String& where)
{
    ++blockCount;
    const bool finite = allFinite (block);
    const float peak = peakMagnitude (block);
    // A block that is not finite would make its peak meaningless, so it does not raise the largest
    // magnitude.
    if (finite)
        largestMagnitude = juce::jmax (largestMagnitude, peak);

    if (finite && peak <= ceiling)
        return;
    // The post-increment test is true only for the first bad block, so later ones are counted but
    // keep its description.
    if (badBlocks++ == 0)
        firstBadBlock = where + (finite ? " peaks at " + juce::String (peak, 6) : " holds samples that are not finite");
}

testing::AssertionResult OutputWatch::finiteWithinCeiling() const
{
    if (badBlocks == 0)
        return testing::AssertionSuccess() << blockCount << " blocks finite, peak " << largestMagnitude;
    return testing::AssertionFailure() << badBlocks << " of " << blockCount << " blocks out of bounds; the first: "
                                       << firstBadBlock;
}

HostAudioThread::HostAudioThread (juce::AudioPluginInstance& instance, juce::AudioBuffer<float> loop)
    : juce::Thread ("host audio"), plugin (instance), signal (std::move (loop))
{
    // Started in the body, after plugin and signal are set, because run reads both.
    startThread();
}

HostAudioThread::~HostAudioThread()
{
    stop();
}

bool HostAudioThread::stop()
{
    return stopThread (5000);
}

void HostAudioThread::run()
{
    juce::AudioBuffer<float> block (signal.getNumChannels(), blockSize);
    juce::MidiBuffer midi;
    // Wrapping modulo samples minus blockSize keeps each copy inside the signal; with 4096 samples
    // and blocks of 1024 the starts cycle 0, 1024, 2048.
    for (int start = 0; ! threadShouldExit(); start = (start + blockSize) % (signal.getNumSamples() - blockSize))
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            block.copyFrom (ch, 0, signal, ch, start, blockSize);
        plugin.processBlock (block, midi);
        // processed is raised after look, so blocks are labelled from 0.
        outputWatch.look (block, "block " + juce::String (processed.load()));
        ++processed;
        // Leaves the machine to the message thread now and then.
        sleep (1);
    }
}

bool runMessagesUntil (const std::function<bool()>& condition)
{
    // Runs the message loop in 5 ms slices; the result is the condition checked once more at the
    // end.
    for (int waited = 0; waited < 5000 && ! condition(); waited += 5)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return condition();
}
} // namespace host
