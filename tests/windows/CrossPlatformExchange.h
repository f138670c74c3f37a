#pragma once

// What the Windows and the Linux module hand each other through files, so
// that a state saved on one system is restored on the other and the same
// input is rendered by both. Both test programs compile this file, so they
// render in exactly the same way.
//
// The exchange runs in three steps, each a test of its own:
//   1. Linux writes the input signal and a state saved with linuxAmounts;
//   2. Windows restores that state, saves one with windowsAmounts and renders
//      the input at every one of the renderedAmounts;
//   3. Linux restores the Windows state and compares the renderings.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace exchange
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;

struct Amounts
{
    int warmth;
    int presence;
};

constexpr Amounts linuxAmounts { 20, 90 };
constexpr Amounts windowsAmounts { 75, 10 };
constexpr std::array<Amounts, 5> renderedAmounts { { { 40, 40 }, { 0, 0 }, { 100, 100 }, { 75, 10 }, { 10, 95 } } };

// The two modules may differ by the last bits of the C library's math
// functions, never by more than -100 dB of full scale.
constexpr float largestDifference = 1.0e-5f;

// Files in the exchange folder.
inline const char* const inputFile = "input.f32";
inline const char* const linuxStateFile = "state-linux.bin";
inline const char* const windowsStateFile = "state-windows.bin";
inline const char* const windowsOutputFile = "output-windows.f32";

// Sets WARMTH and PRESENCE as host automation does; false if either is missing.
bool setAmounts (juce::AudioPluginInstance&, Amounts);

// "<warmth>, <presence>": the amounts, or the WARMTH and PRESENCE values as
// the host shows them.
juce::String amountsText (Amounts);
juce::String amountsText (juce::AudioPluginInstance&);

// Prepares the plug-in afresh and runs the signal through it in place, in
// blocks of blockSize.
void render (juce::AudioPluginInstance&, juce::AudioBuffer<float>& signal);

// The input rendered at every setting of renderedAmounts, one after the other.
juce::AudioBuffer<float> renderAtAllAmounts (juce::AudioPluginInstance&, const juce::AudioBuffer<float>& input);

// Raw little-endian 32-bit floats, channel after channel.
bool writeSignal (const juce::File&, const juce::AudioBuffer<float>&);
// An empty buffer when the file is missing or not a whole number of frames.
juce::AudioBuffer<float> readSignal (const juce::File&);

// The state chunk as the host saves it, and restoring it.
bool writeState (const juce::File&, juce::AudioPluginInstance&);
bool restoreState (const juce::File&, juce::AudioPluginInstance&);
} // namespace exchange
