// TARWEN on an Ardour track, rendered headless through Ardour's own VST3
// hosting, against the processor linked into this program and driven the way
// Ardour drives the module (ReferenceRender.h). Any difference is a fault in
// one of the two paths from the processor to the host: the framework's VST3
// wrapper, the bundle, or how the host's parameter values reach the engine.
#include "tests/ardour/ArdourSessionTest.h"

namespace ardour
{
namespace
{
struct Setting
{
    const char* name;
    Amounts amounts;
};

void PrintTo (const Setting& setting, std::ostream* out)
{
    *out << setting.name;
}

class ArdourRender : public ArdourSessionTest, public ::testing::WithParamInterface<Setting>
{
};

TEST_P (ArdourRender, EqualsTheLinkedProcessorBitForBit)
{
    const auto amounts = GetParam().amounts;
    const auto rendered = render (amounts, Afterwards::close);
    ASSERT_EQ (reportedAmounts (rendered.run), amounts) << rendered.run.output;

    const auto cycle = hostCycle (rendered.run);
    ASSERT_GT (cycle.blockSize, 0) << rendered.run.output;
    const auto reference = renderLikeArdour (voice, amounts.warmth, amounts.presence, cycle);

    // The plug-in acts on the voice, so agreeing on it means something.
    juce::AudioBuffer<float> dry (reference.getNumChannels(), voice.getNumSamples());
    for (int ch = 0; ch < dry.getNumChannels(); ++ch)
        dry.copyFrom (ch, 0, voice, 0, 0, voice.getNumSamples());
    ASSERT_FALSE (describeDifferences (reference, dry).isEmpty());

    const auto differences = describeDifferences (rendered.audio, reference);
    EXPECT_TRUE (differences.isEmpty()) << differences;
}

INSTANTIATE_TEST_SUITE_P (Settings, ArdourRender,
                          ::testing::Values (Setting { "Product", { 40, 40 } }, Setting { "Full", { 100, 100 } }),
                          [] (const auto& test) { return std::string (test.param.name); });
} // namespace
} // namespace ardour
