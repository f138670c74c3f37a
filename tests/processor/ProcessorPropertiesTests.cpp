/*
 * Tests what a new processor reports to a host: its name, its two integer parameters and their
 * defaults, and the raw value pointers tied to them. It also checks fixed properties such as MIDI,
 * programs and buses, the bus layouts the processor accepts, and the factory entry point. Each
 * test makes its own processor and reads values straight back, so no state carries from one test
 * to another.
 */
#include "processor/TarwenProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

TEST (TarwenProcessorIdentity, NameParametersAndPublishedValuesOfANewInstance)
{
    TarwenProcessor processor;

    EXPECT_EQ (processor.getName(), "TARWEN");

    const auto& parameters = processor.getParameters();
    // Exactly two parameters, in this order. Each is an integer from 0 to 100 with a default of 40
    // and version hint 1.
    ASSERT_EQ (parameters.size(), 2);
    const std::pair<const char*, const char*> expected[] = { { "warmth", "WARMTH" }, { "presence", "PRESENCE" } };
    for (int i = 0; i < 2; ++i)
    {
        auto* parameter = dynamic_cast<juce::AudioParameterInt*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), expected[i].first);
        // getName with a 100-character limit returns the full upper-case name.
        EXPECT_EQ (parameter->getName (100), expected[i].second);
        EXPECT_EQ (parameter->getRange().getStart(), 0);
        EXPECT_EQ (parameter->getRange().getEnd(), 100);
        EXPECT_EQ (parameter->get(), 40);
        EXPECT_EQ (parameter->getVersionHint(), 1);
    }

    // The raw pointers must be bound at construction and hold the same defaults as floats.
    ASSERT_NE (processor.warmthParam, nullptr);
    ASSERT_NE (processor.presenceParam, nullptr);
    EXPECT_EQ (processor.warmthParam->load(), 40.0f);
    EXPECT_EQ (processor.presenceParam->load(), 40.0f);

    EXPECT_EQ (processor.deEssReductionDb.load(), 0.0f);
    EXPECT_EQ (processor.noiseReductionDb.load(), 0.0f);
    EXPECT_EQ (processor.controlReductionDb.load(), 0.0f);
    // Published meters start at zero reduction and at the -120 dB level floor.
    EXPECT_EQ (processor.outputLevelDb.load(), -120.0f);
}

TEST (TarwenProcessorIdentity, RawPointersFollowTheParameters)
{
    TarwenProcessor processor;
    auto* warmth = processor.apvts.getParameter ("warmth");
    // Setting through the parameter updates the raw pointer at once, with no processing needed.
    warmth->setValueNotifyingHost (warmth->convertTo0to1 (73.0f));
    EXPECT_EQ (processor.warmthParam->load(), 73.0f);
}

TEST (TarwenProcessorIdentity, ReportedProperties)
{
    TarwenProcessor processor;
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);

    // There is only one program. Asking for index 3 leaves the current program at 0, every name is
    // empty, and renaming has no effect.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    for (int index : { -1, 0, 1, 7 })
        EXPECT_TRUE (processor.getProgramName (index).isEmpty());
    processor.changeProgramName (0, "Loud");
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());

    // The default layout is stereo in and out, with buses named Input and Output.
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

// One layout scenario: a name used as the test suffix, the input and output sets, and whether the
// processor must accept them.
struct LayoutCase
{
    const char* name;
    Set input;
    Set output;
    bool accepted;
};

class BusLayoutRule : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (BusLayoutRule, AcceptsOnlyMatchingMonoOrStereo)
{
    const auto& c = GetParam();
    TarwenProcessor processor;

    // Builds a layout with one input bus and one output bus.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.input);
    layout.outputBuses.add (c.output);
    EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted);
}

// Only mono to mono and stereo to stereo pass. Mismatched channel counts, disabled buses and
// layouts of three or more channels are refused.
INSTANTIATE_TEST_SUITE_P (Layouts,
                          BusLayoutRule,
                          ::testing::Values (LayoutCase { "MonoToMono", Set::mono(), Set::mono(), true },
                                             LayoutCase { "StereoToStereo", Set::stereo(), Set::stereo(), true },
                                             LayoutCase { "MonoToStereo", Set::mono(), Set::stereo(), false },
                                             LayoutCase { "StereoToMono", Set::stereo(), Set::mono(), false },
                                             LayoutCase { "DisabledInputToStereo", Set::disabled(), Set::stereo(), false },
                                             LayoutCase { "ThreeChannels", Set::createLCR(), Set::createLCR(), false },
                                             LayoutCase { "Quadraphonic", Set::quadraphonic(), Set::quadraphonic(), false },
                                             LayoutCase { "FivePointOne", Set::create5point1(), Set::create5point1(), false },
                                             LayoutCase { "BothDisabled", Set::disabled(), Set::disabled(), false }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (TarwenProcessorEntry, CreatePluginFilterMakesANewProcessor)
{
    // The factory returns a new processor that the unique_ptr owns and frees at the end of the
    // test.
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (dynamic_cast<TarwenProcessor*> (processor.get()), nullptr);
    EXPECT_EQ (processor->getName(), "TARWEN");
}
} // namespace
