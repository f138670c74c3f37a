/*
 * Checks that a saved state restores on a new instance, and that malformed host chunks leave an
 * instance unchanged. A reference instance set to 75 and 10 renders the test signal. Each invalid
 * chunk then goes to a fresh instance with the same amounts. That instance's amounts must still
 * read the same, and its rendered output must match the reference bit for bit.
 */
#include "HostChecks.h"

#include <cstring>
#include <vector>

namespace windowshost
{
namespace
{
using namespace hosted;

juce::MemoryBlock randomBytes (int size)
{
    // The fixed seed makes every call return the same bytes, so both 300-byte cases carry
    // identical data.
    juce::Random random (99);
    juce::MemoryBlock bytes (static_cast<std::size_t> (size));
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char> (random.nextInt (256));
    return bytes;
}

juce::AudioBuffer<float> testSignal()
{
    // The reference and every instance render a buffer from this same call, so their outputs can
    // be compared sample by sample.
    return whiteNoise (2, 24000, 0.5f, 31);
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * static_cast<std::size_t> (a.getNumSamples())) != 0)
            return false;
    return true;
}

struct InvalidState
{
    const char* name;
    juce::MemoryBlock chunk;
};

const char* const zeroWarmth = "<TARWEN><PARAM id=\"warmth\" value=\"0\"/></TARWEN>";

std::vector<InvalidState> invalidStates (const juce::MemoryBlock& validComponentState)
{
    const juce::MemoryBlock headerOnly (processorChunk (zeroWarmth).getData(), 8);
    // Half of a real saved component state, rounded down when the size is odd.
    const juce::MemoryBlock truncated (validComponentState.getData(), validComponentState.getSize() / 2);

    return {
        { "random bytes straight to the host", randomBytes (300) },
        { "random bytes as the component state", hostChunkWithComponentState (randomBytes (300)) },
        { "an empty component state", hostChunkWithComponentState ({}) },
        { "a header without text", hostChunkWithComponentState (headerOnly) },
        { "a chunk with another magic", hostChunkWithComponentState (processorChunk (zeroWarmth, 0x21324357)) },
        { "a saved state cut in half", hostChunkWithComponentState (truncated) },
        { "XML cut off inside an attribute", hostChunkWithComponentState (processorChunk ("<TARWEN><PARAM id=\"warmth\" value=\"0")) },
        { "another plug-in's tree", hostChunkWithComponentState (processorChunk ("<OTHER><PARAM id=\"warmth\" value=\"0\"/></OTHER>")) },
    };
}
} // namespace

void checkStateRestore (Checks& checks, juce::AudioPluginInstance& saved, juce::AudioPluginInstance& restored)
{
    exchange::setAmounts (saved, { 73, 5 });
    restoreState (restored, savedState (saved));
    checks.expectEqual (exchange::amountsText (restored), "73, 5", "warmth and presence after restoring a saved state");
}

void checkInvalidStates (Checks& checks, const CreateInstance& createInstance)
{
    const exchange::Amounts amounts { 75, 10 };
    auto reference = createInstance();
    if (reference == nullptr)
        return checks.expect (false, "an instance for the invalid states");
    exchange::setAmounts (*reference, amounts);
    auto expected = testSignal();
    exchange::render (*reference, expected);

    // The same hand-made chunk, intact, is taken: the cases below fail only by what they break.
    auto intact = createInstance();
    if (intact != nullptr)
    {
        // Runs before the broken cases, so a rejection below cannot be blamed on the hand-made
        // format itself.
        restoreState (*intact, hostChunkWithComponentState (processorChunk (zeroWarmth)));
        // The result must differ from 75, 10; otherwise accepting a broken chunk could not be told
        // apart from rejecting it.
        checks.expectEqual (exchange::amountsText (*intact), "0, 40", "amounts after an intact hand-made chunk");
    }

    // The invalid chunks are built from the reference's own saved component state, so the
    // truncated case cuts a real state.
    for (const auto& invalid : invalidStates (componentState (savedState (*reference))))
    {
        auto instance = createInstance();
        if (instance == nullptr)
            return checks.expect (false, juce::String ("an instance for ") + invalid.name);
        // The amounts are set before restoring, so a rejected chunk must leave exactly these
        // values.
        exchange::setAmounts (*instance, amounts);
        restoreState (*instance, invalid.chunk);

        checks.expectEqual (exchange::amountsText (*instance), "75, 10", juce::String ("amounts after ") + invalid.name);
        auto output = testSignal();
        exchange::render (*instance, output);
        checks.expect (sameSamples (output, expected), juce::String ("the sound is unchanged after ") + invalid.name);
    }
}
} // namespace windowshost
