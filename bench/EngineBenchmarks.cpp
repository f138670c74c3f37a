// The engine at the product's settings and with every stage on, each beside
// the plain chain of as many sections as that setting runs per channel.
// Blocks of 256 samples, 48 kHz stereo, a voice-like signal.
#include "bench/PlainChain.h"
#include "bench/EngineBenchmarks.h"
#include "bench/RatioReporter.h"
#include "bench/VoiceSignal.h"

#include "engine/VoiceEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int numChannels = 2;
constexpr double signalSeconds = 8.0;

const VoiceSignal& voice()
{
    static const VoiceSignal signal = makeVoiceSignal (sampleRate, signalSeconds);
    return signal;
}

// Feeds consecutive blocks of the voice, looping at its end, to process(),
// one block per iteration; the copy into the block is part of every case alike.
template <typename Process>
void runBlocks (benchmark::State& state, Process&& process)
{
    const auto& signal = voice();
    const std::size_t blocksInSignal = signal.left.size() / blockSize;
    float left[blockSize];
    float right[blockSize];
    float* const channels[numChannels] = { left, right };
    std::size_t block = 0;

    for (auto _ : state)
    {
        const std::size_t offset = block * blockSize;
        std::copy_n (signal.left.data() + offset, blockSize, left);
        std::copy_n (signal.right.data() + offset, blockSize, right);
        process (channels);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        benchmark::ClobberMemory();
        block = (block + 1) % blocksInSignal;
    }

    // Seconds of audio per second of processing time.
    state.counters[realtimeCounter] = benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

template <typename Chain>
void sectionChain (benchmark::State& state, int sectionsPerChannel)
{
    Chain chain (sectionsPerChannel);
    runBlocks (state, [&chain] (float* const* channels) { chain.process (channels, numChannels, blockSize); });
}

void engine (benchmark::State& state, VoiceEngine::KnobValues knobs, bool noiseStageEnabled)
{
    auto voiceEngine = std::make_unique<VoiceEngine>();
    voiceEngine->noiseStageEnabled = noiseStageEnabled;
    voiceEngine->prepare (sampleRate, blockSize, numChannels);

    // As the processor drives it: the amounts handed over before every block.
    runBlocks (state, [&voiceEngine, knobs] (float* const* channels) {
        voiceEngine->setKnobs (knobs);
        voiceEngine->process (channels, numChannels, blockSize);
    });
}

} // namespace

// Sections per channel: high-pass, warmth 7, presence 3, de-esser 3 = 14;
// with every stage on also the noise reduction's 6 and the harshness tamer's 3 = 23.
// Each floor runs first in its group, so the reporter can set the others beside it.
void registerEngineBenchmarks()
{
    const struct
    {
        const char* group;
        int sections;
        VoiceEngine::KnobValues knobs;
        bool noiseStageEnabled;
    } settings[] = {
        { "ProductSetting", 14, { 40.0f, 40.0f, 0.0f, 0.0f }, false },
        { "AllStages", 23, { 40.0f, 40.0f, 50.0f, 30.0f }, true },
    };

    for (const auto& s : settings)
    {
        const std::string group = s.group;
        const std::string sections = std::to_string (s.sections);
        benchmark::RegisterBenchmark ((group + "/plain_chain_" + sections).c_str(), sectionChain<PlainChain>, s.sections);
        benchmark::RegisterBenchmark ((group + "/stereo_sections_" + sections).c_str(), sectionChain<StereoSectionChain>, s.sections);
        benchmark::RegisterBenchmark ((group + "/engine").c_str(), engine, s.knobs, s.noiseStageEnabled);
    }
}
