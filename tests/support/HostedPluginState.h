#pragma once

// What a VST3 host does with a plug-in's state, bus layouts and test signals,
// shared by the Linux and the Windows host programs (no test framework needed).
#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace hosted
{
juce::MemoryBlock savedState (juce::AudioPluginInstance& instance);
void restoreState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state);

// The plug-in's own component state inside the chunk that the hosting code saves.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostChunk);

// A chunk in the hosting code's own format that hands the plug-in this component state.
juce::MemoryBlock hostChunkWithComponentState (const juce::MemoryBlock& component);

// A processor chunk around any text: magic, length, the text, a zero byte.
juce::MemoryBlock processorChunk (const juce::String& text, juce::uint32 magic = 0x21324356);

// Independent uniform noise per channel, reproducible from the seed.
juce::AudioBuffer<float> whiteNoise (int channels, int samples, float amplitude, juce::int64 seed);

// One main input bus and one main output bus with these sets.
juce::AudioProcessor::BusesLayout busesLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output);

// A layout a host may offer, and whether the plug-in takes it.
struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool accepted;
};

// Mono or stereo with the same set in and out is taken; nothing else is.
std::vector<LayoutCase> offeredLayouts();
} // namespace hosted
