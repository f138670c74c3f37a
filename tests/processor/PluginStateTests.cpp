/*
 * Tests how the processor saves and restores its two integer parameters as a binary chunk: a
 * 32-bit magic, a 32-bit text length, the UTF-8 XML text and a zero byte. Helpers build such
 * chunks by hand with any magic or length field, read the text back out of a saved chunk, and set
 * parameters through the host-facing 0-to-1 value. Save tests check the exact bytes and that
 * saving is repeatable. Restore tests feed good, out-of-range and damaged chunks and check which
 * values change. Each test makes its own processor, so no state carries from one test to another.
 */
#include "processor/TarwenProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Expected first header field of every chunk. It is written little-endian, so its lowest byte 0x56
// comes first, as the byte-for-byte test checks.
constexpr juce::uint32 magic = 0x21324356;

int parameterValue (TarwenProcessor& processor, const char* id)
{
    // The id must name an AudioParameterInt, because the cast result is used directly.
    return dynamic_cast<juce::AudioParameterInt*> (processor.apvts.getParameter (id))->get();
}

void setParameter (TarwenProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    // Converts a plain value such as 75 into the 0-to-1 range before setting it, so the change
    // reaches the parameter the way a host edit would.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// magic, text length, text, zero byte: the framework's binary XML chunk.
juce::MemoryBlock chunkWithText (const juce::String& text, juce::uint32 lengthField, juce::uint32 magicField = magic)
{
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (magicField));
    // The length field is written as given rather than measured, so tests can put a zero, huge or
    // too-large length in front of valid text.
    out.writeInt (static_cast<int> (lengthField));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The zero byte follows the text and is not counted in the length field, so a chunk is 9 bytes
    // longer than its text.
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock chunkWithText (const juce::String& text)
{
    // Overload with the normal magic and a length field that matches the text exactly.
    return chunkWithText (text, static_cast<juce::uint32> (text.getNumBytesAsUTF8()));
}

juce::MemoryBlock saved (TarwenProcessor& processor)
{
    juce::MemoryBlock block;
    // Captures what a host would store for the processor's current state.
    processor.getStateInformation (block);
    return block;
}

juce::String textOf (const juce::MemoryBlock& chunk)
{
    // Skips the 8 header bytes and drops the trailing zero. For example, a 100-byte chunk yields
    // its 91 text bytes.
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, static_cast<int> (chunk.getSize()) - 9);
}

TEST (PluginStateSave, NewInstanceChunkByteForByte)
{
    TarwenProcessor processor;
    const auto chunk = saved (processor);
    const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());

    // The chunk must hold at least the header plus the zero byte, so the indexing below stays in
    // bounds.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The length field counts only the text: the total size minus 8 header bytes and 1 zero byte.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);
    // A new instance saves both parameters at their default 40, presence before warmth, with
    // values written as decimals and a space after the declaration.
    EXPECT_EQ (textOf (chunk),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
               "<TARWEN><PARAM id=\"presence\" value=\"40.0\"/><PARAM id=\"warmth\" value=\"40.0\"/></TARWEN>");
}

TEST (PluginStateSave, SavingTwiceGivesTheSameChunkAndChangesAreSaved)
{
    TarwenProcessor processor;
    // Two saves of an unchanged processor must match byte for byte.
    EXPECT_EQ (saved (processor), saved (processor));

    setParameter (processor, "warmth", 75.0f);
    EXPECT_TRUE (textOf (saved (processor)).contains ("<PARAM id=\"warmth\" value=\"75.0\"/>"));
}

TEST (PluginStateRestore, RoundTripIntoANewInstanceLeavesTheEngineAlone)
{
    TarwenProcessor source;
    setParameter (source, "warmth", 75.0f);
    setParameter (source, "presence", 10.0f);
    const auto chunk = saved (source);

    TarwenProcessor target;
    // Preparing first means the engine exists before the restore, so the test can see whether
    // restoring touches it.
    target.prepareToPlay (48000.0, 512);
    target.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));

    EXPECT_EQ (parameterValue (target, "warmth"), 75);
    EXPECT_EQ (parameterValue (target, "presence"), 10);
    EXPECT_EQ (target.warmthParam->load(), 75.0f);
    // The engine's warmth target stays at 0.4, which is the default 40 of 100, and the output
    // level stays at its -120 floor. Restoring updates only the parameters and runs no processing.
    EXPECT_EQ (target.engine.warmth.target, 0.4f);
    EXPECT_EQ (target.outputLevelDb.load(), -120.0f);
}

// One restore scenario: a name used as the test suffix, the XML text, and the warmth and presence
// values expected afterwards.
struct RestoreCase
{
    const char* name;
    const char* xml;
    int warmth;
    int presence;
};

class PluginStateRestoreValues : public ::testing::TestWithParam<RestoreCase>
{
};

// Every case starts from warmth 20 and presence 30, so "unchanged" is visible.
TEST_P (PluginStateRestoreValues, RestoresClampedRoundedValues)
{
    const auto& c = GetParam();
    TarwenProcessor processor;
    setParameter (processor, "warmth", 20.0f);
    setParameter (processor, "presence", 30.0f);

    // Wraps the XML in a valid header with a correct length, so only the text differs between
    // cases.
    const auto chunk = chunkWithText (juce::String::fromUTF8 (c.xml));
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));

    EXPECT_EQ (parameterValue (processor, "warmth"), c.warmth);
    EXPECT_EQ (parameterValue (processor, "presence"), c.presence);
}

// Values are clamped to 0..100, so 150 gives 100 and -5 gives 0, and fractions are rounded, so
// 55.6 gives 56. A PARAM without a value resets to the default 40, and a parameter that is not
// mentioned keeps its value. The root tag matches in any letter case, but a wrong root, non-XML
// text or unclosed XML changes nothing. Entity references and a leading declaration are accepted.
INSTANTIATE_TEST_SUITE_P (
    Chunks,
    PluginStateRestoreValues,
    ::testing::Values (
        RestoreCase { "Plain", R"(<TARWEN><PARAM id="warmth" value="75"/><PARAM id="presence" value="10"/></TARWEN>)", 75, 10 },
        RestoreCase { "AboveRange", R"(<TARWEN><PARAM id="warmth" value="150"/><PARAM id="presence" value="10"/></TARWEN>)", 100, 10 },
        RestoreCase { "BelowRange", R"(<TARWEN><PARAM id="warmth" value="-5"/><PARAM id="presence" value="10"/></TARWEN>)", 0, 10 },
        RestoreCase { "Fraction", R"(<TARWEN><PARAM id="warmth" value="55.6"/><PARAM id="presence" value="10"/></TARWEN>)", 56, 10 },
        RestoreCase { "MissingValue", R"(<TARWEN><PARAM id="warmth"/><PARAM id="presence" value="10"/></TARWEN>)", 40, 10 },
        RestoreCase { "OnlyWarmth", R"(<TARWEN><PARAM id="warmth" value="66"/></TARWEN>)", 66, 30 },
        RestoreCase { "RootInOtherCase", R"(<tarwen><PARAM id="warmth" value="61"/><PARAM id="presence" value="62"/></tarwen>)", 61, 62 },
        RestoreCase { "OtherRoot", R"(<OTHER><PARAM id="warmth" value="61"/><PARAM id="presence" value="62"/></OTHER>)", 20, 30 },
        RestoreCase { "NotXml", "warmth=61", 20, 30 },
        RestoreCase { "UnclosedXml", R"(<TARWEN><PARAM id="warmth" value="61"/>)", 20, 30 },
        RestoreCase { "WholeReferences", R"(<TARWEN note="a &amp; b &#65; &#x42;"><PARAM id="warmth" value="64"/></TARWEN>)", 64, 30 },
        RestoreCase { "WithDeclaration", R"(<?xml version="1.0" encoding="UTF-8"?> <TARWEN><PARAM id="presence" value="5"/></TARWEN>)", 20, 5 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Fixture for chunks that must be rejected. Both parameters are first moved off their default to
// 20 and 30, so any write shows.
class PluginStateInvalidChunks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setParameter (processor, "warmth", 20.0f);
        setParameter (processor, "presence", 30.0f);
    }

    // The size passed in may be smaller than the block, which simulates a host handing over a
    // truncated chunk.
    void expectUnchanged (const juce::MemoryBlock& chunk, int size)
    {
        processor.setStateInformation (chunk.getData(), size);
        EXPECT_EQ (parameterValue (processor, "warmth"), 20) << "size " << size;
        EXPECT_EQ (parameterValue (processor, "presence"), 30) << "size " << size;
    }

    TarwenProcessor processor;
    const juce::String text { R"(<TARWEN><PARAM id="warmth" value="90"/></TARWEN>)" };
};

TEST_F (PluginStateInvalidChunks, ShortChunksAreIgnored)
{
    const auto chunk = chunkWithText (text);
    // Sizes 0 through 8 cover everything up to a bare header, which holds no text at all.
    for (int size = 0; size <= 8; ++size)
        expectUnchanged (chunk, size);
    // A null pointer with size zero must also be ignored.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (parameterValue (processor, "warmth"), 20);
}

TEST_F (PluginStateInvalidChunks, WrongMagicOrLengthIsIgnored)
{
    const auto length = static_cast<juce::uint32> (text.getNumBytesAsUTF8());
    // Rejected cases: a magic one higher than expected, a zero length, and two lengths with the
    // top bit set.
    for (const auto& chunk : { chunkWithText (text, length, 0x21324357),
                               chunkWithText (text, 0),
                               chunkWithText (text, 0x80000000u),
                               chunkWithText (text, 0xffffffffu) })
        expectUnchanged (chunk, static_cast<int> (chunk.getSize()));
}

TEST_F (PluginStateInvalidChunks, LengthPastTheEndStopsAtTheChunkEnd)
{
    // A length of 100000 runs past the chunk. The text is still read up to the chunk's end, so
    // warmth becomes 90.
    const auto chunk = chunkWithText (text, 100000);
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    EXPECT_EQ (parameterValue (processor, "warmth"), 90);
    EXPECT_EQ (parameterValue (processor, "presence"), 30);
}

// Damaged text that the framework's XML parser would read past the end of, or
// never finish: such chunks are ignored, whatever else they hold.
TEST_F (PluginStateInvalidChunks, TextTheParserCannotTakeIsIgnored)
{
    // Cases: a lone UTF-8 lead byte, a processing instruction followed by text, a malformed
    // character reference, and an entity missing its semicolon inside an attribute.
    const std::string texts[] = {
        std::string ("<TARWEN><PARAM id=\"warmth\" value=\"61\"/>\xc3</TARWEN>"),
        std::string ("<TARWEN><PARAM id=\"warmth\" value=\"61\"/><?x ?>text</TARWEN>"),
        std::string ("<TARWEN><PARAM id=\"warmth\" value=\"61\"/>a&&#xq;b</TARWEN>"),
        std::string ("<TARWEN><PARAM id=\"warmth\" value=\"61&amp\"/></TARWEN>"),
    };

    for (const auto& damaged : texts)
    {
        juce::MemoryOutputStream out;
        out.writeInt (static_cast<int> (magic));
        // The length field matches the text exactly, so only the text itself can make these chunks
        // fail.
        out.writeInt (static_cast<int> (damaged.size()));
        out.write (damaged.data(), damaged.size());
        out.writeByte (0);
        expectUnchanged (out.getMemoryBlock(), static_cast<int> (out.getDataSize()));
    }
}

TEST_F (PluginStateInvalidChunks, TruncatedChunksNeverReadPastTheirEnd)
{
    // Copies of every prefix into exactly sized heap blocks, so a read past the end
    // would be caught by the sanitizer builds.
    const auto full = saved (processor);
    // Every prefix of a valid chunk must be rejected, from empty up to the one that lacks only the
    // trailing zero byte.
    for (size_t size = 0; size < full.getSize(); ++size)
    {
        std::vector<char> prefix (static_cast<const char*> (full.getData()),
                                  static_cast<const char*> (full.getData()) + size);
        processor.setStateInformation (prefix.data(), static_cast<int> (size));
        EXPECT_EQ (parameterValue (processor, "warmth"), 20) << "prefix of " << size << " bytes";
        EXPECT_EQ (parameterValue (processor, "presence"), 30) << "prefix of " << size << " bytes";
    }
}
} // namespace
