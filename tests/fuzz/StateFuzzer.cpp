// Arbitrary bytes as a saved state: a chunk either restores both parameters
// to whole amounts inside 0..100, or changes nothing at all.
#include "processor/TarwenProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace juce
{
// One step of the framework's message pump, for the notifications a restore posts.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr std::uint32_t chunkMagic = 0x21324356;
constexpr std::size_t headerSize = 8;

struct Fixture
{
    juce::ScopedJuceInitialiser_GUI framework;
    TarwenProcessor processor;
};

// Lives for the whole run: libFuzzer ends the process with exit().
TarwenProcessor& processor()
{
    static auto* fixture = new Fixture();
    return fixture->processor;
}

[[noreturn]] void fail (const char* what, float warmth, float presence)
{
    std::fprintf (stderr, "state fuzzer: %s (warmth %g, presence %g)\n", what, static_cast<double> (warmth), static_cast<double> (presence));
    std::abort();
}

float amount (TarwenProcessor& p, const char* id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

bool isWholeAmount (float value)
{
    return value >= 0.0f && value <= 100.0f && value == std::round (value);
}

// The header rule that comes before any parsing: more than 8 bytes, the magic,
// and a text length above 0 read as a signed number.
bool headerCanBeUsed (const std::uint8_t* data, std::size_t size)
{
    if (size <= headerSize)
        return false;

    std::uint32_t magic = 0;
    std::int32_t length = 0;
    std::memcpy (&magic, data, 4);
    std::memcpy (&length, data + 4, 4);
    return juce::ByteOrder::swapIfBigEndian (magic) == chunkMagic && juce::ByteOrder::swapIfBigEndian (length) > 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = processor();
    const auto treeBefore = p.apvts.state;
    const auto contentBefore = p.apvts.copyState();
    const float warmthBefore = amount (p, "warmth");
    const float presenceBefore = amount (p, "presence");

    p.setStateInformation (data, static_cast<int> (size));
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }

    const float warmth = amount (p, "warmth");
    const float presence = amount (p, "presence");
    const bool restored = p.apvts.state != treeBefore;

    if (restored)
    {
        if (! headerCanBeUsed (data, size))
            fail ("a chunk with an unusable header was restored", warmth, presence);
        if (! isWholeAmount (warmth) || ! isWholeAmount (presence))
            fail ("a restore left a parameter outside the whole amounts 0..100", warmth, presence);
    }
    else
    {
        if (std::memcmp (&warmth, &warmthBefore, sizeof (float)) != 0 || std::memcmp (&presence, &presenceBefore, sizeof (float)) != 0)
            fail ("an ignored chunk changed a parameter", warmth, presence);
        if (! p.apvts.copyState().isEquivalentTo (contentBefore))
            fail ("an ignored chunk changed the state", warmth, presence);
    }
    return 0;
}
