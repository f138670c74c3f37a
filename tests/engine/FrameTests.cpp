/*
 * Checks VoiceEngine's per-frame machinery: how a block is cut into chunks of 256 samples, how the
 * knob ramps move, when the 8- and 32-sample ticks fall, and when the warmth and presence sections
 * are flagged for redesign. It also covers clamping and the first-block snap in setKnobs, what
 * reset clears, an engine that was never prepared, calls that must be ignored, and channel counts.
 * Tests read engine internals directly (per-sample arrays, counters, coefficients) and compare
 * coefficients to reference designs with sameCoeffs. Many tests copy one prepared engine so that
 * two identical states can be driven differently and compared exactly.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/ReferenceFilters.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_test;
using reference::sameCoeffs;

// --- Chunking ---------------------------------------------------------------

struct ChunkCase
{
    // Total length passed to a single process call.
    int blockSamples;
    // Chunk lengths processChunk is fed in order; they must sum to blockSamples, which is asserted
    // after the loop.
    std::vector<int> chunkCounts;
};

// gtest prints this when a case fails; only the block length identifies the case.
void PrintTo (const ChunkCase& c, std::ostream* out) { *out << "blockSamples " << c.blockSamples; }

class Chunking : public ::testing::TestWithParam<ChunkCase>
{
};

TEST_P (Chunking, BlockIsCutIntoChunksOf256)
{
    const auto& [blockSamples, counts] = GetParam();

    // A moving warmth ramp leaves a trace of every chunk in the per-sample arrays.
    auto byBlock = preparedEngine (48000.0, amounts (0, 40, 0, 0));
    // The target moves from 0 to 1 after the snap, so warmth ramps through the whole block and
    // every chunk writes distinct values.
    byBlock.setKnobs (amounts (100, 40, 0, 0));
    // Copied after setKnobs so both engines share the same ramp position, target and filter state.
    auto byChunk = byBlock;

    auto blockInput = blockOf (whiteNoise (0.3f, 11), 2, blockSamples);
    AudioBlock chunkInput = blockInput;

    // One call that the engine cuts itself, against the explicit chunk-by-chunk calls below with
    // running start offsets.
    byBlock.process (blockInput.channels(), 2, blockSamples);
    int start = 0;
    for (const int count : counts)
    {
        byChunk.processChunk (chunkInput.channels(), 2, start, count);
        start += count;
    }
    ASSERT_EQ (start, blockSamples);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (blockInput[ch], chunkInput[ch]);
    // The per-sample array must hold the same values in both paths, so the chunk boundaries chosen
    // by process match the listed counts.
    EXPECT_TRUE (std::equal (std::begin (byBlock.warmthBuf), std::end (byBlock.warmthBuf), std::begin (byChunk.warmthBuf)));
    // The array holds the last chunk from index 0, and its final entry equals the ramp's current
    // value. For 600 that is index 87.
    EXPECT_EQ (byBlock.warmthBuf[counts.back() - 1], byBlock.warmth.current);
    // The display fall is applied per chunk, so a different cut would leave a different value.
    EXPECT_EQ (byBlock.controlReductionDb, byChunk.controlReductionDb);
}

// Names each instance by block length, e.g. "Samples600".
std::string chunkName (const ::testing::TestParamInfo<ChunkCase>& c) { return "Samples" + std::to_string (c.param.blockSamples); }

// Covers a remainder (600 = 256+256+88), several full chunks (1000), an exact chunk (256), a
// one-sample remainder (257) and a single sample.
INSTANTIATE_TEST_SUITE_P (Blocks, Chunking,
                          ::testing::Values (ChunkCase { 600, { 256, 256, 88 } }, ChunkCase { 1000, { 256, 256, 256, 232 } },
                                             ChunkCase { 256, { 256 } }, ChunkCase { 257, { 256, 1 } }, ChunkCase { 1, { 1 } }),
                          chunkName);

TEST (Chunking, LastChunkLengthSetsTheDisplayFall)
{
    // The control display sinks by 20 dB/s of the last chunk's length: 88 samples of 600.
    auto engine = preparedEngine (48000.0, amounts (0, 0, 100, 0));
    // With control at 100 and a silent block, the display starts at 50 dB and only falls.
    engine.controlReductionDb = 50.0f;
    AudioBlock block (2, 600);
    engine.process (block.channels(), 2, 600);

    // Replays the fall in float, one step per chunk and floored at 0, because EXPECT_EQ needs
    // bit-equal results. Each 256-sample chunk lowers it by about 0.107 dB and the 88-sample chunk
    // by about 0.037 dB, ending near 49.75 dB.
    float expected = 50.0f;
    for (const int count : { 256, 256, 88 })
        expected = std::max (expected - 20.0f * static_cast<float> (count / 48000.0), 0.0f);
    EXPECT_EQ (engine.controlReductionDb, expected);
}

TEST (Chunking, ChunkSizeDoesNotChangeTheSound)
{
    // Every amount is nonzero and the noise stage is on, so every stage and its detectors run.
    auto whole = preparedEngine (48000.0, amounts (80, 90, 70, 60), true);
    auto single = whole;
    // The sine sits at the essCut centre frequency, 7071 Hz, so the de-esser has something to
    // react to.
    const auto source = mix (sine (48000.0, 7071.0, 0.3f), whiteNoise (0.2f, 3));
    auto input = blockOf (source, 2, 4000);
    AudioBlock other = input;

    whole.process (input.channels(), 2, 4000);
    for (int i = 0; i < 4000; ++i)
    {
        // Per-sample pointer pair into the second copy, so each call processes one sample in
        // place.
        float* const samples[2] = { other[0].data() + i, other[1].data() + i };
        single.process (samples, 2, 1);
    }

    // Samples and meters must match exactly whether the engine sees 4000 samples at once or one at
    // a time.
    EXPECT_EQ (input[0], other[0]);
    EXPECT_EQ (input[1], other[1]);
    EXPECT_EQ (whole.deEssReductionDb, single.deEssReductionDb);
    EXPECT_EQ (whole.noiseReductionDb, single.noiseReductionDb);
    EXPECT_EQ (whole.outputMeanSquare, single.outputMeanSquare);
}

// --- Ramps ------------------------------------------------------------------

struct RampCase
{
    // Sample rate passed to prepare.
    double rate;
    // Start amount on the 0 to 100 scale, snapped by the first setKnobs.
    float from;
    float to;
    // Expected number of one-sample calls until warmth first equals the target.
    int samples;
};

// Printed by gtest when a case fails.
void PrintTo (const RampCase& c, std::ostream* out) { *out << "rate " << c.rate << ", from " << c.from << ", to " << c.to << ", samples " << c.samples; }

class RampTravel : public ::testing::TestWithParam<RampCase>
{
};

TEST_P (RampTravel, ReachesItsTargetExactlyAfterTheFullTravel)
{
    const auto c = GetParam();
    // The snap places warmth exactly at the start amount.
    auto engine = preparedEngine (c.rate, amounts (c.from, 40, 0, 0));
    engine.setKnobs (amounts (c.to, 40, 0, 0));
    // setKnobs stores targets as amount over 100 (see KnobClamping).
    const float target = c.to / 100.0f;

    // One-sample blocks, so warmthBuf[0] after each call is that sample's ramp value.
    AudioBlock block (2, 1);
    float previous = engine.warmth.current;
    int reachedAt = -1;
    // Allows 100 extra samples of slack and stops at the first sample that lands on the target.
    for (int i = 0; i < c.samples + 100 && reachedAt < 0; ++i)
    {
        engine.process (block.channels(), 2, 1);
        const float value = engine.warmthBuf[0];
        // Every sample before arrival must move; a stalled ramp would never arrive.
        ASSERT_NE (value, previous) << "ramp stalled at sample " << i;
        // No step may exceed rampStep, apart from a 0.01% rounding margin.
        ASSERT_LE (std::abs (value - previous), engine.rampStep * 1.0001f);
        previous = value;
        // Exact equality: the ramp must land on the target rather than pass it or stop near it.
        if (value == target)
            reachedAt = i + 1;
    }
    EXPECT_EQ (reachedAt, c.samples);

    // One more sample checks that the ramp holds at the target.
    engine.process (block.channels(), 2, 1);
    EXPECT_EQ (engine.warmthBuf[0], target);
    EXPECT_EQ (engine.warmth.current, target);
}

// e.g. "Hz48000From0To100"; from and to keep the two full-travel cases at 48 kHz apart.
std::string rampName (const ::testing::TestParamInfo<RampCase>& c)
{
    return "Hz" + std::to_string (static_cast<int> (c.param.rate)) + "From" + std::to_string (static_cast<int> (c.param.from))
           + "To" + std::to_string (static_cast<int> (c.param.to));
}

// 1440 samples is a full travel at 48 kHz, 30 ms. One amount point, 0.01, is 14.4 samples at that
// pace, so it takes 15 with a shortened last step. At 44100 Hz a full travel is 1323 samples, so
// half is 661.5, which rounds up to 662.
INSTANTIATE_TEST_SUITE_P (Travels, RampTravel,
                          ::testing::Values (RampCase { 48000.0, 0.0f, 100.0f, 1440 }, RampCase { 48000.0, 40.0f, 41.0f, 15 },
                                             RampCase { 48000.0, 100.0f, 0.0f, 1440 },
                                             RampCase { 44100.0, 100.0f, 50.0f, 662 }),
                          rampName);

TEST (StepToward, ReportsADifferenceEvenWhenTheStepIsZero)
{
    float current = 0.25f;
    // A zero step leaves the value unmoved but still reports that it differs from the target.
    EXPECT_TRUE (stepToward (current, 0.5f, 0.0f));
    EXPECT_EQ (current, 0.25f);
    // Equal values report false.
    EXPECT_FALSE (stepToward (current, 0.25f, 0.1f));
    // A 0.1 step from 0.25 would reach 0.35, so it stops exactly on 0.3.
    EXPECT_TRUE (stepToward (current, 0.3f, 0.1f));
    EXPECT_EQ (current, 0.3f);
    EXPECT_TRUE (stepToward (current, 0.0f, 0.2f));
    EXPECT_EQ (current, 0.3f - 0.2f);
    // From about 0.1 a 0.2 step would cross zero, so it clamps to 0. It still returns true,
    // because a difference existed before the step.
    EXPECT_TRUE (stepToward (current, 0.0f, 0.2f));
    EXPECT_EQ (current, 0.0f);
}

// --- Ticks ------------------------------------------------------------------

class TickSchedule : public ::testing::TestWithParam<int>
{
};

// Ticks count absolute samples from 1. Chunk sizes that do not divide 32 check that the phase
// carries across calls.
TEST_P (TickSchedule, TicksCountOnAcrossChunks)
{
    const int chunk = GetParam();
    auto engine = preparedEngine (48000.0, amounts (40, 40, 0, 0));
    AudioBlock block (2, chunk);

    std::int64_t processed = 0;
    // Runs until at least 2000 samples, a whole number of chunks.
    while (processed < 2000)
    {
        engine.process (block.channels(), 2, chunk);
        for (int i = 0; i < chunk; ++i)
        {
            const auto sampleNumber = processed + i + 1;
            ASSERT_EQ (engine.tick32[i], sampleNumber % 32 == 0) << "sample " << sampleNumber;
            ASSERT_EQ (engine.tick8[i], sampleNumber % 8 == 0) << "sample " << sampleNumber;
        }
        processed += chunk;
    }
    // The counters keep the remainder, so the next call continues the same schedule.
    EXPECT_EQ (engine.tick32Counter, processed % 32);
    EXPECT_EQ (engine.tick8Counter, processed % 8);
}

INSTANTIATE_TEST_SUITE_P (ChunkSizes, TickSchedule, ::testing::Values (1, 7, 20, 31, 100, 256));

TEST (TickSchedule, FirstTicksFallOnTheEighthAndThirtySecondSample)
{
    auto engine = preparedEngine (48000.0, amounts (40, 40, 0, 0));
    AudioBlock block (2, 64);
    engine.process (block.channels(), 2, 64);
    for (int i = 0; i < 64; ++i)
    {
        // The 32nd and 64th samples are indices 31 and 63.
        EXPECT_EQ (engine.tick32[i], i == 31 || i == 63) << i;
        EXPECT_EQ (engine.tick8[i], i % 8 == 7) << i;
    }
}

// --- Redesign flags ---------------------------------------------------------

struct FrameTrace
{
    // Warmth ramp value for the sample.
    float warmth;
    float presence;
    bool tick32;
    // True where that sample asked for a warmth section redesign.
    bool warmthRedesign;
    bool presenceRedesign;
};

// Runs silence one sample per call and records the frame's per-sample values.
std::vector<FrameTrace> traceFrame (VoiceEngine& engine, int samples)
{
    // The default block is zeros, and each one-sample call leaves index 0 of every per-sample
    // array for that sample.
    std::vector<FrameTrace> trace;
    AudioBlock block (2, 1);
    for (int i = 0; i < samples; ++i)
    {
        engine.process (block.channels(), 2, 1);
        trace.push_back ({ engine.warmthBuf[0], engine.presenceBuf[0], engine.tick32[0], engine.warmthRedesign[0],
                           engine.presenceRedesign[0] });
    }
    return trace;
}

// Index of the last sample at which the warmth value changed.
int lastWarmthMove (const std::vector<FrameTrace>& trace, float startValue)
{
    // Returns -1 if warmth never moved from startValue.
    int last = -1;
    float previous = startValue;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        if (trace[i].warmth != previous)
            last = static_cast<int> (i);
        previous = trace[i].warmth;
    }
    return last;
}

// Sample indices at which a warmth redesign was flagged, in order.
std::vector<int> warmthRedesigns (const std::vector<FrameTrace>& trace)
{
    std::vector<int> at;
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i].warmthRedesign)
            at.push_back (static_cast<int> (i));
    return at;
}

TEST (RedesignFlags, WarmthFlagsEveryTickWhileMovingAndOnceAfterTheLastMove)
{
    auto engine = preparedEngine (48000.0, amounts (50, 40, 0, 0));
    // A move of 0.1 takes about 144 samples at the 48 kHz pace, long enough to cross several
    // ticks.
    engine.setKnobs (amounts (60, 40, 0, 0));
    const auto trace = traceFrame (engine, 400);

    const int lastMove = lastWarmthMove (trace, 0.5f);
    ASSERT_GT (lastMove, 100);
    // The expectation below assumes the move ends between ticks.
    ASSERT_NE ((lastMove + 1) % 32, 0) << "this case wants the last move off a tick";

    // Every tick up to the last move, plus exactly one tick after it. For a last move near 143
    // that gives 31, 63, 95, 127 and 159.
    std::vector<int> expected;
    for (int i = 31; i < 400; i += 32)
        if (i <= lastMove || expected.empty() || expected.back() < lastMove)
            expected.push_back (i);
    EXPECT_EQ (warmthRedesigns (trace), expected);
    // Nothing is left pending once the move is over.
    EXPECT_FALSE (engine.warmthDirty);

    // The last redesign used the final value.
    EXPECT_EQ (engine.warmth.current, 0.6f);
    // The low shelf at 200 Hz is designed for 5 dB times 0.6, i.e. 3 dB; the double cast keeps the
    // float value of 0.6f.
    EXPECT_TRUE (sameCoeffs (engine.warmthShelf.coeffs, reference::lowShelf (48000.0, 200.0, 5.0 * static_cast<double> (0.6f))));
}

TEST (RedesignFlags, PresenceSectionsEndDesignedForTheFinalValue)
{
    auto engine = preparedEngine (48000.0, amounts (0, 30, 0, 0));
    engine.setKnobs (amounts (0, 55, 0, 0));
    traceFrame (engine, 600);

    // The float 0.55 widened to double, matching the value the engine designs from.
    const double p = 0.55f;
    EXPECT_EQ (engine.presence.current, 0.55f);
    // For p ≈ 0.55 this gives a 3500 Hz peak of 2.75 dB, a 7000 Hz shelf of 2.2 dB and a 400 Hz
    // cut of -1.65 dB.
    EXPECT_TRUE (sameCoeffs (engine.presencePeak.coeffs, reference::peak (48000.0, 3500.0, 0.9, 5.0 * p)));
    EXPECT_TRUE (sameCoeffs (engine.presenceShelf.coeffs, reference::highShelf (48000.0, 7000.0, 4.0 * p)));
    EXPECT_TRUE (sameCoeffs (engine.presenceLowCut.coeffs, reference::peak (48000.0, 400.0, 1.0, -3.0 * p)));
}

TEST (RedesignFlags, LastMoveOnATickFlagsThatTickAndTheNext)
{
    // Find where the move ends, then shift the tick phase so it ends on a tick.
    auto probe = preparedEngine (48000.0, amounts (50, 40, 0, 0));
    probe.setKnobs (amounts (60, 40, 0, 0));
    const int lastMove = lastWarmthMove (traceFrame (probe, 400), 0.5f);

    auto engine = preparedEngine (48000.0, amounts (50, 40, 0, 0));
    // Silent samples that shift the tick phase so lastMove+1 becomes a multiple of 32. For a last
    // move at 143: (32 - 144 % 32) % 32 = 16. The outer modulo gives 0 when it is already aligned.
    const int preRoll = (32 - (lastMove + 1) % 32) % 32;
    // No target change is pending yet, so this only advances the tick counters.
    traceFrame (engine, preRoll);
    engine.setKnobs (amounts (60, 40, 0, 0));
    const auto trace = traceFrame (engine, 400);

    // Shifting the phase must not change how long the move takes.
    ASSERT_EQ (lastWarmthMove (trace, 0.5f), lastMove);
    ASSERT_TRUE (trace[static_cast<size_t> (lastMove)].tick32);
    const auto redesigns = warmthRedesigns (trace);
    ASSERT_GE (redesigns.size(), 2u);
    // The tick at the last move flags, and so does the following one, 32 samples later.
    EXPECT_EQ (redesigns[redesigns.size() - 2], lastMove);
    EXPECT_EQ (redesigns.back(), lastMove + 32);
    for (const int at : redesigns)
        EXPECT_TRUE (trace[static_cast<size_t> (at)].tick32);
}

TEST (RedesignFlags, WarmthAtZeroNeverFlagsButStaysDirty)
{
    // A short descent to exactly zero.
    auto engine = preparedEngine (48000.0, amounts (5, 40, 0, 0));
    engine.setKnobs (amounts (0, 40, 0, 0));
    auto trace = traceFrame (engine, 600);

    // No redesign is flagged on a tick at which warmth is already 0.
    for (const int at : warmthRedesigns (trace))
        EXPECT_GT (trace[static_cast<size_t> (at)].warmth, 0.0f);
    EXPECT_EQ (trace.back().warmth, 0.0f);
    // The redesign stays pending while warmth sits at 0.
    EXPECT_TRUE (engine.warmthDirty);

    // The flag waits for the first tick at which warmth is above 0 again.
    engine.setKnobs (amounts (1, 40, 0, 0));
    trace = traceFrame (engine, 64);
    const auto redesigns = warmthRedesigns (trace);
    ASSERT_FALSE (redesigns.empty());
    EXPECT_TRUE (trace[static_cast<size_t> (redesigns.front())].tick32);
    // No earlier tick with warmth above 0 was passed over.
    for (size_t i = 0; i < static_cast<size_t> (redesigns.front()); ++i)
        EXPECT_FALSE (trace[i].tick32 && trace[i].warmth > 0.0f);
}

// Unlike warmth, presence still redesigns at 0, so its sections end flat at 0 dB.
TEST (RedesignFlags, PresenceAtZeroStillFlagsAndDesignsZeroDecibels)
{
    auto engine = preparedEngine (48000.0, amounts (40, 5, 0, 0));
    engine.setKnobs (amounts (40, 0, 0, 0));
    const auto trace = traceFrame (engine, 400);

    int lastFlag = -1;
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i].presenceRedesign)
            lastFlag = static_cast<int> (i);
    ASSERT_GE (lastFlag, 0);
    // The last flag falls where presence is already 0.
    EXPECT_EQ (trace[static_cast<size_t> (lastFlag)].presence, 0.0f);
    EXPECT_FALSE (engine.presenceDirty);

    EXPECT_TRUE (sameCoeffs (engine.presencePeak.coeffs, reference::peak (48000.0, 3500.0, 0.9, 0.0)));
    EXPECT_TRUE (sameCoeffs (engine.presenceShelf.coeffs, reference::highShelf (48000.0, 7000.0, 0.0)));
    EXPECT_TRUE (sameCoeffs (engine.presenceLowCut.coeffs, reference::peak (48000.0, 400.0, 1.0, 0.0)));
}

// --- setKnobs ---------------------------------------------------------------

struct ClampCase
{
    // Amount handed to setKnobs for all four knobs.
    float raw;
    // Expected target: the amount over 100, clamped to 0..1.
    float expected;
};

void PrintTo (const ClampCase& c, std::ostream* out) { *out << "raw " << c.raw << ", expected " << c.expected; }

class KnobClamping : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P (KnobClamping, TargetsAreAmountsOverAHundredWithinZeroToOne)
{
    const auto [raw, expected] = GetParam();
    // The snap fixes the current values at 0.4 before the clamped call.
    auto engine = preparedEngine (48000.0, amounts (40, 40, 0, 0));
    engine.setKnobs (amounts (raw, raw, raw, raw));

    EXPECT_EQ (engine.warmth.target, expected);
    EXPECT_EQ (engine.presence.target, expected);
    EXPECT_EQ (engine.control.target, expected);
    EXPECT_EQ (engine.noise.target, expected);
    // The knob record keeps the raw amount, unclamped.
    EXPECT_EQ (engine.knobs.warmth, raw);
    EXPECT_EQ (engine.knobs.noise, raw);
    EXPECT_EQ (engine.warmth.current, 0.4f) << "only the first block snaps";
}

INSTANTIATE_TEST_SUITE_P (Amounts, KnobClamping,
                          ::testing::Values (ClampCase { 150.0f, 1.0f }, ClampCase { -5.0f, 0.0f }, ClampCase { 40.0f, 0.4f },
                                             ClampCase { 100.0f, 1.0f }, ClampCase { 0.0f, 0.0f }, ClampCase { 33.0f, 0.33f }));

class FirstBlockSnap : public ::testing::TestWithParam<double>
{
};

TEST_P (FirstBlockSnap, JumpsToTheAmountsAndDesignsTheirSections)
{
    const double fs = GetParam();
    // Prepared directly so the first setKnobs can be seen clearing firstBlock.
    VoiceEngine engine;
    engine.prepare (fs, 512, 2);
    engine.setKnobs (amounts (70, 60, 20, 10));

    EXPECT_FALSE (engine.firstBlock);
    EXPECT_EQ (engine.warmth.current, 0.7f);
    EXPECT_EQ (engine.presence.current, 0.6f);
    EXPECT_EQ (engine.control.current, 0.2f);
    EXPECT_EQ (engine.noise.current, 0.1f);

    // Widened from float, as the engine designs from float amounts.
    const double w = 0.7f;
    const double p = 0.6f;
    EXPECT_TRUE (sameCoeffs (engine.warmthShelf.coeffs, reference::lowShelf (fs, 200.0, 5.0 * w)));
    // The dynamic cuts (mud, ess, harsh) start designed flat at 0 dB.
    EXPECT_TRUE (sameCoeffs (engine.mudCut.coeffs, reference::peak (fs, 354.0, 1.41, 0.0)));
    EXPECT_TRUE (sameCoeffs (engine.presencePeak.coeffs, reference::peak (fs, 3500.0, 0.9, 5.0 * p)));
    EXPECT_TRUE (sameCoeffs (engine.presenceShelf.coeffs, reference::highShelf (fs, 7000.0, 4.0 * p)));
    EXPECT_TRUE (sameCoeffs (engine.presenceLowCut.coeffs, reference::peak (fs, 400.0, 1.0, -3.0 * p)));
    EXPECT_TRUE (sameCoeffs (engine.essCut.coeffs, reference::peak (fs, 7071.0, 0.9, 0.0)));
    EXPECT_TRUE (sameCoeffs (engine.harshCut.coeffs, reference::peak (fs, 3162.0, 1.0, 0.0)));
    EXPECT_EQ (engine.mudCutDb, 0.0);

    // The first processed sample already uses the amounts; nothing asks for a redesign.
    AudioBlock block (2, 256);
    engine.process (block.channels(), 2, 256);
    // The first sample already sits at the snapped value, so no ramp is running and no redesign is
    // flagged.
    EXPECT_EQ (engine.warmthBuf[0], 0.7f);
    EXPECT_EQ (std::count (std::begin (engine.warmthRedesign), std::end (engine.warmthRedesign), true), 0);
    EXPECT_EQ (std::count (std::begin (engine.presenceRedesign), std::end (engine.presenceRedesign), true), 0);

    // Later calls only move targets.
    const auto shelf = engine.warmthShelf.coeffs;
    engine.setKnobs (amounts (10, 10, 10, 10));
    EXPECT_EQ (engine.warmth.current, 0.7f);
    EXPECT_EQ (engine.warmth.target, 0.1f);
    EXPECT_TRUE (sameCoeffs (engine.warmthShelf.coeffs, shelf));
}

// Covers both common rates and a high one, since designs depend on the sample rate.
INSTANTIATE_TEST_SUITE_P (Rates, FirstBlockSnap, ::testing::Values (44100.0, 48000.0, 96000.0));

// --- Reset ------------------------------------------------------------------

std::vector<Biquad*> allSections (VoiceEngine& e)
{
    // 23 sections in fixed order, so the same index names the same section in two engines.
    return { &e.highPass,      &e.nrLowSplit1,    &e.nrLowSplit2,   &e.nrHighSplit1,  &e.nrHighSplit2, &e.nrLowShelf,
             &e.nrHighShelf,   &e.warmthShelf,    &e.mudDetector,   &e.mudCut,        &e.satLowPass1,  &e.satLowPass2,
             &e.satDcBlock,    &e.satToneLowPass, &e.presencePeak,  &e.presenceShelf, &e.presenceLowCut,
             &e.essDetector,   &e.essReference,   &e.essCut,        &e.harshDetector, &e.harshReference, &e.harshCut };
}

TEST (Reset, ClearsRunningStateAndKeepsSettings)
{
    // Noise stage on and high amounts, so every detector and filter builds up state.
    auto engine = preparedEngine (48000.0, amounts (90, 90, 80, 70), true);
    engine.setKnobs (amounts (20, 30, 40, 50));
    // 20077 samples ends off a block boundary (last block 109 samples) and off the ticks (20077 %
    // 32 = 13), so the counters are nonzero before reset.
    run (engine, mix (sine (48000.0, 7071.0, 0.4f), whiteNoise (0.3f, 5)), 2, 20000 + 77);
    // Turned off before the copy, to show that reset leaves the flag as it is.
    engine.noiseStageEnabled = false;

    // Snapshot of the running state, to compare what reset keeps.
    auto before = engine;
    engine.reset();

    for (auto* section : allSections (engine))
    {
        // Both channels' delay states are cleared.
        EXPECT_EQ (section->z1[0], 0.0);
        EXPECT_EQ (section->z1[1], 0.0);
        EXPECT_EQ (section->z2[0], 0.0);
        EXPECT_EQ (section->z2[1], 0.0);
    }
    const auto kept = allSections (before);
    const auto now = allSections (engine);
    for (size_t s = 0; s < now.size(); ++s)
    {
        // Only these three are redesigned by reset, back to 0 dB; all other sections keep their
        // coefficients.
        const bool redesignedByReset = now[s] == &engine.nrLowShelf || now[s] == &engine.nrHighShelf || now[s] == &engine.harshCut;
        if (! redesignedByReset)
        {
            EXPECT_TRUE (sameCoeffs (now[s]->coeffs, kept[s]->coeffs)) << "section " << s;
        }
    }
    EXPECT_TRUE (sameCoeffs (engine.nrLowShelf.coeffs, reference::lowShelf (48000.0, 250.0, 0.0)));
    EXPECT_TRUE (sameCoeffs (engine.nrHighShelf.coeffs, reference::highShelf (48000.0, 4000.0, 0.0)));
    EXPECT_TRUE (sameCoeffs (engine.harshCut.coeffs, reference::peak (48000.0, 3162.0, 1.0, 0.0)));

    // Running values back to silence.
    EXPECT_EQ (engine.nrLowShelfDb, 0.0);
    // Starts at minus the window length (4800, i.e. 0.1 s at 48 kHz).
    EXPECT_EQ (engine.nrWindowCounter, -4800);
    EXPECT_EQ (engine.nrWindowsFilled, 0);
    EXPECT_EQ (engine.nrWindowIndex, 0);
    for (int b = 0; b < 3; ++b)
    {
        EXPECT_EQ (engine.nrBandPower[b], 0.0f);
        // A large start value, so any measured window power is lower.
        EXPECT_EQ (engine.nrWindowMin[b], 1e9f);
        EXPECT_EQ (engine.nrFloorDb[b], 0.0f);
        EXPECT_EQ (engine.nrBandReductionDb[b], 0.0f);
        EXPECT_EQ (engine.nrHoldCounter[b], 0);
        for (const float slot : engine.nrMinHistory[b])
            EXPECT_EQ (slot, 0.0f);
    }
    // Pairs each field with its name so a failure says which one was not cleared.
    struct Cleared
    {
        const char* name;
        float value;
    };
    for (const auto& [name, value] : { Cleared { "noiseReductionDb", engine.noiseReductionDb }, Cleared { "compPower", engine.compPower },
                                       Cleared { "compGainDb", engine.compGainDb }, Cleared { "voiceGate", engine.voiceGate },
                                       Cleared { "mudPower", engine.mudPower }, Cleared { "essPower", engine.essPower },
                                       Cleared { "essRefPower", engine.essRefPower }, Cleared { "deEssReductionDb", engine.deEssReductionDb },
                                       Cleared { "harshPower", engine.harshPower }, Cleared { "harshRefPower", engine.harshRefPower },
                                       Cleared { "harshReductionDb", engine.harshReductionDb }, Cleared { "levelGainDb", engine.levelGainDb },
                                       Cleared { "controlReductionDb", engine.controlReductionDb },
                                       Cleared { "outputMeanSquare", engine.outputMeanSquare } })
        EXPECT_EQ (value, 0.0f) << name;
    EXPECT_EQ (engine.mudCutDb, 0.0);
    // 10^-1.8 as a power is -18 dB.
    EXPECT_EQ (engine.levelPower, static_cast<float> (std::pow (10.0, -1.8)));
    EXPECT_EQ (engine.limiterGain, 1.0f);
    EXPECT_EQ (engine.meterCounter, 0);
    EXPECT_EQ (engine.meterIndex, 0);
    EXPECT_EQ (engine.meterAccumulator, 0.0);
    for (const double slot : engine.meterHistory)
        EXPECT_EQ (slot, 0.0);
    // Reset rearms the snap, so the next setKnobs jumps again.
    EXPECT_TRUE (engine.firstBlock);
    EXPECT_FALSE (engine.warmthDirty);
    EXPECT_FALSE (engine.presenceDirty);
    EXPECT_EQ (engine.tick32Counter, 0);
    EXPECT_EQ (engine.tick8Counter, 0);

    // Settings, ramps, coefficients and the per-sample arrays stay.
    EXPECT_EQ (engine.knobs.warmth, 20.0f);
    EXPECT_EQ (engine.warmth.current, before.warmth.current);
    EXPECT_EQ (engine.warmth.target, 0.2f);
    EXPECT_EQ (engine.noise.current, before.noise.current);
    EXPECT_EQ (engine.rampStep, before.rampStep);
    EXPECT_FALSE (engine.noiseStageEnabled);
    EXPECT_EQ (engine.nrWindowLength, 4800);
    EXPECT_EQ (engine.limiterReleaseCoeff, before.limiterReleaseCoeff);
    EXPECT_EQ (engine.levelCoeff, before.levelCoeff);
    EXPECT_TRUE (std::equal (std::begin (engine.warmthBuf), std::end (engine.warmthBuf), std::begin (before.warmthBuf)));
    EXPECT_TRUE (std::equal (std::begin (engine.voiceGateBuf), std::end (engine.voiceGateBuf), std::begin (before.voiceGateBuf)));
    EXPECT_TRUE (std::equal (std::begin (engine.tick8), std::end (engine.tick8), std::begin (before.tick8)));

    // The next setKnobs snaps again.
    engine.setKnobs (amounts (80, 30, 40, 50));
    EXPECT_EQ (engine.warmth.current, 0.8f);
    EXPECT_FALSE (engine.firstBlock);
}

// --- Without prepare --------------------------------------------------------

TEST (UnpreparedEngine, RampsHoldStillAndStayDirty)
{
    VoiceEngine engine;
    // Before prepare the ramp step is 0.
    EXPECT_EQ (engine.rampStep, 0.0f);
    engine.setKnobs (amounts (40, 40, 0, 0));
    // The first call snapped to 40; this one only moves targets, which a zero step never reaches.
    engine.setKnobs (amounts (80, 10, 0, 0));

    AudioBlock block (2, 256);
    for (int round = 0; round < 3; ++round)
    {
        engine.process (block.channels(), 2, 256);
        for (int i = 0; i < 256; ++i)
        {
            EXPECT_EQ (engine.warmthBuf[i], 0.4f);
            EXPECT_EQ (engine.presenceBuf[i], 0.4f);
            // With a difference always reported, every tick flags a redesign, but nothing clears
            // the pending state.
            EXPECT_EQ (engine.warmthRedesign[i], engine.tick32[i]);
            EXPECT_EQ (engine.presenceRedesign[i], engine.tick32[i]);
        }
    }
    EXPECT_TRUE (engine.warmthDirty);
    EXPECT_TRUE (engine.presenceDirty);
    // Without prepare, output must stay finite.
    for (const float s : block[0])
        EXPECT_TRUE (std::isfinite (s));
}

// --- Arguments and channel counts ------------------------------------------

struct EmptyCall
{
    // Passes nullptr instead of the channel array.
    bool nullChannels;
    int numChannels;
    int numSamples;
};

void PrintTo (const EmptyCall& c, std::ostream* out) { *out << "nullChannels " << c.nullChannels << ", numChannels " << c.numChannels << ", numSamples " << c.numSamples; }

class IgnoredCalls : public ::testing::TestWithParam<EmptyCall>
{
};

TEST_P (IgnoredCalls, ChangeNothing)
{
    const auto c = GetParam();
    // The amounts snap to 100 and then aim at 0, so any processed sample would move warmth.
    auto engine = preparedEngine (48000.0, amounts (100, 100, 100, 100), true);
    engine.setKnobs (amounts (0, 0, 0, 0));
    AudioBlock block (2, 64);
    // Values above the ceiling, which the limiter would change if it ran.
    std::fill (block[0].begin(), block[0].end(), 0.99f);
    std::fill (block[1].begin(), block[1].end(), -0.99f);

    engine.process (c.nullChannels ? nullptr : block.channels(), c.numChannels, c.numSamples);

    EXPECT_TRUE (std::all_of (block[0].begin(), block[0].end(), [] (float s) { return s == 0.99f; }));
    EXPECT_TRUE (std::all_of (block[1].begin(), block[1].end(), [] (float s) { return s == -0.99f; }));
    // Counters, ramps, meter, noise-reduction window and limiter stay at their prepared values.
    EXPECT_EQ (engine.tick32Counter, 0);
    EXPECT_EQ (engine.warmth.current, 1.0f);
    EXPECT_EQ (engine.meterCounter, 0);
    EXPECT_EQ (engine.nrWindowCounter, -4800);
    EXPECT_EQ (engine.limiterGain, 1.0f);
}

// A null array, zero or negative channel counts, and zero or negative sample counts.
INSTANTIATE_TEST_SUITE_P (Arguments, IgnoredCalls,
                          ::testing::Values (EmptyCall { true, 2, 64 }, EmptyCall { false, 0, 64 }, EmptyCall { false, -1, 64 },
                                             EmptyCall { false, 2, 0 }, EmptyCall { false, 2, -5 }));

TEST (Channels, MonoChunkTouchesOnlyChannelZeroAndSoundsLikeIdenticalStereo)
{
    auto mono = preparedEngine (48000.0, amounts (100, 100, 100, 100), true);
    auto stereo = mono;
    const auto source = mix (sine (48000.0, 7071.0, 0.2f), whiteNoise (0.1f, 9));

    // Channel 1 holds a constant that a mono run must not touch.
    auto monoBlock = blockOf ([&] (int ch, std::int64_t i) { return ch == 0 ? source (0, i) : 0.5f; }, 2, 3000);
    AudioBlock stereoBlock (2, 3000);
    stereoBlock[0] = monoBlock[0];
    stereoBlock[1] = monoBlock[0];

    // One channel only, against the same signal on both channels of the stereo copy.
    mono.process (monoBlock.channels(), 1, 3000);
    stereo.process (stereoBlock.channels(), 2, 3000);

    EXPECT_TRUE (std::all_of (monoBlock[1].begin(), monoBlock[1].end(), [] (float s) { return s == 0.5f; }));
    // A mono run sounds like identical stereo, and identical channels stay identical.
    EXPECT_EQ (monoBlock[0], stereoBlock[0]);
    EXPECT_EQ (stereoBlock[0], stereoBlock[1]);
    // The detectors see the same signal in both, so the meters match.
    EXPECT_EQ (mono.deEssReductionDb, stereo.deEssReductionDb);
    EXPECT_EQ (mono.compGainDb, stereo.compGainDb);
    EXPECT_EQ (mono.outputMeanSquare, stereo.outputMeanSquare);
}

TEST (Channels, ChannelsTwoAndUpAreChangedOnlyByTheLimiter)
{
    auto quad = preparedEngine (48000.0, amounts (100, 100, 100, 100), true);
    auto stereo = quad;
    const auto voice = mix (sine (48000.0, 300.0, 0.02f), whiteNoise (0.01f, 4));

    // A quiet voice on channels 0 and 1, with constants of 0.3 and 0.6 on channels 2 and 3.
    auto quadBlock = blockOf ([&] (int ch, std::int64_t i) { return ch < 2 ? voice (ch, i) : 0.3f * static_cast<float> (ch - 1); }, 4, 6000);
    // A full-scale click on channel 3 near the end pulls the linked limiter down.
    quadBlock[3][5000] = 1.0f;
    AudioBlock stereoBlock (2, 6000);
    stereoBlock[0] = quadBlock[0];
    stereoBlock[1] = quadBlock[1];
    const AudioBlock input = quadBlock;

    std::vector<float> gains;
    // One-sample calls, so limiterGain after each call is the gain used for that sample.
    for (int i = 0; i < 6000; ++i)
    {
        float* const samples[4] = { quadBlock[0].data() + i, quadBlock[1].data() + i, quadBlock[2].data() + i,
                                    quadBlock[3].data() + i };
        quad.process (samples, 4, 1);
        gains.push_back (quad.limiterGain);
    }
    // The stereo reference covers only the samples before the click.
    stereo.process (stereoBlock.channels(), 2, 5000);

    for (int ch = 2; ch < 4; ++ch)
        for (size_t i = 0; i < 6000; ++i)
        {
            const float in = input[ch][i];
            // Extra channels are only scaled by the limiter gain and clamped to the ceiling, and
            // they pass exactly when the gain is 1.
            const float expected = gains[i] < 1.0f ? std::clamp (gains[i] * in, -ceiling, ceiling) : in;
            ASSERT_EQ (quadBlock[ch][i], expected) << "channel " << ch << " sample " << i;
        }
    // The gain drops on the click sample itself, not before it.
    EXPECT_LT (gains[5000], 1.0f);
    EXPECT_EQ (gains[4999], 1.0f);
    EXPECT_EQ (quadBlock[3][5000], ceiling);
    // The click on channel 3 also lowers channel 2, so the limiter gain is shared across channels.
    EXPECT_LT (quadBlock[2][5000], input[2][5000]);

    // Before the click channels 0 and 1 sound as in a stereo run.
    for (size_t i = 0; i < 5000; ++i)
    {
        // Until the click, channels 2 and 3 leave the voice path on channels 0 and 1 unchanged.
        ASSERT_EQ (quadBlock[0][i], stereoBlock[0][i]) << i;
        ASSERT_EQ (quadBlock[1][i], stereoBlock[1][i]) << i;
    }
}
} // namespace
