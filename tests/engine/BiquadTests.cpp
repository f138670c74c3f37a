/*
 * Checks Biquad and the coefficient designers on their own. A default section passes input
 * unchanged, and 0 dB designs reduce to an identity. makePeak, makeLowShelf and makeHighShelf must
 * match the reference formulas across rates and gains. States of magnitude below 1e-15 must flush
 * to exactly zero. Redesigns and clearState act only on coefficients or only on state, and each
 * channel keeps its own state. A fixed-seed noise helper and termsOf, which builds BiquadTerms
 * from a rate and frequency, feed several tests.
 */
#include "tests/engine/ReferenceFilters.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace
{
using reference::sameCoeffs;

// The fixed seed 7 gives the same uniform noise in [-1, 1) on every run, so exact comparisons are
// repeatable.
std::vector<float> testNoise (size_t n)
{
    std::mt19937 generator (7);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> samples (n);
    for (auto& s : samples)
        s = uniform (generator);
    return samples;
}

// Exact equality even for 3.5e-20 and -1e30 shows that default coefficients form an identity, and
// that the states stay at exactly zero.
TEST (Biquad, FreshSectionPassesBothChannelsUnchanged)
{
    Biquad section;
    for (const float x : { 0.0f, 1.0f, -0.25f, 3.5e-20f, -1e30f, 0.75f })
    {
        EXPECT_EQ (section.process (x, 0), x);
        EXPECT_EQ (section.process (-x, 1), -x);
    }
    EXPECT_EQ (section.z1[0], 0.0);
    EXPECT_EQ (section.z2[1], 0.0);
}

struct ZeroDbDesign
{
    const char* name;
    BiquadCoeffs coeffs;
};

void PrintTo (const ZeroDbDesign& c, std::ostream* out) { *out << "name " << c.name; }

std::string designName (const ::testing::TestParamInfo<ZeroDbDesign>& design) { return design.param.name; }

class ZeroDbDesigns : public ::testing::TestWithParam<ZeroDbDesign>
{
};

// With b1 = a1 and b2 = a2 the numerator equals the denominator. With b0 within 1e-15 of 1, the
// transfer function is 1, so 4096 noise samples must come through within 1e-6.
TEST_P (ZeroDbDesigns, MatchFeedbackAndPassTheSignal)
{
    const auto c = GetParam().coeffs;
    EXPECT_EQ (c.b1, c.a1);
    EXPECT_EQ (c.b2, c.a2);
    EXPECT_NEAR (c.b0, 1.0, 1e-15);

    Biquad section;
    section.coeffs = c;
    for (const float x : testNoise (4096))
        ASSERT_NEAR (section.process (x, 0), x, 1e-6f);
}

// Computes w = 2π·hz/rate, then its cosine and sine, with alpha supplied by the caller. For
// example, 250 Hz at 48 kHz gives w ≈ 0.0327 rad.
BiquadTerms termsOf (double sampleRate, double hz, double alphaFromSin (double))
{
    BiquadTerms t;
    t.cosW = std::cos ((2.0 * reference::pi * hz) / sampleRate);
    t.sinW = std::sin ((2.0 * reference::pi * hz) / sampleRate);
    t.alpha = alphaFromSin (t.sinW);
    return t;
}

// (sinW/2)·√2 equals sinW/√2. For example, sinW = 0.5 gives alpha ≈ 0.3536.
double shelfAlpha (double sinW) { return (sinW * 0.5) * reference::sqrtTwo; }

// The seven designs span 22.05 to 96 kHz and use Q values 0.9 and 1.41, all at 0 dB gain.
INSTANTIATE_TEST_SUITE_P (
    Designs, ZeroDbDesigns,
    ::testing::Values (ZeroDbDesign { "peak3500at48k", makePeak (48000.0, 3500.0, 0.9, 0.0) },
                       ZeroDbDesign { "peak354at44k", makePeak (44100.0, 354.0, 1.41, 0.0) },
                       ZeroDbDesign { "peak7071at96k", makePeak (96000.0, 7071.0, 0.9, 0.0) },
                       ZeroDbDesign { "lowShelf250at48k", makeLowShelf (termsOf (48000.0, 250.0, shelfAlpha), 0.0) },
                       ZeroDbDesign { "lowShelf200at22k", makeLowShelf (termsOf (22050.0, 200.0, shelfAlpha), 0.0) },
                       ZeroDbDesign { "highShelf4000at48k", makeHighShelf (termsOf (48000.0, 4000.0, shelfAlpha), 0.0) },
                       ZeroDbDesign { "highShelf7000at96k", makeHighShelf (termsOf (96000.0, 7000.0, shelfAlpha), 0.0) }),
    designName);

// This covers 4 rates × 5 gains, including cuts, 0 dB and boosts. sameCoeffs decides how close
// counts as equal.
TEST (Biquad, DesignersFollowTheCookbookFormulas)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
        for (const double gain : { -10.0, -4.0, 0.0, 2.5, 5.0 })
        {
            EXPECT_TRUE (sameCoeffs (makePeak (rate, 3500.0, 0.9, gain), reference::peak (rate, 3500.0, 0.9, gain)));
            EXPECT_TRUE (sameCoeffs (makeLowShelf (termsOf (rate, 200.0, shelfAlpha), gain), reference::lowShelf (rate, 200.0, gain)));
            EXPECT_TRUE (sameCoeffs (makeHighShelf (termsOf (rate, 7000.0, shelfAlpha), gain), reference::highShelf (rate, 7000.0, gain)));
        }
}

struct FlushCase
{
    double coefficient;   // the state a unit input leaves behind
    // The exact value the state must hold after processing: the coefficient itself, or 0 once it
    // is flushed.
    double expectedState;
};

void PrintTo (const FlushCase& c, std::ostream* out) { *out << "coefficient " << c.coefficient << ", expectedState " << c.expectedState; }

class StateFlush : public ::testing::TestWithParam<FlushCase>
{
};

TEST_P (StateFlush, OnlyMagnitudesBelowTheLimitBecomeZero)
{
    // In the cases below, magnitudes of 1e-15 and above are kept exactly. nextafter(1e-15, 0),
    // -0.5e-15 and denorm_min become 0, so the limit is a magnitude of 1e-15 with that value
    // itself kept.
    const auto [coefficient, expected] = GetParam();

    // With b0 = 0 a unit input writes b1 into z1 and b2 into z2 and nothing else.
    Biquad first;
    first.coeffs = { 0.0, coefficient, 0.0, 0.0, 0.0 };
    // The first section writes channel 1 and the second writes channel 0, so the flush is checked
    // on both z1 and z2 and on both channels.
    first.process (1.0f, 1);
    EXPECT_EQ (first.z1[1], expected);

    Biquad second;
    second.coeffs = { 0.0, 0.0, coefficient, 0.0, 0.0 };
    second.process (1.0f, 0);
    EXPECT_EQ (second.z2[0], expected);
}

INSTANTIATE_TEST_SUITE_P (
    Limits, StateFlush,
    ::testing::Values (FlushCase { 1e-15, 1e-15 }, FlushCase { -1e-15, -1e-15 },
                       FlushCase { std::nextafter (1e-15, 0.0), 0.0 }, FlushCase { -0.5e-15, 0.0 },
                       FlushCase { std::numeric_limits<double>::denorm_min(), 0.0 }, FlushCase { 2e-15, 2e-15 }));

// After one impulse and 48000 zero samples, the decaying state must end at exactly zero, not at a
// lingering denormal.
TEST (Biquad, DecayingStateEndsAtExactlyZero)
{
    Biquad section;
    section.coeffs = reference::lowPass (48000.0, 1500.0, 1.4142);
    section.process (1.0f, 0);
    for (int i = 0; i < 48000; ++i)
        section.process (0.0f, 0);

    EXPECT_EQ (section.z1[0], 0.0);
    EXPECT_EQ (section.z2[0], 0.0);
}

// Assigning new coefficients leaves z1 and z2 untouched. The next sample then combines the new
// design with the old state.
TEST (Biquad, RedesignKeepsStateAndActsFromTheNextSample)
{
    Biquad section;
    section.coeffs = reference::lowPass (48000.0, 1500.0, 1.4142);
    for (const float x : { 0.5f, -0.25f, 0.75f })
        section.process (x, 0);
    const double z1 = section.z1[0];
    const double z2 = section.z2[0];

    section.coeffs = reference::peak (48000.0, 354.0, 1.41, -4.0);
    EXPECT_EQ (section.z1[0], z1);
    EXPECT_EQ (section.z2[0], z2);

    // Seeds a reference section with the channel 0 state just captured and zero for channel 1, so
    // its next output is the expected one.
    reference::Section expected { reference::peak (48000.0, 354.0, 1.41, -4.0), { z1, 0.0 }, { z2, 0.0 } };
    EXPECT_EQ (section.process (0.3f, 0), expected.process (0.3f, 0));
}

// Channel 1 gets half-scale input. Exact agreement with two independent reference sections shows
// the channels share no state.
TEST (Biquad, ChannelsKeepSeparateStates)
{
    Biquad section;
    section.coeffs = reference::lowPass (48000.0, 250.0, 1.4142);
    reference::Section left { section.coeffs };
    reference::Section right { section.coeffs };
    for (const float x : testNoise (512))
    {
        ASSERT_EQ (section.process (x, 0), left.process (x, 0));
        ASSERT_EQ (section.process (0.5f * x, 1), right.process (0.5f * x, 1));
    }
}

TEST (Biquad, ClearStateKeepsTheDesign)
{
    Biquad section;
    section.coeffs = reference::highPass (48000.0, 80.0, 1.414);
    section.process (0.9f, 0);
    section.process (-0.9f, 1);
    section.clearState();

    EXPECT_EQ (section.z1[0], 0.0);
    EXPECT_EQ (section.z1[1], 0.0);
    EXPECT_EQ (section.z2[0], 0.0);
    EXPECT_EQ (section.z2[1], 0.0);
    EXPECT_TRUE (sameCoeffs (section.coeffs, reference::highPass (48000.0, 80.0, 1.414)));
}

// k = tan(π·20/48000) ≈ 0.001309, giving b0 ≈ 0.99869 and a1 ≈ -0.99739. Since b1 = -b0 the gain
// at DC is zero, so a unit step first gives b0 and then decays to within 1e-9 of 0 over 48000
// samples.
TEST (Biquad, FirstOrderDcBlockerAt48kHzRemovesAConstant)
{
    const double k = std::tan (reference::pi * 20.0 / 48000.0);
    const auto c = makeFirstOrderHighPass (48000.0, 20.0);
    EXPECT_DOUBLE_EQ (c.b0, 1.0 / (1.0 + k));
    EXPECT_EQ (c.b1, -c.b0);
    EXPECT_EQ (c.b2, 0.0);
    EXPECT_DOUBLE_EQ (c.a1, (k - 1.0) / (1.0 + k));
    EXPECT_EQ (c.a2, 0.0);
    EXPECT_TRUE (sameCoeffs (c, reference::firstOrderHighPass (48000.0, 20.0)));

    Biquad section;
    section.coeffs = c;
    EXPECT_FLOAT_EQ (section.process (1.0f, 0), static_cast<float> (c.b0));
    float y = 1.0f;
    for (int i = 0; i < 48000; ++i)
        y = section.process (1.0f, 0);
    EXPECT_NEAR (y, 0.0f, 1e-9f);
}
} // namespace
