#include "HostChecks.h"

namespace windowshost
{
namespace
{
// Largest magnitude of the plug-in's output for two seconds of full-scale
// white noise, or a negative value when any output sample is not finite.
float peakOfNoiseThrough (juce::AudioPluginInstance& plugin)
{
    auto noise = whiteNoise (2, 2 * static_cast<int> (sampleRate), 1.0f, 1234);
    exchange::render (plugin, noise);
    return peakMagnitude (noise);
}
} // namespace

void checkCeiling (Checks& checks, juce::AudioPluginInstance& plugin)
{
    for (int amount : { 0, 40, 100 })
    {
        exchange::setAmounts (plugin, { amount, amount });
        const float peak = peakOfNoiseThrough (plugin);
        // Well above zero too, so that a silent module does not pass.
        checks.expect (peak > 0.5f && peak <= ceiling,
                       "full-scale noise, warmth and presence " + juce::String (amount) + ": output peak "
                           + juce::String (peak, 6) + " within (0.5, " + juce::String (ceiling, 4) + "]");
    }
}
} // namespace windowshost
