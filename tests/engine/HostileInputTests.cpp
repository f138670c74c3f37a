// What a host or an upstream plug-in can throw at the engine: sample rates far
// from the usual ones, non-finite samples, overflowing samples, NaN amounts.
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace engine_test;

// Quiet NaN and positive infinity; the NonFiniteInput suite also feeds the negated infinity, and
// the NanAmounts test uses NaN as a knob amount.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

::testing::AssertionResult finiteWithinCeiling (const AudioBlock& block)
{
    // Scans channel by channel and fails on the first sample that is NaN, infinite or above the
    // fixture's ceiling in magnitude, naming its channel, index and value; a sample exactly at the
    // ceiling passes.
    for (int ch = 0; ch < block.numChannels(); ++ch)
        for (size_t i = 0; i < block[ch].size(); ++i)
            if (! std::isfinite (block[ch][i]) || std::abs (block[ch][i]) > ceiling)
                return ::testing::AssertionFailure() << "channel " << ch << " sample " << i << " is " << block[ch][i];
    return ::testing::AssertionSuccess();
}

// Loops over the expected block's shape, so actual must have at least as many channels and
// samples. ASSERT_EQ compares bit for bit and, being fatal inside a void helper, returns from this
// helper at the first mismatch while the calling test carries on.
void expectSameSamples (const AudioBlock& actual, const AudioBlock& expected)
{
    for (int ch = 0; ch < expected.numChannels(); ++ch)
        for (size_t i = 0; i < expected[ch].size(); ++i)
            ASSERT_EQ (actual[ch][i], expected[ch][i]) << "channel " << ch << " sample " << i;
}

// Pairs a name, which becomes part of the generated test names, with the knob amounts and the
// noise-stage flag that are passed to preparedEngine.
struct Setting
{
    const char* name;
    VoiceEngine::KnobValues knobs;
    bool noiseStage;
};

// product uses only the first two amounts and passes false for the noise stage; everyStage sets
// all four amounts to 100 and passes true.
const Setting product { "Product", amounts (40, 40, 0, 0), false };
const Setting everyStage { "EveryStage", amounts (100, 100, 100, 100), true };

class AnySampleRate : public ::testing::TestWithParam<std::tuple<double, Setting>>
{
};

TEST_P (AnySampleRate, OutputStaysFiniteAndUnderTheCeiling)
{
    const auto [sampleRate, setting] = GetParam();
    auto engine = preparedEngine (sampleRate, setting.knobs, setting.noiseStage);

    // A second of loud voice-band content with strong S-band energy, then silence.
    const auto loud = mix (mix (sine (sampleRate, 180.0, 0.4f), sine (sampleRate, 7071.0, 0.5f)), whiteNoise (0.3f, 5));
    // Each source goes through as a single block of one whole second, so the block size grows with
    // the rate, from 1000 samples up to 384000. At 1000 and 8000 Hz the 7071 Hz tone lies above
    // half the rate.
    const int second = static_cast<int> (sampleRate);
    // The silent second follows the loud one, so the states left behind by loud input are checked
    // while they decay. The test stops at the first block that fails.
    for (const auto& source : { loud, silence() })
    {
        auto block = blockOf (source, 2, second);
        engine.process (block.channels(), 2, second);
        ASSERT_TRUE (finiteWithinCeiling (block)) << sampleRate << " Hz";
    }
    // The meter readings must stay finite as well as the audio.
    EXPECT_TRUE (std::isfinite (engine.deEssReductionDb));
    EXPECT_TRUE (std::isfinite (engine.outputMeanSquare));
}

// Eleven rates times two settings give 22 cases. Each is named by its setting and its truncated
// rate, e.g. Product44100.
INSTANTIATE_TEST_SUITE_P (Rates,
                          AnySampleRate,
                          ::testing::Combine (::testing::Values (1000.0, 8000.0, 11025.0, 16000.0, 22050.0, 44100.0,
                                                                 48000.0, 88200.0, 96000.0, 192000.0, 384000.0),
                                              ::testing::Values (product, everyStage)),
                          [] (const auto& testInfo) {
                              return std::get<1> (testInfo.param).name + std::to_string (static_cast<int> (std::get<0> (testInfo.param)));
                          });

// At 8000 Hz the 7071 Hz detector frequency lies above the 4000 Hz half rate. The detector is
// therefore expected to be designed at 3600 Hz with the same 2.82 divisor, and its coefficients
// are compared exactly.
TEST (LowSampleRates, SectionsAboveTheBoundAreDesignedJustBelowHalfTheRate)
{
    VoiceEngine engine;
    engine.prepare (8000.0, 512, 2);
    const auto expected = makeBandPass (termsWithDivisor (8000.0, 3600.0, 2.82));
    EXPECT_EQ (engine.essDetector.coeffs.b0, expected.b0);
    EXPECT_EQ (engine.essDetector.coeffs.a1, expected.a1);
    EXPECT_EQ (engine.essDetector.coeffs.a2, expected.a2);
}

TEST (LowSampleRates, SixteenKilohertzAndUpKeepEveryDesignFrequency)
{
    // From 16000 Hz up, half the rate is at least 8000 Hz, which is above 7071 Hz. The ess terms
    // must then equal a plain design at 7071 Hz, computed here with the same expression so that
    // EXPECT_EQ can compare them exactly.
    for (double sampleRate : { 16000.0, 22050.0, 44100.0 })
    {
        VoiceEngine engine;
        engine.prepare (sampleRate, 512, 2);
        const double w0 = (2.0 * 3.14159265358979323846 * 7071.0) / sampleRate;
        EXPECT_EQ (engine.essTerms.cosW, std::cos (w0)) << sampleRate;
        EXPECT_EQ (engine.essTerms.sinW, std::sin (w0)) << sampleRate;
    }
}

class NonFiniteInput : public ::testing::TestWithParam<float>
{
};

// A non-finite sample is processed exactly like a silent one, on every channel.
TEST_P (NonFiniteInput, CountsAsSilence)
{
    const float bad = GetParam();
    for (int channels : { 1, 2, 4 })
    {
        // Both blocks start from the same noisy tone. They differ only at samples 0, 300, 301 and
        // 1023, that is the first sample, an adjacent pair and the last sample, which hold the bad
        // value in one block and 0 in the other.
        auto withGlitches = blockOf (mix (sine (48000.0, 440.0, 0.3f), whiteNoise (0.05f, 3)), channels, 1024);
        auto withSilence = withGlitches;
        for (int ch = 0; ch < channels; ++ch)
            for (size_t i : { size_t { 0 }, size_t { 300 }, size_t { 301 }, size_t { 1023 } })
            {
                withGlitches[ch][i] = bad;
                withSilence[ch][i] = 0.0f;
            }

        // Two freshly prepared engines with identical settings, so any difference in their outputs
        // or meters can come only from the bad samples.
        auto glitched = preparedEngine (48000.0, amounts (80, 80, 0, 0));
        auto reference = preparedEngine (48000.0, amounts (80, 80, 0, 0));
        glitched.process (withGlitches.channels(), channels, 1024);
        reference.process (withSilence.channels(), channels, 1024);

        expectSameSamples (withGlitches, withSilence);
        EXPECT_EQ (glitched.outputMeanSquare, reference.outputMeanSquare);
    }
}

// Each value is run through one, two and four channels.
INSTANTIATE_TEST_SUITE_P (Values, NonFiniteInput, ::testing::Values (nan, infinity, -infinity));

TEST (OverflowingInput, RecoversWithinOneBlockOfNormalInput)
{
    for (const auto& setting : { product, everyStage })
    {
        auto engine = preparedEngine (48000.0, setting.knobs, setting.noiseStage);

        // Every sample is +max, and from sample 1 on every second one is -max. This gives the
        // largest possible jump between neighbouring samples.
        auto huge = blockOf (constantLevel (std::numeric_limits<float>::max()), 2, 512);
        for (size_t i = 1; i < 512; i += 2)
            huge[0][i] = huge[1][i] = -std::numeric_limits<float>::max();
        engine.process (huge.channels(), 2, 512);
        EXPECT_TRUE (finiteWithinCeiling (huge)) << setting.name;

        // The first normal block may still carry the overload, so it is only checked for range.
        auto normal = blockOf (sine (48000.0, 440.0, 0.3f), 2, 512);
        engine.process (normal.channels(), 2, 512);
        EXPECT_TRUE (finiteWithinCeiling (normal)) << setting.name;

        // From here on the chain runs as if it had started from silence.
        auto next = blockOf (sine (48000.0, 440.0, 0.3f), 2, 4800);
        // 4800 samples is 100 ms at 48 kHz. A 0.3 sine has a mean square near 0.045, so the 0.001
        // bound shows the output was not left muted. Warmth must also have settled exactly on its
        // target.
        engine.process (next.channels(), 2, 4800);
        EXPECT_TRUE (finiteWithinCeiling (next)) << setting.name;
        EXPECT_GT (engine.outputMeanSquare, 0.001f) << setting.name;
        EXPECT_TRUE (std::isfinite (engine.deEssReductionDb)) << setting.name;
        EXPECT_EQ (engine.warmth.current, engine.warmth.target) << setting.name;
    }
}

TEST (NanAmounts, CountAsZero)
{
    // All four amounts are set to NaN, and each smoother target must read 0.
    auto engine = preparedEngine (48000.0, amounts (40, 40, 0, 0));
    engine.setKnobs (amounts (nan, nan, nan, nan));
    EXPECT_EQ (engine.warmth.target, 0.0f);
    EXPECT_EQ (engine.presence.target, 0.0f);
    EXPECT_EQ (engine.control.target, 0.0f);
    EXPECT_EQ (engine.noise.target, 0.0f);

    auto block = blockOf (sine (48000.0, 440.0, 0.3f), 2, 4800);
    // 4800 samples later the warmth smoother must have landed exactly on 0, and the output must
    // stay finite and within range.
    engine.process (block.channels(), 2, 4800);
    EXPECT_EQ (engine.warmth.current, 0.0f);
    EXPECT_TRUE (finiteWithinCeiling (block));
}
// A host may hand a mono block between stereo ones: channel 1's filter states
// must wait untouched for the next stereo block.
TEST (LayoutSwitch, MonoBlockLeavesTheSecondChannelsStatesAlone)
{
    // A stereo block goes through first, so channel 1 of every section carries state from real
    // input before the mono block arrives.
    auto engine = preparedEngine (48000.0, amounts (100, 100, 100, 100), true);
    auto stereo = blockOf (mix (sine (48000.0, 300.0, 0.4f), whiteNoise (0.2f, 8)), 2, 2048);
    engine.process (stereo.channels(), 2, 2048);

    // The same lambda builds the list twice, so the snapshot and the check walk the 23 sections in
    // the same order and can be matched by index.
    const auto sections = [&engine] {
        return std::vector<const Biquad*> { &engine.highPass, &engine.nrLowSplit1, &engine.nrLowSplit2, &engine.nrHighSplit1,
                                            &engine.nrHighSplit2, &engine.nrLowShelf, &engine.nrHighShelf, &engine.warmthShelf,
                                            &engine.mudDetector, &engine.mudCut, &engine.satLowPass1, &engine.satLowPass2,
                                            &engine.satDcBlock, &engine.satToneLowPass, &engine.presencePeak,
                                            &engine.presenceShelf, &engine.presenceLowCut, &engine.essDetector,
                                            &engine.essReference, &engine.essCut, &engine.harshDetector,
                                            &engine.harshReference, &engine.harshCut };
    };
    std::vector<std::pair<double, double>> secondChannel;
    for (const auto* section : sections())
        secondChannel.emplace_back (section->z1[1], section->z2[1]);

    auto mono = blockOf (whiteNoise (0.5f, 9), 1, 1000);
    engine.process (mono.channels(), 1, 1000);

    size_t index = 0;
    for (const auto* section : sections())
    {
        EXPECT_EQ (section->z1[1], secondChannel[index].first) << "section " << index;
        EXPECT_EQ (section->z2[1], secondChannel[index].second) << "section " << index;
        ++index;
    }
    // Channel 0 of the input high-pass must have moved, which shows that the mono block was
    // actually processed.
    EXPECT_NE (engine.highPass.z1[0], 0.0);
}
} // namespace
