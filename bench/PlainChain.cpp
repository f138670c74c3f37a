#include "bench/PlainChain.h"

#include "engine/Biquad.h"

#include <algorithm>

PlainChain::PlainChain (int sectionsPerChannel)
    : numSections (sectionsPerChannel)
{
    // Gentle, stable peaking sections spread over the voice band: realistic
    // coefficients, and a signal that neither dies away nor blows up.
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int s = 0; s < numSections; ++s)
        {
            const double frequency = 100.0 * std::pow (80.0, s / static_cast<double> (std::max (1, numSections - 1)));
            const double gainDb = (s % 2 == 0) ? 2.0 : -2.0;
            const auto c = makePeak (48000.0, frequency, 1.0, gainDb);
            sections.push_back ({ c.b0, c.b1, c.b2, c.a1, c.a2 });
        }
    }
}

void PlainChain::process (float* const* channels, int numChannels, int numSamples) noexcept
{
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
