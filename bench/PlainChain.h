#pragma once

#include <vector>

// The yardstick for the engine's speed: a chain of second-order sections in
// transposed direct form II, state in double, float between sections (as the
// engine's own sections pass the signal), written the obvious way: at every
// sample, each channel runs through one section after another. Nothing else
// (no ramps, detectors, limiter or meter) happens, so an engine that runs the
// same number of sections can only approach this time by being cleverer about
// the sections themselves.
class PlainChain
{
public:
    explicit PlainChain (int sectionsPerChannel);

    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    int sectionsPerChannel() const noexcept { return numSections; }

private:
    struct Section
    {
        double b0, b1, b2, a1, a2;
        double z1 = 0.0;
        double z2 = 0.0;

        float process (float input) noexcept
        {
            const double x = input;
            const double y = b0 * x + z1;
            z1 = (b1 * x - a1 * y) + z2;
            z2 = b2 * x - a2 * y;
            return static_cast<float> (y);
        }
    };

    int numSections;
    std::vector<Section> sections; // channel 0's sections, then channel 1's
};
