// A spoken sentence full of S sounds through the bundle. A host cannot read
// the plug-in's S-sound reduction, so the test listens for it: everything in
// the chain at warmth 0 is linear except the S-sound softener (which acts only
// on loud S sounds) and the limiter (kept idle here). The same voice played
// 60 dB quieter is therefore a faithful unsoftened reference, and the loud
// output's S band falling short of it is the softening the host hears.
#include "tests/host/HostedTarwen.h"
#include "tests/support/SpokenVoice.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace host
{
namespace
{
constexpr float voicePeak = 0.25f;
constexpr float quietGain = 0.001f;
constexpr int measureBlock = 480; // 10 ms

// A band of the output as a listener would pick it out: a chain of identical
// constant-peak band-passes, the more sections the steeper the skirts.
struct Band
{
    double centre;
    double q;
    int sections;
};

class BandPass
{
public:
    BandPass (double centre, double q)
    {
        const double w0 = 2.0 * juce::MathConstants<double>::pi * centre / sampleRate;
        const double alpha = std::sin (w0) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        a1 = -2.0 * std::cos (w0) / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double process (double x)
    {
        const double y = b0 * x + z1;
        z1 = -a1 * y + z2;
        z2 = -b0 * x - a2 * y;
        return y;
    }

private:
    double b0, a1, a2;
    double z1 = 0.0, z2 = 0.0;
};

// Energy of the band in each 10 ms block.
std::vector<double> bandEnergies (const juce::AudioBuffer<float>& signal, const Band& band)
{
    std::vector<BandPass> chain (static_cast<size_t> (band.sections), BandPass (band.centre, band.q));
    std::vector<double> energies (static_cast<size_t> (signal.getNumSamples() / measureBlock), 0.0);
    const float* samples = signal.getReadPointer (0);
    for (size_t i = 0; i < energies.size() * measureBlock; ++i)
    {
        double y = samples[i];
        for (auto& section : chain)
            y = section.process (y);
        energies[i / measureBlock] += y * y;
    }
    return energies;
}

// Per block, how many dB the loud output's band lies below the scaled quiet
// output's, over the blocks that carry the band (within rangeDb of its loudest).
std::vector<double> reductionsDb (const std::vector<double>& loud, const std::vector<double>& quiet, double rangeDb)
{
    double loudest = 0.0;
    for (double energy : quiet)
        loudest = std::max (loudest, energy);

    const double scale = 1.0 / (static_cast<double> (quietGain) * static_cast<double> (quietGain));
    std::vector<double> reductions;
    for (size_t i = 0; i < loud.size(); ++i)
        if (quiet[i] > loudest * std::pow (10.0, -rangeDb / 10.0))
            reductions.push_back (10.0 * std::log10 (quiet[i] * scale / loud[i]));
    return reductions;
}

// The S band around the softener's centre, and the body of the voice well below it.
const Band sSoundBand { 7071.0, 4.0, 1 };
const Band voiceBodyBand { 700.0, 2.0, 2 };

class SpokenVoice : public HostedTarwen
{
protected:
    void SetUp() override
    {
        HostedTarwen::SetUp();
        if (HasFatalFailure())
            return;

        voice = spoken::speak (spoken::sisterSuzie, outputDirectory().getChildFile ("sister-suzie.wav"), sampleRate, voicePeak);
        ASSERT_GT (voice.getNumSamples(), static_cast<int> (sampleRate)) << "espeak-ng gave no voice";

        // A microphone track: mono in, mono out.
        const auto mono = juce::AudioChannelSet::mono();
        ASSERT_TRUE (plugin->setBusesLayout (busesLayout (mono, mono)));
    }

    struct Listening
    {
        std::vector<double> sBand;
        std::vector<double> body;
        float loudPeak;
    };

    Listening listen (int presenceAmount)
    {
        setAmounts (0, presenceAmount);
        const auto loud = render (*plugin, voice);
        juce::AudioBuffer<float> quietVoice (voice);
        quietVoice.applyGain (quietGain);
        const auto quiet = render (*plugin, quietVoice);

        const auto compare = [&] (const Band& band, double rangeDb)
        { return reductionsDb (bandEnergies (loud, band), bandEnergies (quiet, band), rangeDb); };

        return { compare (sSoundBand, 30.0), compare (voiceBodyBand, 20.0), peakMagnitude (loud) };
    }

    juce::AudioBuffer<float> voice;
};

TEST_F (SpokenVoice, FullPresenceSoftensTheSSoundsByThreeDecibelsOrMore)
{
    const auto heard = listen (100);
    ASSERT_LT (heard.loudPeak, 0.89f) << "the limiter must stay idle for the comparison to hold";
    ASSERT_FALSE (heard.sBand.empty());

    const auto [softest, strongest] = std::minmax_element (heard.sBand.begin(), heard.sBand.end());
    EXPECT_GE (*strongest, 3.0);
    // It only ever softens, and by no more than its 10 dB at full presence.
    EXPECT_LE (*strongest, 10.5);
    EXPECT_GE (*softest, -0.5);

    // The body of the voice is left alone.
    for (double difference : heard.body)
        EXPECT_LT (std::abs (difference), 0.5);
}

// The control case: without presence the chain is linear, so the comparison
// itself finds nothing.
TEST_F (SpokenVoice, WithoutPresenceLoudAndQuietSoundAlike)
{
    const auto heard = listen (0);
    ASSERT_LT (heard.loudPeak, 0.89f);
    ASSERT_FALSE (heard.sBand.empty());

    for (const auto* band : { &heard.sBand, &heard.body })
        for (double difference : *band)
            EXPECT_LT (std::abs (difference), 0.01);
}
} // namespace
} // namespace host
