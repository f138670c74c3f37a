/*
 * Computes, with its own arithmetic, the output the plug-in must give when both amounts are 0.
 * Each of the first two channels goes through its own 80 Hz second-order high-pass, and then every
 * channel goes through one shared sample-peak limiter. Filtering and limiting run together one
 * sample index at a time, so the limiter sees the filtered values of every channel at that index.
 * Each call builds new filters and a new limiter, so no state carries from one call to the next.
 */
#include "tests/host/ReferenceChain.h"

#include <algorithm>
#include <cmath>

namespace host
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float ceiling = 0.8913f;

// Second-order high-pass (audio EQ cookbook), transposed direct form II in
// double with float samples in and out.
class HighPass
{
public:
    // These are cookbook high-pass coefficients divided through by a0 = 1 + alpha. The divisor
    // 1.414 gives alpha = sin(w0)/1.414; at 48000 Hz and 80 Hz, w0 is about 0.0105.
    HighPass (double sampleRate, double frequency, double alphaDivisor)
    {
        const double w0 = (2.0 * pi * frequency) / sampleRate;
        const double cosW = std::cos (w0);
        const double alpha = std::sin (w0) / alphaDivisor;
        const double r = 1.0 / (1.0 + alpha);
        b0 = ((1.0 + cosW) * 0.5) * r;
        b1 = (-(1.0 + cosW)) * r;
        b2 = b0;
        a1 = (-2.0 * cosW) * r;
        a2 = (1.0 - alpha) * r;
    }

    float process (float input)
    {
        const double x = input;
        // Transposed direct form II: y comes from the input and z1, then both states advance using
        // this sample's input and output.
        const double y = b0 * x + z1;
        z1 = (b1 * x - a1 * y) + z2;
        z2 = b2 * x - a2 * y;
        // States below 1e-15 are forced to zero, so a decaying tail ends in exact zeros rather
        // than ever smaller values.
        if (std::abs (z1) < 1e-15)
            z1 = 0.0;
        if (std::abs (z2) < 1e-15)
            z2 = 0.0;
        return static_cast<float> (y);
    }

private:
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
};

// Sample-peak limiter: one gain for all channels, instant attack, 50 ms recovery.
class Limiter
{
public:
    explicit Limiter (double sampleRate)
        : releaseCoeff (static_cast<float> (std::exp (-1.0 / (sampleRate * 0.05))))
    {
    }

    void process (float* const* channels, int numChannels, int index)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            peak = std::max (peak, std::abs (channels[ch][index]));

        // The target is the gain that brings the loudest channel at this index down to the
        // ceiling. A peak of 1.6 gives 0.8913/1.6, about 0.557, and no peak above the ceiling
        // gives 1.
        const float target = peak > ceiling ? ceiling / peak : 1.0f;
        // Recovery moves the gain a fraction (1 - releaseCoeff) of the way back toward 1, but
        // never above the target. A new peak therefore takes effect on the same sample, which is
        // the instant attack.
        gain = std::min (gain + (1.0f - gain) * (1.0f - releaseCoeff), target);

        // At unity gain samples pass untouched; otherwise each is scaled and clamped to the
        // ceiling.
        if (gain < 1.0f)
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][index] = std::clamp (gain * channels[ch][index], -ceiling, ceiling);
    }

private:
    float releaseCoeff;
    float gain = 1.0f;
};
} // namespace

juce::AudioBuffer<float> highPassAndLimiter (const juce::AudioBuffer<float>& signal, double sampleRate)
{
    juce::AudioBuffer<float> output (signal);
    const int channels = output.getNumChannels();
    // Only channels 0 and 1 have filters, so wider buffers keep their extra channels unfiltered,
    // although the limiter still covers them.
    const int filtered = std::min (channels, 2);

    HighPass highPass[2] = { { sampleRate, 80.0, 1.414 }, { sampleRate, 80.0, 1.414 } };
    Limiter limiter (sampleRate);
    auto* const* data = output.getArrayOfWritePointers();

    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        for (int ch = 0; ch < filtered; ++ch)
            data[ch][i] = highPass[ch].process (data[ch][i]);
        limiter.process (data, channels, i);
    }
    return output;
}
} // namespace host
