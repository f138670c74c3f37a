/*
 * Checks what construction and prepare leave in a VoiceEngine before any audio runs: the defaults,
 * filter designs, bandwidth terms, smoothing coefficients and window lengths. Each expected value
 * comes from the reference formulas in ReferenceFilters.h at the same rate and is compared
 * exactly, so any change in either side's arithmetic shows up. PreparedDesigns prepares a fresh
 * engine for each rate in SetUp. WindowLengths checks the rounding of the window and hold lengths,
 * including rates so low that a length would round to zero.
 */
#include "engine/VoiceEngine.h"
#include "tests/engine/ReferenceFilters.h"

#include <gtest/gtest.h>

namespace
{
using reference::sameCoeffs;

TEST (ConstructedEngine, StartsAtItsDefaultsWithIdentitySections)
{
    VoiceEngine engine;
    // Knob amounts are in percent, and the matching smoother values are the amounts divided by
    // 100, e.g. 40 gives 0.4.
    EXPECT_EQ (engine.knobs.warmth, 40.0f);
    EXPECT_EQ (engine.knobs.presence, 40.0f);
    EXPECT_EQ (engine.knobs.control, 50.0f);
    EXPECT_EQ (engine.knobs.noise, 30.0f);
    EXPECT_EQ (engine.warmth.current, 0.4f);
    EXPECT_EQ (engine.presence.target, 0.4f);
    EXPECT_EQ (engine.control.current, 0.5f);
    EXPECT_EQ (engine.noise.target, 0.3f);
    EXPECT_EQ (engine.sampleRate, 48000.0);
    EXPECT_EQ (engine.blockSize, 512);
    EXPECT_EQ (engine.numChannels, 2);
    EXPECT_EQ (engine.rampStep, 0.0f);
    EXPECT_TRUE (engine.firstBlock);
    EXPECT_TRUE (engine.noiseStageEnabled);
    EXPECT_EQ (engine.limiterGain, 1.0f);
    EXPECT_EQ (engine.meterWindowLength, 480);
    EXPECT_EQ (engine.levelPower, 0.015848933f);
    EXPECT_EQ (engine.nrWindowMin[2], 1e9f);
    EXPECT_EQ (engine.deEssReductionDb, 0.0f);
    EXPECT_EQ (engine.noiseReductionDb, 0.0f);
    EXPECT_EQ (engine.controlReductionDb, 0.0f);
    EXPECT_EQ (engine.outputMeanSquare, 0.0f);
    // Unprepared terms are those of a zero-frequency design: cos 1, sin 0 and alpha 0.
    for (const auto* terms : { &engine.nrLowShelfTerms, &engine.mudTerms, &engine.harshTerms })
    {
        EXPECT_EQ (terms->cosW, 1.0);
        EXPECT_EQ (terms->sinW, 0.0);
        EXPECT_EQ (terms->alpha, 0.0);
    }
    // These sections hold default coefficients until prepare designs them.
    for (const auto* section : { &engine.highPass, &engine.warmthShelf, &engine.essCut, &engine.harshCut })
        EXPECT_TRUE (sameCoeffs (section->coeffs, BiquadCoeffs {}));
}

class PreparedDesigns : public ::testing::TestWithParam<double>
{
protected:
    // Every case prepares for 512-sample blocks and two channels.
    void SetUp() override { engine.prepare (GetParam(), 512, 2); }

    VoiceEngine engine;
};

TEST_P (PreparedDesigns, FixedSectionsFollowTheirFormulas)
{
    const double fs = GetParam();
    using namespace reference;

    struct Design
    {
        const char* name;
        const Biquad& section;
        BiquadCoeffs expected;
    };
    // Each fixed section is compared with the reference design at this rate. The band splits use a
    // damping of 1.4142 and the input high-pass 1.414; the two numbers are checked apart below.
    const Design designs[] = {
        { "highPass", engine.highPass, highPass (fs, 80.0, 1.414) },
        { "nrLowSplit1", engine.nrLowSplit1, lowPass (fs, 250.0, 1.4142) },
        { "nrLowSplit2", engine.nrLowSplit2, lowPass (fs, 250.0, 1.4142) },
        { "nrHighSplit1", engine.nrHighSplit1, highPass (fs, 4000.0, 1.4142) },
        { "nrHighSplit2", engine.nrHighSplit2, highPass (fs, 4000.0, 1.4142) },
        { "nrLowShelf", engine.nrLowShelf, lowShelf (fs, 250.0, 0.0) },
        { "nrHighShelf", engine.nrHighShelf, highShelf (fs, 4000.0, 0.0) },
        { "mudDetector", engine.mudDetector, bandPass (fs, 354.0, 2.82) },
        { "satLowPass1", engine.satLowPass1, lowPass (fs, 1500.0, 1.4142) },
        { "satLowPass2", engine.satLowPass2, lowPass (fs, 1500.0, 1.4142) },
        { "satDcBlock", engine.satDcBlock, firstOrderHighPass (fs, 20.0) },
        { "satToneLowPass", engine.satToneLowPass, lowPass (fs, 6000.0, 1.4142) },
        { "presencePeak", engine.presencePeak, peak (fs, 3500.0, 0.9, 0.0) },
        { "presenceShelf", engine.presenceShelf, highShelf (fs, 7000.0, 0.0) },
        { "presenceLowCut", engine.presenceLowCut, peak (fs, 400.0, 1.0, 0.0) },
        { "essDetector", engine.essDetector, bandPass (fs, 7071.0, 2.82) },
        { "essReference", engine.essReference, lowPass (fs, 4000.0, 1.4142) },
        { "essCut", engine.essCut, peak (fs, 7071.0, 0.9, 0.0) },
        { "harshDetector", engine.harshDetector, bandPass (fs, 3162.0, 2.2) },
        { "harshReference", engine.harshReference, lowPass (fs, 1500.0, 1.4142) },
        { "harshCut", engine.harshCut, peak (fs, 3162.0, 1.0, 0.0) },
    };
    for (const auto& design : designs)
        EXPECT_TRUE (sameCoeffs (design.section.coeffs, design.expected)) << design.name;

    // The input high-pass has its own damping, the band splits theirs.
    EXPECT_FALSE (sameCoeffs (engine.highPass.coeffs, highPass (fs, 80.0, 1.4142)));
    EXPECT_FALSE (sameCoeffs (engine.nrHighSplit1.coeffs, highPass (fs, 4000.0, 1.414)));

    // The amount-dependent sections wait for the first-block snap.
    EXPECT_TRUE (sameCoeffs (engine.warmthShelf.coeffs, BiquadCoeffs {}));
    EXPECT_TRUE (sameCoeffs (engine.mudCut.coeffs, BiquadCoeffs {}));
}

TEST_P (PreparedDesigns, TermsRecordsHoldTheirBandwidthRules)
{
    const double fs = GetParam();
    struct Expected
    {
        const BiquadTerms& terms;
        double hz;
        double (*alpha) (double sinW);
    };
    // The alpha rules are (sinW / 2) × √2 for both shelves, sinW / 2.82 for mud, sinW / 1.8 for
    // ess and sinW / 2 for harsh.
    for (const auto& e : { Expected { engine.nrLowShelfTerms, 250.0, [] (double s) { return (s * 0.5) * reference::sqrtTwo; } },
                           Expected { engine.nrHighShelfTerms, 4000.0, [] (double s) { return (s * 0.5) * reference::sqrtTwo; } },
                           Expected { engine.mudTerms, 354.0, [] (double s) { return s / 2.82; } },
                           Expected { engine.essTerms, 7071.0, [] (double s) { return s / 1.8; } },
                           Expected { engine.harshTerms, 3162.0, [] (double s) { return s * 0.5; } } })
    {
        const auto t = reference::termsAt (fs, e.hz);
        EXPECT_EQ (e.terms.cosW, t.cosW) << e.hz;
        EXPECT_EQ (e.terms.sinW, t.sinW) << e.hz;
        EXPECT_EQ (e.terms.alpha, e.alpha (t.sinW)) << e.hz;
    }

    // The running redesigns from terms give what a full design would.
    EXPECT_TRUE (sameCoeffs (makePeak (engine.mudTerms, -3.0), reference::peak (fs, 354.0, 1.41, -3.0)));
    EXPECT_TRUE (sameCoeffs (makePeak (engine.essTerms, -7.0), reference::peak (fs, 7071.0, 0.9, -7.0)));
    EXPECT_TRUE (sameCoeffs (makePeak (engine.harshTerms, -2.0), reference::peak (fs, 3162.0, 1.0, -2.0)));
    EXPECT_TRUE (sameCoeffs (makeLowShelf (engine.nrLowShelfTerms, -6.0), reference::lowShelf (fs, 250.0, -6.0)));
    EXPECT_TRUE (sameCoeffs (makeHighShelf (engine.nrHighShelfTerms, 4.0), reference::highShelf (fs, 4000.0, 4.0)));
}

TEST_P (PreparedDesigns, SmoothingCoefficientsFollowTheirTimeConstants)
{
    const double fs = GetParam();
    using reference::onePole;
    // rampStep is the per-sample step of a unit ramp that lasts 30 ms, e.g. 1 / 1323 at 44100 Hz.
    EXPECT_EQ (engine.rampStep, static_cast<float> (1.0 / (fs * 0.03)));
    // Every other coefficient is onePole at its time constant in seconds, from 0.0005 for the ess
    // and harsh attacks up to 3.0 for the level.
    EXPECT_EQ (engine.nrPowerCoeff, onePole (fs, 0.05));
    EXPECT_EQ (engine.nrAttackCoeff, onePole (fs, 0.001));
    EXPECT_EQ (engine.nrReleaseCoeff, onePole (fs, 0.08));
    EXPECT_EQ (engine.compDetectCoeff, onePole (fs, 0.01));
    EXPECT_EQ (engine.compAttackCoeff, onePole (fs, 0.005));
    EXPECT_EQ (engine.compReleaseCoeff, onePole (fs, 0.15));
    EXPECT_EQ (engine.gateRiseCoeff, onePole (fs, 0.005));
    EXPECT_EQ (engine.gateFallCoeff, onePole (fs, 0.3));
    EXPECT_EQ (engine.mudRiseCoeff, onePole (fs, 0.01));
    EXPECT_EQ (engine.mudFallCoeff, onePole (fs, 0.1));
    EXPECT_EQ (engine.essPowerCoeff, onePole (fs, 0.005));
    EXPECT_EQ (engine.essAttackCoeff, onePole (fs, 0.0005));
    EXPECT_EQ (engine.essReleaseCoeff, onePole (fs, 0.06));
    EXPECT_EQ (engine.harshPowerCoeff, onePole (fs, 0.005));
    EXPECT_EQ (engine.harshAttackCoeff, onePole (fs, 0.0005));
    EXPECT_EQ (engine.harshReleaseCoeff, onePole (fs, 0.06));
    EXPECT_EQ (engine.levelCoeff, onePole (fs, 3.0));
    EXPECT_EQ (engine.limiterReleaseCoeff, onePole (fs, 0.05));
}

INSTANTIATE_TEST_SUITE_P (Rates, PreparedDesigns, ::testing::Values (22050.0, 44100.0, 48000.0, 96000.0));

struct WindowCase
{
    double rate;
    int nrWindow;
    int nrHold;
    int meterWindow;
};

void PrintTo (const WindowCase& c, std::ostream* out) { *out << "rate " << c.rate << ", nrWindow " << c.nrWindow << ", nrHold " << c.nrHold << ", meterWindow " << c.meterWindow; }

class WindowLengths : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (WindowLengths, RoundHalvesAwayFromZeroAndNeverFallBelowOne)
{
    const auto expected = GetParam();
    VoiceEngine engine;
    engine.prepare (expected.rate, 512, 2);
    // The lengths are lround of fs × 0.1, fs × 0.03 and fs × 0.01, never less than 1; the counter
    // starts at minus one window.
    EXPECT_EQ (engine.nrWindowLength, expected.nrWindow);
    EXPECT_EQ (engine.nrHoldLength, expected.nrHold);
    EXPECT_EQ (engine.meterWindowLength, expected.meterWindow);
    EXPECT_EQ (engine.nrWindowCounter, -expected.nrWindow);
}

std::string rateName (const ::testing::TestParamInfo<WindowCase>& c) { return "Hz" + std::to_string (static_cast<int> (c.param.rate)); }

// For example, 22050 × 0.03 = 661.5 rounds up to 662 and 11025 × 0.1 = 1102.5 rounds up to 1103.
// At 49.9 Hz and 40 Hz the meter window would round to 0 and is raised to 1.
INSTANTIATE_TEST_SUITE_P (Rates, WindowLengths,
                          ::testing::Values (WindowCase { 22050.0, 2205, 662, 221 }, WindowCase { 11025.0, 1103, 331, 110 },
                                             WindowCase { 44100.0, 4410, 1323, 441 }, WindowCase { 48000.0, 4800, 1440, 480 },
                                             WindowCase { 96000.0, 9600, 2880, 960 }, WindowCase { 49.9, 5, 1, 1 },
                                             WindowCase { 40.0, 4, 1, 1 }),
                          rateName);

TEST (PreparedEngine, StoresItsArgumentsAndArmsTheSnap)
{
    VoiceEngine engine;
    // firstBlock is cleared first, so the test shows that prepare sets it again.
    engine.firstBlock = false;
    engine.prepare (44100.0, 1024, 1);
    EXPECT_EQ (engine.sampleRate, 44100.0);
    EXPECT_EQ (engine.blockSize, 1024);
    EXPECT_EQ (engine.numChannels, 1);
    EXPECT_TRUE (engine.firstBlock);
    EXPECT_TRUE (engine.noiseStageEnabled);
}
} // namespace
