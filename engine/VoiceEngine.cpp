/*
 * Runs the whole voice chain. prepare designs the fixed filters, turns time constants into
 * per-sample coefficients and ends by resetting, so it must run before any processing. setKnobs
 * turns 0..100 amounts into ramp targets. process cuts a buffer into chunks of at most 256
 * samples. Each chunk silences non-finite input, steps the four ramps into per-sample buffers with
 * redesign ticks, then runs the stages in a fixed order, each reading those buffers. After the
 * limiter and the control display, any non-finite state resets the engine and snaps the ramps to
 * their targets.
 */
#include "engine/VoiceEngine.h"
#include "engine/EngineMath.h"

#include <initializer_list>
#include <limits>

using namespace engine_math;

// Moves by at most step and never overshoots. Example: current 0.4, target 0.41 and step 1/1440
// reach 0.41 after 15 calls.
bool stepToward (float& current, float target, float step) noexcept
{
    if (current == target)
        return false;

    if (target > current)
        current = std::min (current + step, target);
    else
        current = std::max (current - step, target);

    return true;
}

void VoiceEngine::prepare (double newSampleRate, int newBlockSize, int newNumChannels) noexcept
{
    blockSize = newBlockSize;
    numChannels = newNumChannels;
    sampleRate = newSampleRate;

    // Each ramp crosses its whole 0..1 range in 30 ms, so at 48 kHz the step is 1/1440 per sample.
    // A rate of 0 leaves the ramps still rather than dividing by zero.
    rampStep = sampleRate > 0.0 ? static_cast<float> (1.0 / (sampleRate * 0.03)) : 0.0f;

    nrLowShelfTerms = shelfTerms (sampleRate, 250.0);
    nrHighShelfTerms = shelfTerms (sampleRate, 4000.0);
    mudTerms = termsWithDivisor (sampleRate, 354.0, 2.82);
    essTerms = termsWithDivisor (sampleRate, 7071.0, 1.8);
    harshTerms = unitQTerms (sampleRate, 3162.0);

    highPass.coeffs = makeHighPass (termsWithDivisor (sampleRate, 80.0, 1.414));

    prepareNoiseReduction();

    compDetectCoeff = onePoleCoefficient (sampleRate, 0.01);
    compAttackCoeff = onePoleCoefficient (sampleRate, 0.005);
    compReleaseCoeff = onePoleCoefficient (sampleRate, 0.15);
    gateRiseCoeff = onePoleCoefficient (sampleRate, 0.005);
    gateFallCoeff = onePoleCoefficient (sampleRate, 0.3);

    mudDetector.coeffs = makeBandPass (termsWithDivisor (sampleRate, 354.0, 2.82));
    satLowPass1.coeffs = makeLowPass (termsWithDivisor (sampleRate, 1500.0, 1.4142));
    satLowPass2.coeffs = satLowPass1.coeffs;
    satDcBlock.coeffs = makeFirstOrderHighPass (sampleRate, 20.0);
    satToneLowPass.coeffs = makeLowPass (termsWithDivisor (sampleRate, 6000.0, 1.4142));
    mudRiseCoeff = onePoleCoefficient (sampleRate, 0.01);
    mudFallCoeff = onePoleCoefficient (sampleRate, 0.1);

    designPresence (0.0);

    essDetector.coeffs = makeBandPass (termsWithDivisor (sampleRate, 7071.0, 2.82));
    essReference.coeffs = makeLowPass (termsWithDivisor (sampleRate, 4000.0, 1.4142));
    essCut.coeffs = makePeak (sampleRate, 7071.0, 0.9, 0.0);
    essPowerCoeff = onePoleCoefficient (sampleRate, 0.005);
    essAttackCoeff = onePoleCoefficient (sampleRate, 0.0005);
    essReleaseCoeff = onePoleCoefficient (sampleRate, 0.06);

    harshDetector.coeffs = makeBandPass (termsWithDivisor (sampleRate, 3162.0, 2.2));
    harshReference.coeffs = makeLowPass (termsWithDivisor (sampleRate, 1500.0, 1.4142));
    harshCut.coeffs = makePeak (sampleRate, 3162.0, 1.0, 0.0);
    harshPowerCoeff = onePoleCoefficient (sampleRate, 0.005);
    harshAttackCoeff = onePoleCoefficient (sampleRate, 0.0005);
    harshReleaseCoeff = onePoleCoefficient (sampleRate, 0.06);

    // A 3 s time constant, so the leveller's power and gain move slowly toward -18 dB.
    levelCoeff = onePoleCoefficient (sampleRate, 3.0);

    limiterReleaseCoeff = onePoleCoefficient (sampleRate, 0.05);
    meterWindowLength = windowLength (sampleRate, 0.01);

    // Reset comes last, so the cleared state matches the new designs and the next setKnobs snaps
    // to its targets.
    reset();
}

void VoiceEngine::reset() noexcept
{
    highPass.clearState();
    resetNoiseReduction();

    compPower = 0.0f;
    compGainDb = 0.0f;
    voiceGate = 0.0f;

    for (auto* section : { &warmthShelf, &mudDetector, &mudCut, &satLowPass1, &satLowPass2, &satDcBlock, &satToneLowPass })
        section->clearState();
    mudPower = 0.0f;
    mudCutDb = 0.0;

    for (auto* section : { &presencePeak, &presenceShelf, &presenceLowCut, &essDetector, &essReference, &essCut })
        section->clearState();
    essPower = 0.0f;
    essRefPower = 0.0f;
    deEssReductionDb = 0.0f;

    for (auto* section : { &harshDetector, &harshReference, &harshCut })
        section->clearState();
    // The tamer keeps its reduction while idle, so its cut goes back to 0 dB together with
    // harshReductionDb.
    harshCut.coeffs = makePeak (sampleRate, 3162.0, 1.0, 0.0);
    harshPower = 0.0f;
    harshRefPower = 0.0f;
    harshReductionDb = 0.0f;
    // 10^-1.8 is -18 dB, the leveller's aim, so its first target is (-18 + 18) + 0 = 0 dB of
    // correction.
    levelPower = static_cast<float> (std::pow (10.0, -1.8));
    levelGainDb = 0.0f;
    controlReductionDb = 0.0f;

    limiterGain = 1.0f;
    meterCounter = 0;
    meterIndex = 0;
    meterAccumulator = 0.0;
    std::fill (std::begin (meterHistory), std::end (meterHistory), 0.0);
    outputMeanSquare = 0.0f;

    // The next setKnobs snaps the ramps to their targets instead of ramping from the old values.
    firstBlock = true;
    warmthDirty = false;
    presenceDirty = false;
    tick32Counter = 0;
    tick8Counter = 0;
}

void VoiceEngine::designPresence (double p) noexcept
{
    // The gains scale with p. At p = 1 there is a 5 dB boost at 3.5 kHz, a 4 dB shelf above 7 kHz
    // and a 3 dB cut at 400 Hz; p = 0 makes all three flat.
    presencePeak.coeffs = makePeak (sampleRate, 3500.0, 0.9, 5.0 * p);
    presenceShelf.coeffs = makeHighShelf (shelfTerms (sampleRate, 7000.0), 4.0 * p);
    presenceLowCut.coeffs = makePeak (sampleRate, 400.0, 1.0, -3.0 * p);
}

namespace
{
// Amount on the 0..100 scale to a ramp target in 0..1; a NaN amount counts as 0
// (it would otherwise send the ramp off without end).
float rampTarget (float amount) noexcept
{
    // Example: 40 gives 0.4, 150 gives 1 and -5 gives 0. A NaN passes through both std::max and
    // std::min unchanged, so the check after the clamp is needed.
    const float target = clamp (amount / 100.0f, 0.0f, 1.0f);
    return std::isnan (target) ? 0.0f : target;
}

bool allFinite (std::initializer_list<double> values) noexcept
{
    return std::all_of (values.begin(), values.end(), [] (double value) { return std::isfinite (value); });
}

void silenceNonFiniteSamples (float* const* channels, int numChannels, int start, int count) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        for (float* sample = channels[ch] + start; sample != channels[ch] + start + count; ++sample)
            *sample = std::abs (*sample) <= std::numeric_limits<float>::max() ? *sample : 0.0f;
}
} // namespace

void VoiceEngine::setKnobs (const KnobValues& k) noexcept
{
    knobs = k;
    warmth.target = rampTarget (k.warmth);
    presence.target = rampTarget (k.presence);
    control.target = rampTarget (k.control);
    noise.target = rampTarget (k.noise);

    // This happens only before the first block after a reset; later target changes are reached by
    // the ramps.
    if (firstBlock)
        snapToTargets();
}

// First block after a reset: no ramp travel, amount-dependent sections designed now.
void VoiceEngine::snapToTargets() noexcept
{
    firstBlock = false;
    for (auto* ramp : { &warmth, &presence, &control, &noise })
        ramp->current = ramp->target;

    // The warmth shelf at 200 Hz reaches 5 dB at a full amount. The mud cut and both dynamic cuts
    // start flat, with mudCutDb set to 0 to match.
    warmthShelf.coeffs = makeLowShelf (shelfTerms (sampleRate, 200.0), 5.0 * static_cast<double> (warmth.current));
    mudCut.coeffs = makePeak (sampleRate, 354.0, 1.41, 0.0);
    mudCutDb = 0.0;
    designPresence (static_cast<double> (presence.current));
    essCut.coeffs = makePeak (sampleRate, 7071.0, 0.9, 0.0);
    harshCut.coeffs = makePeak (sampleRate, 3162.0, 1.0, 0.0);
}

void VoiceEngine::process (float* const* channels, int numChannelsToProcess, int numSamples) noexcept
{
    if (channels == nullptr || numChannelsToProcess <= 0 || numSamples <= 0)
        return;

    // Example: 600 samples run as chunks of 256, 256 and 88, so the per-sample buffers of
    // maxChunkSamples are always large enough.
    for (int start = 0; start < numSamples; start += maxChunkSamples)
        processChunk (channels, numChannelsToProcess, start, std::min (maxChunkSamples, numSamples - start));
}

void VoiceEngine::processChunk (float* const* channels, int numChannelsToProcess, int start, int count) noexcept
{
    // Only the first two channels go through the filters; the silencing and the limiter cover
    // every channel.
    const int filtered = std::min (numChannelsToProcess, 2);

    // A glitch upstream must not poison the filters: non-finite input is silence.
    silenceNonFiniteSamples (channels, numChannelsToProcess, start, count);

    // Ramps run first because the later stages read the buffers and ticks they fill for this
    // chunk.
    runRamps (count);
    runHighPass (channels, filtered, start, count);
    runNoiseReduction (channels, filtered, start, count);
    runCompressor (channels, filtered, start, count);
    runWarmth (channels, filtered, start, count);
    runPresence (channels, filtered, start, count);
    runDeEsser (channels, filtered, start, count);
    runHarshnessTamer (channels, filtered, start, count);
    runLeveller (channels, filtered, start, count);

    // Enormous finite input can still overflow inside the chain.
    silenceNonFiniteSamples (channels, numChannelsToProcess, start, count);
    runLimiterAndMeter (channels, numChannelsToProcess, start, count);
    updateControlDisplay (count);

    // A non-finite state never decays by itself: start again from silence.
    if (! stateIsFinite())
    {
        // reset sets firstBlock again. snapToTargets then clears it, puts the ramps at their
        // targets and redesigns the amount-dependent sections.
        reset();
        snapToTargets();
    }
}

bool VoiceEngine::stateIsFinite() const noexcept
{
    const Biquad* sections[] = { &highPass, &nrLowSplit1, &nrLowSplit2, &nrHighSplit1, &nrHighSplit2, &nrLowShelf,
                                 &nrHighShelf, &warmthShelf, &mudDetector, &mudCut, &satLowPass1, &satLowPass2,
                                 &satDcBlock, &satToneLowPass, &presencePeak, &presenceShelf, &presenceLowCut,
                                 &essDetector, &essReference, &essCut, &harshDetector, &harshReference, &harshCut };

    for (const auto* section : sections)
    {
        const auto& c = section->coeffs;
        // A section fails on any non-finite coefficient or on either entry of its z1 or z2.
        if (! allFinite ({ c.b0, c.b1, c.b2, c.a1, c.a2, section->z1[0], section->z1[1], section->z2[0], section->z2[1] }))
            return false;
    }

    return allFinite ({ nrBandPower[0], nrBandPower[1], nrBandPower[2], nrBandReductionDb[0], nrBandReductionDb[1],
                        nrBandReductionDb[2], noiseReductionDb, nrLowShelfDb, nrHighShelfDb, compPower, compGainDb,
                        voiceGate, mudPower, mudCutDb, essPower, essRefPower, deEssReductionDb, harshPower,
                        harshRefPower, harshReductionDb, levelPower, levelGainDb, controlReductionDb, limiterGain,
                        meterAccumulator, outputMeanSquare });
}

void VoiceEngine::runRamps (int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const bool changedW = stepToward (warmth.current, warmth.target, rampStep);
        if (changedW)
            warmthDirty = true;

        const bool changedP = stepToward (presence.current, presence.target, rampStep);
        if (changedP)
            presenceDirty = true;

        stepToward (control.current, control.target, rampStep);
        stepToward (noise.current, noise.target, rampStep);

        warmthBuf[i] = warmth.current;
        presenceBuf[i] = presence.current;
        controlBuf[i] = control.current;
        noiseBuf[i] = noise.current;

        // The tick counters are members, so the 32- and 8-sample spacing carries across chunks and
        // blocks. Example: a counter at 30 ticks at this chunk's second sample.
        tick32[i] = ++tick32Counter >= 32;
        if (tick32[i])
            tick32Counter = 0;

        tick8[i] = ++tick8Counter >= 8;
        if (tick8[i])
            tick8Counter = 0;

        // A flag stays set only if the ramp moved at this very sample, so the last
        // redesign always sees the final value.
        warmthRedesign[i] = warmthBuf[i] > 0.0f && tick32[i] && warmthDirty;
        // Warmth skips redesigns while its amount is 0; presence does not. Example: a ramp that
        // stops at the tenth sample of a 32-sample cycle keeps its flag until the next tick. That
        // redesign sees the final value, and because changed is false there, the flag clears.
        if (warmthRedesign[i])
            warmthDirty = changedW;

        presenceRedesign[i] = tick32[i] && presenceDirty;
        if (presenceRedesign[i])
            presenceDirty = changedP;
    }
}
