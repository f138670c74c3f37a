#pragma once

#include "engine/Biquad.h"

// The whole voice chain as one plain object: fixed-size storage, no virtual
// functions, no heap, no locks. Stages run in a fixed order over chunks of at
// most maxChunkSamples; filters and detectors act on channels 0 and 1, the
// limiter and the meter on every channel.
//
// The state is public on purpose: the processor reads the status values and
// sets noiseStageEnabled, and the tests check the arithmetic stage by stage.
class VoiceEngine
{
public:
    static constexpr int maxChunkSamples = 256;

    // Raw amounts on the parameters' 0..100 scale.
    struct KnobValues
    {
        float warmth = 40.0f;
        float presence = 40.0f;
        float control = 50.0f;
        float noise = 30.0f;
    };

    struct Ramp
    {
        float current;
        float target;
    };

    VoiceEngine() = default;

    void prepare (double newSampleRate, int newBlockSize, int newNumChannels) noexcept;
    void reset() noexcept;
    void setKnobs (const KnobValues& k) noexcept;
    void process (float* const* channels, int numChannelsToProcess, int numSamples) noexcept;
    void processChunk (float* const* channels, int numChannelsToProcess, int start, int count) noexcept;

    // Frame: per-sample values of the current chunk.
    float warmthBuf[maxChunkSamples] {};
    float presenceBuf[maxChunkSamples] {};
    float controlBuf[maxChunkSamples] {};
    float noiseBuf[maxChunkSamples] {};
    bool tick32[maxChunkSamples] {};
    bool tick8[maxChunkSamples] {};
    bool warmthRedesign[maxChunkSamples] {};
    bool presenceRedesign[maxChunkSamples] {};
    float voiceGateBuf[maxChunkSamples] {};

    KnobValues knobs;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int numChannels = 2;
    Ramp warmth { 0.4f, 0.4f };
    Ramp presence { 0.4f, 0.4f };
    Ramp control { 0.5f, 0.5f };
    Ramp noise { 0.3f, 0.3f };
    float rampStep = 0.0f;
    bool firstBlock = true;
    bool warmthDirty = false;
    bool presenceDirty = false;
    int tick32Counter = 0;
    int tick8Counter = 0;

    // Centre-frequency terms read by the running redesigns.
    BiquadTerms nrLowShelfTerms;
    BiquadTerms nrHighShelfTerms;
    BiquadTerms mudTerms;
    BiquadTerms essTerms;
    BiquadTerms harshTerms;

    Biquad highPass;

    // Three-band noise reduction.
    static constexpr int nrHistorySlots = 30;
    Biquad nrLowSplit1;
    Biquad nrLowSplit2;
    Biquad nrHighSplit1;
    Biquad nrHighSplit2;
    Biquad nrLowShelf;
    Biquad nrHighShelf;
    double nrLowShelfDb = 0.0;
    double nrHighShelfDb = 0.0;
    float nrPowerCoeff = 0.0f;
    float nrAttackCoeff = 0.0f;
    float nrReleaseCoeff = 0.0f;
    int nrWindowLength = 0;
    int nrHoldLength = 0;
    int nrWindowCounter = 0;
    int nrWindowsFilled = 0;
    int nrWindowIndex = 0;
    float nrBandPower[3] {};
    float nrWindowMin[3] { 1e9f, 1e9f, 1e9f };
    float nrMinHistory[3][nrHistorySlots] {};
    float nrFloorDb[3] {};
    float nrBandReductionDb[3] {};
    int nrHoldCounter[3] {};
    float noiseReductionDb = 0.0f;
    bool noiseStageEnabled = true;

    // Compressor and voice gate.
    float compDetectCoeff = 0.0f;
    float compAttackCoeff = 0.0f;
    float compReleaseCoeff = 0.0f;
    float gateRiseCoeff = 0.0f;
    float gateFallCoeff = 0.0f;
    float compPower = 0.0f;
    float compGainDb = 0.0f;
    float voiceGate = 0.0f;

    // Warmth.
    Biquad warmthShelf;
    Biquad mudDetector;
    Biquad mudCut;
    Biquad satLowPass1;
    Biquad satLowPass2;
    Biquad satDcBlock;
    Biquad satToneLowPass;
    float mudRiseCoeff = 0.0f;
    float mudFallCoeff = 0.0f;
    float mudPower = 0.0f;
    double mudCutDb = 0.0;

    // Presence.
    Biquad presencePeak;
    Biquad presenceShelf;
    Biquad presenceLowCut;

    // De-esser.
    Biquad essDetector;
    Biquad essReference;
    Biquad essCut;
    float essPowerCoeff = 0.0f;
    float essAttackCoeff = 0.0f;
    float essReleaseCoeff = 0.0f;
    float essPower = 0.0f;
    float essRefPower = 0.0f;
    float deEssReductionDb = 0.0f;

    // Harshness tamer.
    Biquad harshDetector;
    Biquad harshReference;
    Biquad harshCut;
    float harshPowerCoeff = 0.0f;
    float harshAttackCoeff = 0.0f;
    float harshReleaseCoeff = 0.0f;
    float harshPower = 0.0f;
    float harshRefPower = 0.0f;
    float harshReductionDb = 0.0f;

    // Leveller and control display.
    float levelCoeff = 0.0f;
    float levelPower = 0.015848933f;
    float levelGainDb = 0.0f;
    float controlReductionDb = 0.0f;

    // Output limiter and meter.
    static constexpr int meterHistorySlots = 30;
    float limiterReleaseCoeff = 0.0f;
    float limiterGain = 1.0f;
    int meterWindowLength = 480;
    int meterCounter = 0;
    int meterIndex = 0;
    double meterAccumulator = 0.0;
    double meterHistory[meterHistorySlots] {};
    float outputMeanSquare = 0.0f;

private:
    void runRamps (int count) noexcept;
    void runHighPass (float* const* channels, int filtered, int start, int count) noexcept;
    void runNoiseReduction (float* const* channels, int filtered, int start, int count) noexcept;
    void runCompressor (float* const* channels, int filtered, int start, int count) noexcept;
    void runWarmth (float* const* channels, int filtered, int start, int count) noexcept;
    void runPresence (float* const* channels, int filtered, int start, int count) noexcept;
    void runDeEsser (float* const* channels, int filtered, int start, int count) noexcept;
    void runHarshnessTamer (float* const* channels, int filtered, int start, int count) noexcept;
    void runLeveller (float* const* channels, int filtered, int start, int count) noexcept;
    void runLimiterAndMeter (float* const* channels, int numChannelsToProcess, int start, int count) noexcept;
    void updateControlDisplay (int count) noexcept;

    void snapToTargets() noexcept;
    bool stateIsFinite() const noexcept;
    void prepareNoiseReduction() noexcept;
    void resetNoiseReduction() noexcept;
    void designPresence (double p) noexcept;
};

// Moves one ramp value one step toward its target; true when it was not there.
bool stepToward (float& current, float target, float step) noexcept;
