#include "tests/ardour/ReferenceRender.h"

#include "processor/TarwenProcessor.h"
#include "tests/support/HostedPluginState.h"

namespace ardour
{
namespace
{
void setAmount (TarwenProcessor& processor, const char* id, int amount)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (amount)));
}
} // namespace

juce::AudioBuffer<float> renderLikeArdour (const juce::AudioBuffer<float>& voice, int warmth, int presence,
                                           const HostCycle& cycle)
{
    TarwenProcessor processor;
    const auto set = juce::AudioChannelSet::canonicalChannelSet (cycle.channels);
    if (! processor.setBusesLayout (hosted::busesLayout (set, set)))
        return {};

    setAmount (processor, "warmth", warmth);
    setAmount (processor, "presence", presence);
    processor.prepareToPlay (cycle.sampleRate, cycle.blockSize);

    // From its activation on, Ardour runs the plug-in on silence in whole
    // cycles: while the engine idles and through the export's pre-roll. The
    // latency pre-roll that follows ends outputLatency samples before the end
    // of a cycle, and there the voice begins, in the second part of a split
    // cycle. Whole cycles of silence leave the engine as it was but for its
    // 8- and 32-sample tick counters, and a cycle is a whole number of ticks,
    // so only the silence within the split cycle is played here.
    const int lead = (cycle.blockSize - cycle.outputLatency % cycle.blockSize) % cycle.blockSize;
    juce::AudioBuffer<float> signal (cycle.channels, lead + voice.getNumSamples());
    signal.clear();
    for (int ch = 0; ch < cycle.channels; ++ch)
        signal.copyFrom (ch, lead, voice, 0, 0, voice.getNumSamples());

    juce::MidiBuffer midi;
    for (int start = 0; start < signal.getNumSamples();)
    {
        int end = (start / cycle.blockSize + 1) * cycle.blockSize;
        if (start < lead)
            end = lead;
        end = juce::jmin (end, signal.getNumSamples());

        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), cycle.channels, start, end - start);
        processor.processBlock (block, midi);
        start = end;
    }

    juce::AudioBuffer<float> output (cycle.channels, voice.getNumSamples());
    for (int ch = 0; ch < cycle.channels; ++ch)
        output.copyFrom (ch, 0, signal, ch, lead, voice.getNumSamples());
    return output;
}
} // namespace ardour
