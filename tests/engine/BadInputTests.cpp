/*
 * Runs one prepared engine, with all four amounts at 100, over every combination of sample rate,
 * block size and test signal, for two channels and samplesIn (fs, 1.0) samples. Each output sample
 * must stay finite and at or below the fixture's ceiling. Afterwards every state value gathered by
 * stateValues and sectionStates must be finite, and selected reductions and gains must lie in
 * fixed ranges. sourceFor turns each Signal into a Source, and signalNames gives the printed and
 * generated test names.
 */
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
using namespace engine_test;

// The enumerator order must match signalNames, because PrintTo and badInputName index that array
// by the enumerator's integer value.
enum class Signal
{
    silence,
    fullScaleNoise,
    positiveDc,
    negativeDc,
    noiseThenSilence
};

// Indexed by the enumerator's integer value, so a new Signal needs its name added at the same
// position.
const char* const signalNames[] = { "Silence", "FullScaleNoise", "PositiveDc", "NegativeDc", "NoiseThenSilence" };

void PrintTo (Signal signal, std::ostream* out) { *out << signalNames[static_cast<int> (signal)]; }

// Full-scale noise and both DC levels push the detectors and filters to their extremes. Silence
// exercises the log and divide floors.
Source sourceFor (Signal signal, double fs)
{
    switch (signal)
    {
        case Signal::silence: return silence();
        case Signal::fullScaleNoise: return whiteNoise (1.0f, 99);
        case Signal::positiveDc: return constantLevel (1.0f);
        case Signal::negativeDc: return constantLevel (-1.0f);
        case Signal::noiseThenSilence:
        {
            // Seed 98 keeps this noise distinct from the seed-99 full-scale case, and the sequence
            // is the same on every run.
            const auto noise = whiteNoise (1.0f, 98);
            // Half a second of samples, truncated: 22050 at 44.1 kHz and 24000 at 48 kHz. After
            // that the source is zero, so the release paths start from a full-scale state.
            const auto half = static_cast<std::int64_t> (fs / 2);
            return [noise, half] (int ch, std::int64_t i) { return i < half ? noise (ch, i) : 0.0f; };
        }
    }
    // Reached only if signal holds a value that no case names.
    return silence();
}

// Gathers the sixteen scalar float states, then four per-band values for each of the three
// noise-reduction bands, giving 28 values.
std::vector<float> stateValues (const VoiceEngine& e)
{
    std::vector<float> values { e.compPower,   e.compGainDb,      e.voiceGate,       e.mudPower,        e.essPower,
                                e.essRefPower, e.deEssReductionDb, e.harshPower,     e.harshRefPower,   e.harshReductionDb,
                                e.levelPower,  e.levelGainDb,     e.controlReductionDb, e.limiterGain, e.outputMeanSquare,
                                e.noiseReductionDb };
    for (int b = 0; b < 3; ++b)
        values.insert (values.end(), { e.nrBandPower[b], e.nrWindowMin[b], e.nrFloorDb[b], e.nrBandReductionDb[b] });
    return values;
}

std::vector<double> sectionStates (VoiceEngine& e)
{
    // The shelf gains and meter accumulator come first. Then each of the 23 listed sections adds
    // both channels' z1 and z2 plus b0, a1 and a2, giving 165 values.
    std::vector<double> values { e.mudCutDb, e.nrLowShelfDb, e.nrHighShelfDb, e.meterAccumulator };
    for (const Biquad* section : { &e.highPass,      &e.nrLowSplit1,    &e.nrLowSplit2,    &e.nrHighSplit1,  &e.nrHighSplit2,
                                   &e.nrLowShelf,    &e.nrHighShelf,    &e.warmthShelf,    &e.mudDetector,   &e.mudCut,
                                   &e.satLowPass1,   &e.satLowPass2,    &e.satDcBlock,     &e.satToneLowPass, &e.presencePeak,
                                   &e.presenceShelf, &e.presenceLowCut, &e.essDetector,    &e.essReference,  &e.essCut,
                                   &e.harshDetector, &e.harshReference, &e.harshCut })
        values.insert (values.end(), { section->z1[0], section->z1[1], section->z2[0], section->z2[1], section->coeffs.b0,
                                       section->coeffs.a1, section->coeffs.a2 });
    return values;
}

using BadInputCase = std::tuple<double, int, Signal>;

class BadInput : public ::testing::TestWithParam<BadInputCase>
{
};

TEST_P (BadInput, EveryStateAndSampleStaysFiniteAndWithinTheCeiling)
{
    const auto [fs, blockSize, signal] = GetParam();
    auto engine = preparedEngine (fs, amounts (100, 100, 100, 100), true);

    float highest = 0.0f;
    bool finite = true;
    // The callback sees each output block. It folds every sample of both channels into one finite
    // flag and one running peak.
    run (engine, sourceFor (signal, fs), 2, samplesIn (fs, 1.0), blockSize, [&] (const AudioBlock& out, std::int64_t) {
        for (int ch = 0; ch < 2; ++ch)
            for (const float s : out[ch])
            {
                // Once a NaN or infinity appears, finite stays false for the rest of the run.
                finite = finite && std::isfinite (s);
                highest = std::max (highest, std::abs (s));
            }
    });

    EXPECT_TRUE (finite);
    EXPECT_LE (highest, ceiling);
    for (const float v : stateValues (engine))
        EXPECT_TRUE (std::isfinite (v));
    for (const double v : sectionStates (engine))
        EXPECT_TRUE (std::isfinite (v));

    // A de-ess reduction of at most 10 dB and a level gain within ±12 dB are the limits these
    // stages keep, even under full-scale and DC input.
    EXPECT_GE (engine.deEssReductionDb, 0.0f);
    EXPECT_LE (engine.deEssReductionDb, 10.0f);
    EXPECT_GE (engine.noiseReductionDb, 0.0f);
    EXPECT_GE (engine.controlReductionDb, 0.0f);
    EXPECT_LE (std::abs (engine.levelGainDb), 12.0f);
    EXPECT_GT (engine.limiterGain, 0.0f);
    EXPECT_LE (engine.limiterGain, 1.0f);
    // If every sample is within ceiling, the mean square of those samples cannot exceed ceiling
    // squared.
    EXPECT_LE (engine.outputMeanSquare, ceiling * ceiling);
}

std::string badInputName (const ::testing::TestParamInfo<BadInputCase>& c)
{
    // For example, noise then silence at 44.1 kHz with block 1000 is named
    // NoiseThenSilenceHz44100Block1000. The rate is truncated to an int.
    return signalNames[static_cast<int> (std::get<2> (c.param))] + std::string ("Hz") + std::to_string (static_cast<int> (std::get<0> (c.param)))
           + "Block" + std::to_string (std::get<1> (c.param));
}

// This gives 3 rates × 3 block sizes × 5 signals = 45 cases. Block 1000 is not a power of two and
// divides none of the three rates.
INSTANTIATE_TEST_SUITE_P (Signals, BadInput,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0), ::testing::Values (64, 256, 1000),
                                              ::testing::Values (Signal::silence, Signal::fullScaleNoise, Signal::positiveDc,
                                                                 Signal::negativeDc, Signal::noiseThenSilence)),
                          badInputName);
} // namespace
