#include "HostChecks.h"

namespace windowshost
{
namespace
{
using Set = juce::AudioChannelSet;

// Noise through the plug-in in its current layout comes out finite and audible.
bool processesFinite (juce::AudioPluginInstance& plugin, int channels)
{
    auto signal = whiteNoise (channels, 4096, 0.5f, 7);
    exchange::render (plugin, signal);
    return peakMagnitude (signal) > 0.1f;
}
} // namespace

void checkBusLayouts (Checks& checks, juce::AudioPluginInstance& plugin)
{
    for (const auto& layoutCase : hosted::offeredLayouts())
        checks.expect (plugin.checkBusesLayoutSupported (busesLayout (layoutCase.input, layoutCase.output)) == layoutCase.accepted,
                       juce::String (layoutCase.name) + (layoutCase.accepted ? " accepted" : " refused"));

    // A host that switches the track to mono gets mono, and can switch back.
    const bool mono = plugin.setBusesLayout (busesLayout (Set::mono(), Set::mono()));
    checks.expect (mono && plugin.getTotalNumInputChannels() == 1 && plugin.getTotalNumOutputChannels() == 1,
                   "switched to mono in and out");
    checks.expect (! plugin.setBusesLayout (busesLayout (Set::mono(), Set::stereo())) && plugin.getTotalNumOutputChannels() == 1,
                   "a refused layout leaves mono in place");
    checks.expect (mono && processesFinite (plugin, 1), "mono noise comes out audible and finite");
    checks.expect (plugin.setBusesLayout (busesLayout (Set::stereo(), Set::stereo())) && plugin.getTotalNumOutputChannels() == 2,
                   "switched back to stereo");
}
} // namespace windowshost
