#include "HostChecks.h"

namespace windowshost
{
namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout busesLayout (const Set& input, const Set& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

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
    struct LayoutCase
    {
        const char* name;
        Set input;
        Set output;
        bool accepted;
    };
    const LayoutCase cases[] = {
        { "mono to mono", Set::mono(), Set::mono(), true },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "LCR to LCR", Set::createLCR(), Set::createLCR(), false },
        { "5.1 to 5.1", Set::create5point1(), Set::create5point1(), false },
        { "stereo to 5.1", Set::stereo(), Set::create5point1(), false },
    };
    for (const auto& layoutCase : cases)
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
