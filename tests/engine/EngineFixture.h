#pragma once

#include "engine/VoiceEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

// Small helpers to drive a VoiceEngine with generated signals.
namespace engine_test
{
constexpr float ceiling = 0.8913f;

// Channel arrays that the engine processes in place.
class AudioBlock
{
public:
    AudioBlock (int numChannels, int numSamples)
        : data (static_cast<size_t> (numChannels), std::vector<float> (static_cast<size_t> (numSamples)))
    {
        pointAtData();
    }

    AudioBlock (const AudioBlock& other) : data (other.data) { pointAtData(); }

    AudioBlock& operator= (const AudioBlock& other)
    {
        data = other.data;
        pointAtData();
        return *this;
    }

    float* const* channels() { return pointers.data(); }
    std::vector<float>& operator[] (int ch) { return data[static_cast<size_t> (ch)]; }
    const std::vector<float>& operator[] (int ch) const { return data[static_cast<size_t> (ch)]; }
    int numChannels() const { return static_cast<int> (data.size()); }
    int numSamples() const { return static_cast<int> (data.front().size()); }

private:
    void pointAtData()
    {
        pointers.clear();
        for (auto& channel : data)
            pointers.push_back (channel.data());
    }

    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

// Sample value of a channel at an absolute sample index.
using Source = std::function<float (int channel, std::int64_t index)>;
// Sees each processed block and the absolute index of its first sample.
using Observer = std::function<void (const AudioBlock& block, std::int64_t firstIndex)>;

inline float amplitudeOf (double db) { return static_cast<float> (std::pow (10.0, db / 20.0)); }

inline Source silence()
{
    return [] (int, std::int64_t) { return 0.0f; };
}

inline Source constantLevel (float value)
{
    return [value] (int, std::int64_t) { return value; };
}

inline Source sine (double sampleRate, double hz, float amplitude)
{
    return [=] (int, std::int64_t index) {
        return amplitude * static_cast<float> (std::sin (2.0 * 3.14159265358979323846 * hz * static_cast<double> (index) / sampleRate));
    };
}

inline Source mix (Source a, Source b)
{
    return [a, b] (int ch, std::int64_t index) { return a (ch, index) + b (ch, index); };
}

// Independent uniform noise per channel, reproducible from the seed.
inline Source whiteNoise (float amplitude, unsigned seed)
{
    auto generator = std::make_shared<std::mt19937> (seed);
    return [generator, amplitude] (int, std::int64_t) {
        std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
        return uniform (*generator);
    };
}

inline AudioBlock blockOf (const Source& source, int numChannels, int numSamples)
{
    AudioBlock block (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            block[ch][static_cast<size_t> (i)] = source (ch, i);
    return block;
}

// Processes a copy of the input in one call and checks that no sample changed.
inline ::testing::AssertionResult passesUnchanged (VoiceEngine& engine, const AudioBlock& input)
{
    AudioBlock block = input;
    engine.process (block.channels(), block.numChannels(), block.numSamples());
    for (int ch = 0; ch < block.numChannels(); ++ch)
        for (size_t i = 0; i < block[ch].size(); ++i)
            if (block[ch][i] != input[ch][i])
                return ::testing::AssertionFailure() << "channel " << ch << " sample " << i << " changed from " << input[ch][i]
                                                     << " to " << block[ch][i];
    return ::testing::AssertionSuccess();
}

inline VoiceEngine::KnobValues amounts (float warmth, float presence, float control, float noise)
{
    VoiceEngine::KnobValues k;
    k.warmth = warmth;
    k.presence = presence;
    k.control = control;
    k.noise = noise;
    return k;
}

// A prepared engine whose first block has snapped to the given amounts.
inline VoiceEngine preparedEngine (double sampleRate, const VoiceEngine::KnobValues& k, bool noiseStage = false)
{
    VoiceEngine engine;
    engine.noiseStageEnabled = noiseStage;
    engine.prepare (sampleRate, 512, 2);
    engine.setKnobs (k);
    return engine;
}

// Takes the always-on input high-pass out, so later stages see the test signal as made.
inline void bypassHighPass (VoiceEngine& engine) { engine.highPass.coeffs = BiquadCoeffs {}; }

// Every amount at 0, noise stage off and the high-pass out: only the limiter and
// the meter act, and they leave signals within the ceiling as they are.
inline VoiceEngine transparentEngine (double sampleRate)
{
    auto engine = preparedEngine (sampleRate, amounts (0, 0, 0, 0));
    bypassHighPass (engine);
    return engine;
}

// Feeds numSamples of the source through the engine in blocks of blockSize.
inline void run (VoiceEngine& engine, const Source& source, int numChannels, std::int64_t numSamples,
                 int blockSize = 256, const Observer& observe = {})
{
    AudioBlock block (numChannels, blockSize);
    for (std::int64_t first = 0; first < numSamples; first += blockSize)
    {
        const int n = static_cast<int> (std::min<std::int64_t> (blockSize, numSamples - first));
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                block[ch][static_cast<size_t> (i)] = source (ch, first + i);

        engine.process (block.channels(), numChannels, n);
        if (observe)
        {
            AudioBlock processed (numChannels, n);
            for (int ch = 0; ch < numChannels; ++ch)
                std::copy_n (block[ch].begin(), n, processed[ch].begin());
            observe (processed, first);
        }
    }
}

inline std::int64_t samplesIn (double sampleRate, double seconds) { return static_cast<std::int64_t> (sampleRate * seconds); }
} // namespace engine_test
