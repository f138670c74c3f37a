// What a host learns about the plug-in before it plays a sample: the factory's
// description, the parameters, the bus layouts and the reported properties.
#include "tests/host/HostedTarwen.h"

namespace host
{
namespace
{
using Set = juce::AudioChannelSet;

TEST (HostScan, DescribesAnEffectNamedTarwenByHalvane)
{
    // Uses the description cached by the scan; this test has no fixture and creates no instance.
    const auto& description = tarwenDescription();
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.name, "TARWEN");
    EXPECT_EQ (description.manufacturerName, "Halvane");
    EXPECT_EQ (description.version, "1.2.0");
    // The category is checked by substring, since a host's category string can carry more than one
    // entry.
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (HostedTarwen, ReportsAnEffectWithoutMidiOrLatency)
{
    EXPECT_EQ (plugin->getName(), "TARWEN");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());

    // Latency, tail and channel totals are read once the instance is prepared, as a host reads
    // them after activation; the release afterwards returns it to the unprepared state.
    plugin->prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    plugin->releaseResources();
}

TEST_F (HostedTarwen, ListsWarmthPresenceAndTheWrappersBypass)
{
    const auto& parameters = plugin->getParameters();
    // Exactly three parameters: the two amounts, then the bypass, which must be the same object
    // the instance reports as its bypass parameter.
    ASSERT_EQ (parameters.size(), 3);
    EXPECT_EQ (parameters[0]->getName (64), "WARMTH");
    EXPECT_EQ (parameters[1]->getName (64), "PRESENCE");
    EXPECT_EQ (parameters[2]->getName (64), "Bypass");
    EXPECT_EQ (plugin->getBypassParameter(), parameters[2]);
}

TEST_F (HostedTarwen, AmountsAreWholeNumbersFrom0To100DefaultingTo40)
{
    for (auto* parameter : { &warmth(), &presence() })
    {
        SCOPED_TRACE (parameter->getName (64).toStdString());
        // 0.4 normalised is the amount 40 on the 0..100 scale that setAmount uses.
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), 0.4f);
        EXPECT_FLOAT_EQ (parameter->getValue(), 0.4f);
        EXPECT_TRUE (parameter->isAutomatable());

        for (int amount : { 0, 1, 40, 75, 99, 100 })
        {
            const float normalised = static_cast<float> (amount) / 100.0f;
            // Text and value must round-trip both ways: normalised 0.75 prints as "75", and "75"
            // parses back to 0.75 within 1e-6.
            EXPECT_EQ (parameter->getText (normalised, 64), juce::String (amount));
            EXPECT_NEAR (parameter->getValueForText (juce::String (amount)), normalised, 1e-6f) << amount;
        }

        // Typed values outside the range land on its ends.
        EXPECT_NEAR (parameter->getValueForText ("150"), 1.0f, 1e-6f);
        // "150" and "-5" clamp to 1.0 and 0.0, the normalised ends of the range.
        EXPECT_NEAR (parameter->getValueForText ("-5"), 0.0f, 1e-6f);
    }
}

TEST_F (HostedTarwen, AcceptsMonoAndStereoWithTheSameSetInAndOut)
{
    for (const auto& layoutCase : hosted::offeredLayouts())
    {
        // checkBusesLayoutSupported only asks whether a layout is accepted; each case from
        // offeredLayouts carries the answer expected and a name for the failure message.
        EXPECT_EQ (plugin->checkBusesLayoutSupported (busesLayout (layoutCase.input, layoutCase.output)),
                   layoutCase.accepted)
            << layoutCase.name;
    }

    // Asking changes nothing: the plug-in is still stereo.
    EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), Set::stereo());
    // Both buses must still be stereo, showing that the queries above changed no layout.
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), Set::stereo());
}

TEST_F (HostedTarwen, SwitchesToMonoAndBackOnAHostsRequest)
{
    ASSERT_TRUE (plugin->setBusesLayout (busesLayout (Set::mono(), Set::mono())));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 1);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 1);

    // A mono input with a stereo output is refused, and the refusal must leave the mono layout in
    // place, so the output stays at 1 channel.
    EXPECT_FALSE (plugin->setBusesLayout (busesLayout (Set::mono(), Set::stereo())));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 1);

    // render expects the signal's channel count to equal the wider bus, here 1. The 4096 samples
    // run as 8 blocks of 512, and a peak above 0.1 shows the mono path passes audio instead of
    // muting it.
    const auto output = render (*plugin, whiteNoise (1, 4096, 0.5f, 7));
    EXPECT_EQ (output.getNumChannels(), 1);
    EXPECT_TRUE (allFinite (output));
    EXPECT_GT (peakMagnitude (output), 0.1f);

    // Switching back must succeed, so the mono state set above does not stick.
    ASSERT_TRUE (plugin->setBusesLayout (busesLayout (Set::stereo(), Set::stereo())));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}
} // namespace
} // namespace host

