#pragma once

// Checks that a VST3 host on Windows makes of the TARWEN module, printed one
// line each so that a run under wine reads like a test log.

#include "CrossPlatformExchange.h"
#include "tests/support/HostedPluginState.h"

#include <functional>
#include <memory>

namespace windowshost
{
using exchange::blockSize;
using exchange::sampleRate;
constexpr float ceiling = 0.8913f;

// Makes a new instance of the module, as a host does for each insert.
using CreateInstance = std::function<std::unique_ptr<juce::AudioPluginInstance>()>;

struct Checks
{
    int passed = 0;
    int failed = 0;

    void expect (bool ok, const juce::String& what);
    void expectEqual (const juce::String& actual, const juce::String& expected, const juce::String& what);
};

using hosted::busesLayout;
using hosted::whiteNoise;

// Largest magnitude over all samples, or -1 when any sample is not finite.
float peakMagnitude (const juce::AudioBuffer<float>&);

// Name, vendor, version, category and buses of the scanned plug-in.
void checkDescription (Checks&, const juce::PluginDescription&);

// The module's raw factory: vendor, the two classes and their identifiers.
void checkFactory (Checks&, const juce::String& modulePath);

// The host parameters in order, the wrapper's bypass last.
void checkParameters (Checks&, juce::AudioPluginInstance&);

// Mono/mono and stereo/stereo are accepted, every other layout refused.
void checkBusLayouts (Checks&, juce::AudioPluginInstance&);

// Full-scale noise at several settings never exceeds the ceiling.
void checkCeiling (Checks&, juce::AudioPluginInstance&);

// A saved state brings a new instance to the same parameter values.
void checkStateRestore (Checks&, juce::AudioPluginInstance& saved, juce::AudioPluginInstance& restored);

// Chunks that are no valid state change neither the parameters nor the sound.
void checkInvalidStates (Checks&, const CreateInstance&);

// The Windows part of the exchange with the Linux module (CrossPlatformExchange.h).
void runExchange (Checks&, const CreateInstance&, const juce::File& exchangeDirectory);

// The plug-in's window opens at its size; a picture of the screen is saved.
void checkEditor (Checks&, juce::AudioPluginInstance&, const juce::File& outputDirectory);
} // namespace windowshost
