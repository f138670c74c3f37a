#pragma once

// TARWEN's processor, linked into the test, driven the way Ardour drives the
// module on a mono track: the render that Ardour's must equal bit for bit.

#include <juce_audio_basics/juce_audio_basics.h>

namespace ardour
{
// How Ardour ran the plug-in, as its Lua tool reported it.
struct HostCycle
{
    double sampleRate;
    int blockSize;      // samples in one engine cycle
    int outputLatency;  // samples of port latency that the export compensates
    int channels;       // the plug-in's channels in and out, each input fed by the track's one channel

    bool operator== (const HostCycle& other) const
    {
        return sampleRate == other.sampleRate && blockSize == other.blockSize && outputLatency == other.outputLatency
               && channels == other.channels;
    }
};

// The plug-in's output for the voice, one buffer channel per plug-in channel.
juce::AudioBuffer<float> renderLikeArdour (const juce::AudioBuffer<float>& voice, int warmth, int presence,
                                           const HostCycle& cycle);
} // namespace ardour
