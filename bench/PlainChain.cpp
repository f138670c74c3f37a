/*
 * Builds the two yardstick chains that the benchmarks set beside the engine, both from the
 * coefficients chainSectionCoeffs gives. PlainChain keeps its own double-state section per channel
 * and index and runs every sample through the whole chain, channel by channel. StereoSectionChain
 * holds one Biquad per index and hands both channels to withChannelLanes, which runs the whole
 * block through one section before the next. Each filters at most two channels.
 */
#include "bench/PlainChain.h"

#include "engine/ChannelLanes.h"

#include <algorithm>
#include <cmath>

BiquadCoeffs chainSectionCoeffs (int index, int count) noexcept
{
    // Centre frequencies rise evenly in octaves from 100 Hz at index 0 to 8 kHz at the last index;
    // with count 14, index 13 gives 100 * 80 = 8000 Hz. The max keeps a chain of one from dividing
    // by zero, and that single section sits at 100 Hz.
    const double frequency = 100.0 * std::pow (80.0, index / static_cast<double> (std::max (1, count - 1)));
    // Boosts and cuts alternate.
    const double gainDb = (index % 2 == 0) ? 2.0 : -2.0;
    return makePeak (48000.0, frequency, 1.0, gainDb);
}

PlainChain::PlainChain (int sectionsPerChannel)
    : numSections (sectionsPerChannel)
{
    // Two channels are always built, whatever process() is later given.
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int s = 0; s < numSections; ++s)
        {
            const auto c = chainSectionCoeffs (s, numSections);
            sections.push_back ({ c.b0, c.b1, c.b2, c.a1, c.a2 });
        }
    }
}

void PlainChain::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    // Channels past the second are left as they are.
    const int filtered = std::min (numChannels, 2);
    for (int i = 0; i < numSamples; ++i)
    {
        for (int ch = 0; ch < filtered; ++ch)
        {
            Section* chain = sections.data() + ch * numSections;
            float x = channels[ch][i];
            for (int s = 0; s < numSections; ++s)
                x = chain[s].process (x);
            channels[ch][i] = x;
        }
    }
}

StereoSectionChain::StereoSectionChain (int sectionsPerChannel)
    : sections (static_cast<std::size_t> (sectionsPerChannel))
{
    for (int s = 0; s < sectionsPerChannel; ++s)
        sections[static_cast<std::size_t> (s)].coeffs = chainSectionCoeffs (s, sectionsPerChannel);
}

void StereoSectionChain::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    withChannelLanes (channels, std::min (numChannels, 2), 0, [&] (auto lanes) {
        for (auto& biquad : sections)
        {
            auto section = lanes.section (biquad);
            for (int i = 0; i < numSamples; ++i)
                lanes.store (i, section.process (lanes.load (i)));
        }
    });
}
