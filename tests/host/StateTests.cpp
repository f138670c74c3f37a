// The state a host saves with its project and hands back when it reopens it.
#include "tests/host/HostedTarwen.h"

#include <map>
#include <vector>

namespace host
{
namespace
{
using namespace hosted;

juce::AudioBuffer<float> testSignal()
{
    // Stereo noise of 24000 samples, half a second at 48 kHz, at amplitude 0.5 with a fixed seed,
    // so every call gives the same buffer.
    return whiteNoise (2, 24000, 0.5f, 31);
}

TEST_F (HostedTarwen, SavedAmountsComeBackInANewInstance)
{
    setAmounts (75, 10);
    const auto state = savedState (*plugin);

    auto restored = createTarwen();
    ASSERT_NE (restored, nullptr);
    // restoreState receives the bytes savedState returned, as a host does when it reopens a
    // project in a new instance.
    restoreState (*restored, state);

    EXPECT_FLOAT_EQ (findParameter (*restored, "WARMTH")->getValue(), 0.75f);
    EXPECT_FLOAT_EQ (findParameter (*restored, "PRESENCE")->getValue(), 0.10f);

    // The processor itself took them, not only the host's view of the parameters.
    const auto signal = testSignal();
    const auto restoredOutput = render (*restored, signal);
    // The restored instance must sound bit for bit like the one that saved the state.
    EXPECT_EQ (countDifferences (restoredOutput, render (*plugin, signal)), 0);

    auto untouched = createTarwen();
    ASSERT_NE (untouched, nullptr);
    // A fresh instance at the default amounts of 40 must sound different, which proves the
    // comparison above can fail.
    EXPECT_GT (countDifferences (restoredOutput, render (*untouched, signal)), 0);
}

// The amounts as the plug-in wrote them into the state that the host saves.
std::map<juce::String, double> savedAmounts (juce::AudioPluginInstance& instance)
{
    std::map<juce::String, double> amounts;
    // The component part of the saved host state is decoded as JUCE binary XML; anything that does
    // not decode to a TARWEN tree gives an empty map, which then fails any equality check.
    const auto component = componentState (savedState (instance));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), static_cast<int> (component.getSize()));
    if (xml == nullptr || ! xml->hasTagName ("TARWEN"))
        return amounts;

    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        amounts[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    return amounts;
}

TEST_F (HostedTarwen, ComponentStateHoldsTheParameterTree)
{
    setAmounts (75, 10);
    // The tree stores lower-case ids and whole amounts (75 and 10), not normalised values.
    const std::map<juce::String, double> expected { { "presence", 10.0 }, { "warmth", 75.0 } };
    EXPECT_EQ (savedAmounts (*plugin), expected);
}

TEST_F (HostedTarwen, AmountsBetweenWholeNumbersAreTakenRounded)
{
    // 0.755 is 75.5 on the amount scale and is stored as 76; 0.104 is 10.4 and is stored as 10.
    warmth().setValueNotifyingHost (0.755f);
    presence().setValueNotifyingHost (0.104f);
    const std::map<juce::String, double> expected { { "presence", 10.0 }, { "warmth", 76.0 } };
    EXPECT_EQ (savedAmounts (*plugin), expected);
}

struct GarbageCase
{
    const char* name;
    juce::MemoryBlock chunk;
};

std::vector<GarbageCase> garbageCases()
{
    const auto random = whiteNoise (1, 64, 1.0f, 3);
    // The 64 noise samples are taken as raw bytes: 64 floats give 256 bytes.
    const juce::MemoryBlock noiseBytes (random.getReadPointer (0), 64 * sizeof (float));

    const juce::String zeroWarmth ("<TARWEN><PARAM id=\"warmth\" value=\"0\"/></TARWEN>");
    // Only the first 8 bytes of an otherwise valid chunk are kept, giving a chunk that stops
    // before its XML text.
    const auto headerOnly = juce::MemoryBlock (processorChunk (zeroWarmth).getData(), 8);

    return {
        { "bytes that are no chunk at all, straight to the host", noiseBytes },
        { "random bytes as the component state", hostChunkWithComponentState (noiseBytes) },
        { "an empty component state", hostChunkWithComponentState ({}) },
        { "a header without text", hostChunkWithComponentState (headerOnly) },
        { "a chunk with another magic", hostChunkWithComponentState (processorChunk (zeroWarmth, 0x21324357)) },
        { "XML cut off inside an attribute", hostChunkWithComponentState (processorChunk ("<TARWEN><PARAM id=\"warmth\" value=\"0")) },
        { "another plug-in's tree", hostChunkWithComponentState (processorChunk ("<OTHER><PARAM id=\"warmth\" value=\"0\"/></OTHER>")) },
    };
}

// The counterpart of the garbage cases: the same hand-made chunk, intact, is taken.
TEST_F (HostedTarwen, AnIntactHandMadeChunkIsTaken)
{
    restoreState (*plugin, hostChunkWithComponentState (processorChunk ("<TARWEN><PARAM id=\"warmth\" value=\"0\"/></TARWEN>")));
    // Warmth comes from the chunk, while presence, which the chunk does not name, keeps its
    // default of 0.4.
    EXPECT_EQ (warmth().getValue(), 0.0f);
    EXPECT_FLOAT_EQ (presence().getValue(), 0.4f);
}

TEST_F (HostedTarwen, AGarbageChunkChangesNothing)
{
    setAmounts (75, 10);
    const auto signal = testSignal();
    // The reference output comes from the fixture's instance at the same amounts that each new
    // instance receives below.
    const auto expected = render (*plugin, signal);

    for (const auto& garbage : garbageCases())
    {
        SCOPED_TRACE (garbage.name);
        // Every garbage case gets a new instance, so one case's effects cannot leak into the next.
        auto instance = createTarwen();
        ASSERT_NE (instance, nullptr);
        auto* instanceWarmth = findParameter (*instance, "WARMTH");
        auto* instancePresence = findParameter (*instance, "PRESENCE");
        setAmount (*instanceWarmth, 75);
        setAmount (*instancePresence, 10);

        // After each restore, both parameters and the rendered sound must match the amounts set
        // before it.
        restoreState (*instance, garbage.chunk);

        EXPECT_FLOAT_EQ (instanceWarmth->getValue(), 0.75f);
        EXPECT_FLOAT_EQ (instancePresence->getValue(), 0.10f);
        EXPECT_EQ (countDifferences (render (*instance, signal), expected), 0);
    }
}
} // namespace
} // namespace host
