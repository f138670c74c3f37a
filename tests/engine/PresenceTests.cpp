/*
 * Checks the presence stage of the voice engine: a ramped amount that sets a 3.5 kHz peak, a 7 kHz
 * high shelf and a 400 Hz dip, followed by a de-esser that compares a smoothed band-passed
 * sibilant level against a smoothed low-passed reference and redesigns a 7071 Hz peak cut. Each
 * test builds a prepared engine through the fixture helpers and feeds it synthetic signals. It
 * then compares the output samples, the smoother state or the coefficients exactly against the
 * reference sections. Copying the engine snapshots all of its state, so a later comparison shows
 * what one process call changed.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/ReferenceFilters.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_test;
using reference::sameCoeffs;

// Pointers into the given engine for the six presence and de-esser sections, so they are only
// valid while that engine lives; comparing two copies element by element shows whether any section
// moved.
std::vector<Biquad*> presenceSections (VoiceEngine& e)
{
    return { &e.presencePeak, &e.presenceShelf, &e.presenceLowCut, &e.essDetector, &e.essReference, &e.essCut };
}

TEST (Presence, AtZeroLeavesTheChunkBitIdenticalAndReadsNoReduction)
{
    // A loud sibilant tone first puts real state into the de-esser, so the later "unchanged"
    // checks compare against nonzero powers and a designed cut.
    auto engine = preparedEngine (48000.0, amounts (0, 80, 0, 0));
    bypassHighPass (engine);
    run (engine, sine (48000.0, 7071.0, 0.4f), 2, 4800);
    ASSERT_GT (engine.deEssReductionDb, 1.0f);

    // Jump the ramp to 0 without a move, so no redesign is pending.
    engine.presence = { 0.0f, 0.0f };
    auto frozen = engine;
    // Both the output and every smoother must come through untouched; a stage at zero that still
    // updated its detectors would fail the power checks below.
    EXPECT_TRUE (passesUnchanged (engine, blockOf (whiteNoise (0.5f, 4), 2, 1024)));
    EXPECT_EQ (engine.deEssReductionDb, 0.0f);
    EXPECT_EQ (engine.essPower, frozen.essPower);
    EXPECT_EQ (engine.essRefPower, frozen.essRefPower);
    const auto now = presenceSections (engine);
    const auto before = presenceSections (frozen);
    // Only channel 0 of z1 and channel 1 of z2 are sampled per section, which is enough to see
    // whether the section ran.
    for (size_t s = 0; s < now.size(); ++s)
    {
        EXPECT_EQ (now[s]->z1[0], before[s]->z1[0]) << s;
        EXPECT_EQ (now[s]->z2[1], before[s]->z2[1]) << s;
        EXPECT_TRUE (sameCoeffs (now[s]->coeffs, before[s]->coeffs)) << s;
    }
}

class PresenceEq : public ::testing::TestWithParam<double>
{
};

TEST_P (PresenceEq, QuietSignalGoesThroughTheThreeSectionsAndAZeroDecibelCut)
{
    const double fs = GetParam();
    auto engine = preparedEngine (fs, amounts (0, 60, 0, 0));
    bypassHighPass (engine);

    // Too quiet for the de-esser: its cut stays designed at 0 dB.
    const double p = 0.6f;
    reference::Section peak { reference::peak (fs, 3500.0, 0.9, 5.0 * p) };
    reference::Section shelf { reference::highShelf (fs, 7000.0, 4.0 * p) };
    reference::Section lowCut { reference::peak (fs, 400.0, 1.0, -3.0 * p) };
    reference::Section cut { reference::peak (fs, 7071.0, 0.9, 0.0) };

    // A level of 0.004 keeps the band power far under the de-esser's level gate, so the cut stays
    // at 0 dB.
    auto block = blockOf (whiteNoise (0.004f, 31), 2, 4096);
    const AudioBlock input = block;
    engine.process (block.channels(), 2, 4096);

    for (size_t i = 0; i < 4096; ++i)
        for (int ch = 0; ch < 2; ++ch)
        {
            // Sections run in engine order: peak, shelf, dip, then cut. Each Section keeps its
            // state per channel, so interleaving the channels here does not change the results.
            const float expected = cut.process (lowCut.process (shelf.process (peak.process (input[ch][i], ch), ch), ch), ch);
            ASSERT_EQ (block[ch][i], expected) << "channel " << ch << " sample " << i;
        }
    EXPECT_EQ (engine.deEssReductionDb, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Rates, PresenceEq, ::testing::Values (44100.0, 48000.0));

TEST (PresenceEq, MoveEndingAtZeroRedesignsAtZeroDecibels)
{
    // Presence starts at 3 percent and is sent to 0. After 256 samples the ramp must have landed
    // on exactly 0, and all three EQ sections must be designed at 0 dB rather than at a last small
    // step.
    auto engine = preparedEngine (48000.0, amounts (0, 3, 0, 0));
    engine.setKnobs (amounts (0, 0, 0, 0));
    run (engine, whiteNoise (0.2f, 6), 2, 256);

    EXPECT_EQ (engine.presence.current, 0.0f);
    EXPECT_TRUE (sameCoeffs (engine.presencePeak.coeffs, reference::peak (48000.0, 3500.0, 0.9, 0.0)));
    EXPECT_TRUE (sameCoeffs (engine.presenceShelf.coeffs, reference::highShelf (48000.0, 7000.0, 0.0)));
    EXPECT_TRUE (sameCoeffs (engine.presenceLowCut.coeffs, reference::peak (48000.0, 400.0, 1.0, 0.0)));
}

class DeEsser : public ::testing::TestWithParam<float>
{
};

TEST_P (DeEsser, StrongSibilantBandIsCutByTenDecibelsTimesPresence)
{
    const float p = GetParam();
    auto engine = preparedEngine (48000.0, amounts (0, p * 100.0f, 0, 0));
    // 9600 samples is 0.2 s at 48 kHz, long enough for the attack smoother to settle just under
    // its target.
    run (engine, sine (48000.0, 7071.0, 0.3f), 2, 9600);

    // The reduction approaches 10·p dB from below, for example 5 dB at p = 0.5, and may never
    // overshoot it.
    EXPECT_NEAR (engine.deEssReductionDb, 10.0f * p, 0.05f);
    EXPECT_LE (engine.deEssReductionDb, 10.0f * p);
    // 9600 is a multiple of 8, so the cut was designed at the last sample's reduction.
    EXPECT_TRUE (sameCoeffs (engine.essCut.coeffs,
                             reference::peak (48000.0, 7071.0, 0.9, -static_cast<double> (engine.deEssReductionDb))));
}

INSTANTIATE_TEST_SUITE_P (Amounts, DeEsser, ::testing::Values (1.0f, 0.5f, 0.2f));

TEST (DeEsser, ReductionFollowsItsSmoothersOnEverySample)
{
    auto engine = preparedEngine (48000.0, amounts (0, 100, 0, 0));
    bypassHighPass (engine);
    // A single sibilant burst, then silence: attack with 0.5 ms, release with 60 ms.
    const float attack = reference::onePole (48000.0, 0.0005);
    const float release = reference::onePole (48000.0, 0.06);
    // Both band powers share this 5 ms smoother.
    const float power = reference::onePole (48000.0, 0.005);
    reference::Section detector { reference::bandPass (48000.0, 7071.0, 2.82) };
    reference::Section below { reference::lowPass (48000.0, 4000.0, 1.4142) };
    reference::Section presencePeak { reference::peak (48000.0, 3500.0, 0.9, 5.0) };
    reference::Section presenceShelf { reference::highShelf (48000.0, 7000.0, 4.0) };
    reference::Section presenceLowCut { reference::peak (48000.0, 400.0, 1.0, -3.0) };

    const auto burst = sine (48000.0, 7071.0, 0.25f);
    float sPower = 0.0f, rPower = 0.0f, reduction = 0.0f;
    AudioBlock block (1, 1);
    for (std::int64_t i = 0; i < 19200; ++i)
    {
        const float x = i < 4800 ? burst (0, i) : 0.0f;
        block[0][0] = x;
        engine.process (block.channels(), 1, 1);

        // The detector and the reference filter both listen to the presence-equalised signal, not
        // to the raw input.
        const float eq = presenceLowCut.process (presenceShelf.process (presencePeak.process (x, 0), 0), 0);
        const float s = detector.process (eq, 0);
        const float r = below.process (eq, 0);
        sPower += (1.0f - power) * (s * s - sPower);
        rPower += (1.0f - power) * (r * r - rPower);
        // Powers at or under 1e-24 read as -240 dB, which keeps log10 away from zero after the
        // burst dies out.
        const float sDb = sPower > 1e-24f ? 10.0f * std::log10 (sPower) : -240.0f;
        const float rDb = rPower > 1e-24f ? 10.0f * std::log10 (rPower) : -240.0f;
        // Two 6 dB ramps multiply. The first opens as the sibilant level goes from -36 to -30 dB.
        // The second opens as the sibilant lead over the reference goes from -10 to -4 dB.
        // Example: sDb = -33 and rDb = -40 give 0.5 × 1 × 10 = 5 dB.
        const float target = std::clamp ((sDb + 36.0f) / 6.0f, 0.0f, 1.0f) * std::clamp ((sDb - rDb + 10.0f) / 6.0f, 0.0f, 1.0f) * 10.0f;
        // The smoother attacks while the target is above the current reduction and releases
        // otherwise.
        reduction += (1.0f - (target > reduction ? attack : release)) * (target - reduction);

        ASSERT_EQ (engine.essPower, sPower) << i;
        ASSERT_EQ (engine.essRefPower, rPower) << i;
        ASSERT_EQ (engine.deEssReductionDb, reduction) << i;
    }
    // After 0.1 s of burst, 0.3 s of silence (five release time constants) brings the reduction
    // under 1 dB.
    EXPECT_LT (engine.deEssReductionDb, 1.0f);
}

TEST (DeEsser, BandTenDecibelsUnderTheReferenceGivesNoReduction)
{
    // At 0.03 the tone alone is loud enough to clear the level gate.
    const auto sibilant = sine (48000.0, 7071.0, 0.03f);

    // The sibilant band alone is loud enough to be cut ...
    auto alone = preparedEngine (48000.0, amounts (0, 100, 0, 0));
    run (alone, sibilant, 2, 9600);
    EXPECT_GT (alone.deEssReductionDb, 5.0f);

    // ... but not under a much stronger band below 4 kHz.
    auto masked = preparedEngine (48000.0, amounts (0, 100, 0, 0));
    float largest = 0.0f;
    // Chunks starting before sample 4800 are not checked, while both smoothed powers are still
    // rising from zero; after that, the 1 kHz band keeps the sibilant lead below -10 dB.
    run (masked, mix (sibilant, sine (48000.0, 1000.0, 0.6f)), 2, 14400, 256, [&] (const AudioBlock&, std::int64_t first) {
        if (first >= 4800)
            largest = std::max (largest, masked.deEssReductionDb);
    });
    EXPECT_LT (largest, 1e-3f);
}

TEST (DeEsser, PresenceFallingToZeroMidChunkZeroesTheReductionFromThatSample)
{
    auto engine = preparedEngine (48000.0, amounts (0, 100, 0, 0));
    run (engine, sine (48000.0, 7071.0, 0.3f), 2, 4800);
    ASSERT_GT (engine.deEssReductionDb, 9.0f);

    // Twelve more steps down to 0, reached in the middle of a 64-sample chunk.
    engine.presence.current = 12.0f * engine.rampStep;
    engine.setKnobs (amounts (0, 0, 0, 0));
    // The copy processes the 64 samples as one chunk, while the original is stepped one sample at
    // a time to show the exact sample where the de-esser stops.
    auto chunked = engine;

    const auto tone = sine (48000.0, 7071.0, 0.3f);
    // The tone is read from sample 4800 on, so its phase carries on from the run above.
    auto chunk = blockOf ([&] (int ch, std::int64_t i) { return tone (ch, 4800 + i); }, 2, 64);
    const AudioBlock input = chunk;
    chunked.process (chunk.channels(), 2, 64);
    EXPECT_EQ (chunked.deEssReductionDb, 0.0f);

    // Sample by sample the same run shows where the reduction stops.
    AudioBlock block (2, 1);
    // Holds the last essPower from a sample with positive presence; after that point the power
    // must stay frozen at this value.
    float heldPower = 0.0f;
    for (size_t i = 0; i < 64; ++i)
    {
        block[0][0] = input[0][i];
        block[1][0] = input[1][i];
        const float powerBefore = engine.essPower;
        engine.process (block.channels(), 2, 1);
        // Per-sample processing must match the single-chunk run bit for bit.
        EXPECT_EQ (block[0][0], chunk[0][i]) << i;
        if (engine.presenceBuf[0] > 0.0f)
        {
            EXPECT_GT (engine.deEssReductionDb, 5.0f) << i;
            EXPECT_NE (engine.essPower, powerBefore) << i;
            EXPECT_NE (block[0][0], input[0][i]) << i;
            heldPower = engine.essPower;
        }
        else
        {
            EXPECT_EQ (engine.deEssReductionDb, 0.0f) << i;
            EXPECT_EQ (engine.essPower, heldPower) << i;
        }
    }
    EXPECT_EQ (engine.presence.current, 0.0f);
}
} // namespace
