#include "HostChecks.h"

#include <cmath>

namespace windowshost
{
namespace
{
void setAmounts (juce::AudioPluginInstance& plugin, float amount)
{
    for (int i = 0; i < 2; ++i)
        plugin.getParameters()[i]->setValueNotifyingHost (amount / 100.0f);
}

// Largest magnitude of the plug-in's output for two seconds of full-scale
// white noise, or a negative value when any output sample is not finite.
float peakOfNoiseThrough (juce::AudioPluginInstance& plugin)
{
    plugin.releaseResources();
    plugin.prepareToPlay (sampleRate, blockSize);

    juce::Random random (1234);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int n = 0; n < 2 * (int) sampleRate / blockSize; ++n)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        plugin.processBlock (block, midi);

        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = block.getSample (ch, i);
                if (! std::isfinite (sample))
                    return -1.0f;
                peak = juce::jmax (peak, std::abs (sample));
            }
    }
    plugin.releaseResources();
    return peak;
}
} // namespace

void checkCeiling (Checks& checks, juce::AudioPluginInstance& plugin)
{
    for (float amount : { 0.0f, 40.0f, 100.0f })
    {
        setAmounts (plugin, amount);
        const float peak = peakOfNoiseThrough (plugin);
        // Well above zero too, so that a silent module does not pass.
        checks.expect (peak > 0.5f && peak <= ceiling,
                       "full-scale noise, warmth and presence " + juce::String (amount, 0) + ": output peak "
                           + juce::String (peak, 6) + " within (0.5, " + juce::String (ceiling, 4) + "]");
    }
}

void checkStateRestore (Checks& checks, juce::AudioPluginInstance& saved, juce::AudioPluginInstance& restored)
{
    saved.getParameters()[0]->setValueNotifyingHost (0.73f);
    saved.getParameters()[1]->setValueNotifyingHost (0.05f);
    juce::MemoryBlock state;
    saved.getStateInformation (state);
    restored.setStateInformation (state.getData(), (int) state.getSize());

    juce::StringArray values;
    for (int i = 0; i < 2; ++i)
        values.add (restored.getParameters()[i]->getCurrentValueAsText());
    checks.expectEqual (values.joinIntoString (", "), "73, 5", "warmth and presence after restoring a saved state");
}
} // namespace windowshost
