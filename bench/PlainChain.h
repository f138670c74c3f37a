#pragma once

#include "engine/Biquad.h"

#include <vector>

// Coefficients of section `index` of a chain of `count`: gentle, stable peaking
// sections spread over the voice band, so the signal neither dies nor blows up.
BiquadCoeffs chainSectionCoeffs (int index, int count) noexcept;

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

// The same sections run the engine's way: both channels at once through each
// section, one section after another over the whole block. Nothing else
// happens, so this is the least time an engine built from these sections can
// take for as many of them.
class StereoSectionChain
{
public:
    explicit StereoSectionChain (int sectionsPerChannel);

    void process (float* const* channels, int numChannels, int numSamples) noexcept;

private:
    std::vector<Biquad> sections;
};
