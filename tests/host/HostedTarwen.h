#pragma once

// The plug-in as a VST3 host sees it: the built bundle loaded through the
// framework's hosting code, with helpers to drive it the way a host's audio
// callback and automation do.

#include "tests/support/HostedPluginState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace host
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr float ceiling = 0.8913f;

// The bundle's description from a VST3 scan, made once per run.
const juce::PluginDescription& tarwenDescription();

// A new instance, created the way a host inserts the effect on a track.
std::unique_ptr<juce::AudioPluginInstance> createTarwen();

// The host parameter of that name, or nullptr.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

using hosted::busesLayout;

// Moves an amount parameter (0..100) as host automation does.
void setAmount (juce::AudioProcessorParameter& parameter, int amount);

// Prepares the plug-in afresh at the given rate and runs the signal through it
// in consecutive blocks of at most blockSize samples; returns the output.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin,
                                 const juce::AudioBuffer<float>& signal,
                                 double rate = sampleRate,
                                 int maximumBlockSize = blockSize);

using hosted::whiteNoise;

// Largest magnitude over all samples, and whether every sample is finite.
float peakMagnitude (const juce::AudioBuffer<float>& buffer);
bool allFinite (const juce::AudioBuffer<float>& buffer);

// Number of samples that differ bit for bit (buffers of different shape differ everywhere).
int countDifferences (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// $TARWEN_TEST_OUTPUT/host (or a temporary folder), created on demand.
juce::File outputDirectory();

// Each test starts from a new instance of the plug-in.
class HostedTarwen : public ::testing::Test
{
protected:
    void SetUp() override;

    juce::AudioProcessorParameter& warmth() { return *findParameter (*plugin, "WARMTH"); }
    juce::AudioProcessorParameter& presence() { return *findParameter (*plugin, "PRESENCE"); }

    void setAmounts (int warmthAmount, int presenceAmount)
    {
        setAmount (warmth(), warmthAmount);
        setAmount (presence(), presenceAmount);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace host
