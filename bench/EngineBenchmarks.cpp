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

void plainChain (benchmark::State& state, int sectionsPerChannel)
{
    PlainChain chain (sectionsPerChannel);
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
// Each floor runs before its engine case, so the reporter can set them side by side.
void registerEngineBenchmarks()
{
    benchmark::RegisterBenchmark ("ProductSetting/plain_chain_14", plainChain, 14);
    benchmark::RegisterBenchmark ("ProductSetting/engine", engine, VoiceEngine::KnobValues { 40.0f, 40.0f, 0.0f, 0.0f }, false);
    benchmark::RegisterBenchmark ("AllStages/plain_chain_23", plainChain, 23);
    benchmark::RegisterBenchmark ("AllStages/engine", engine, VoiceEngine::KnobValues { 40.0f, 40.0f, 50.0f, 30.0f }, true);
}
