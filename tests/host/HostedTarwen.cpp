/*
 * Loads the built VST3 bundle through JUCE's hosting code and gives the tests helpers to drive it.
 * One static format object serves both the scan and every instantiation, and the scan result is
 * cached, so later instances reuse one description. Tests create an instance, move parameters with
 * setAmount, and push signals through render, which wraps each pass in its own prepare and
 * release. The buffer helpers (peak, finiteness, bit-exact difference count) judge the outputs,
 * and outputDirectory gives a place for files to inspect. HostedTarwen::SetUp checks that the
 * scan, the instantiation and both amount parameters succeeded before any test body runs.
 */
#include "tests/host/HostedTarwen.h"

#include <cmath>

namespace host
{
namespace
{
juce::VST3PluginFormat& vst3Format()
{
    // A function-local static is built on first use, so scanning and instantiation share one
    // format object for the whole run.
    static juce::VST3PluginFormat format;
    return format;
}

juce::PluginDescription scanBundle()
{
    juce::OwnedArray<juce::PluginDescription> found;
    vst3Format().findAllTypesForFile (found, TARWEN_VST3_BUNDLE);
    // When the bundle yields no types, an empty description comes back; its empty name is what
    // SetUp rejects.
    return found.isEmpty() ? juce::PluginDescription {} : *found.getFirst();
}
} // namespace

const juce::PluginDescription& tarwenDescription()
{
    // Initialised once, on first call, so every test and every createTarwen after the first reuses
    // this scan.
    static const juce::PluginDescription description = scanBundle();
    return description;
}

std::unique_ptr<juce::AudioPluginInstance> createTarwen()
{
    juce::String error;
    auto instance = vst3Format().createInstanceFromDescription (tarwenDescription(), sampleRate, blockSize, error);
    // The failure is recorded but the null pointer is still returned; callers assert on it
    // themselves.
    if (instance == nullptr)
        ADD_FAILURE() << "cannot instantiate " << TARWEN_VST3_BUNDLE << ": " << error;
    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // Matches on the display name, read with up to 64 characters, and returns the first match.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter;
    return nullptr;
}

void setAmount (juce::AudioProcessorParameter& parameter, int amount)
{
    // Maps the whole-number amount onto the normalised 0..1 range: 75 becomes 0.75, 0 becomes 0.0,
    // 100 becomes 1.0.
    parameter.setValueNotifyingHost (static_cast<float> (amount) / 100.0f);
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin,
                                 const juce::AudioBuffer<float>& signal,
                                 double rate,
                                 int maximumBlockSize)
{
    // A release first: the hosting code skips a prepare that repeats the running setup.
    plugin.releaseResources();
    plugin.prepareToPlay (rate, maximumBlockSize);

    // The wider side sets the buffer width: with the input bus disabled (0 in, 2 out) it is 2, so
    // the plug-in still gets output channels to write.
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    if (signal.getNumChannels() != channels)
        ADD_FAILURE() << "signal has " << signal.getNumChannels() << " channels, the plug-in " << channels;

    juce::AudioBuffer<float> output (channels, signal.getNumSamples());
    output.clear();
    // Copies only the channels both sides have; extra plug-in channels stay silent and extra
    // signal channels are dropped after the failure above.
    for (int ch = 0; ch < juce::jmin (channels, signal.getNumChannels()); ++ch)
        output.copyFrom (ch, 0, signal, ch, 0, signal.getNumSamples());

    juce::MidiBuffer midi;
    // Processes the copy in place in consecutive slices. For 24000 samples at 512 that is 46 full
    // blocks and a last block of 448, and one empty MIDI buffer is reused for every block.
    for (int start = 0; start < output.getNumSamples(); start += maximumBlockSize)
    {
        const int count = juce::jmin (maximumBlockSize, output.getNumSamples() - start);
        // This buffer refers to output's memory at offset start rather than owning a copy, so
        // processBlock writes straight into the result.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), channels, start, count);
        plugin.processBlock (block, midi);
    }

    plugin.releaseResources();
    return output;
}

float peakMagnitude (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
    return peak;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

int countDifferences (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::max (a.getNumChannels() * a.getNumSamples(), 1);

    int differences = 0;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                ++differences;
    return differences;
}

juce::File outputDirectory()
{
    const auto root = juce::SystemStats::getEnvironmentVariable (
        "TARWEN_TEST_OUTPUT", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
    // Output goes under a "host" subfolder of the variable's path, or of the temporary folder when
    // the variable is unset.
    auto directory = juce::File (root).getChildFile ("host");
    directory.createDirectory();
    return directory;
}

void HostedTarwen::SetUp()
{
    // The ASSERTs end SetUp at the first failure, so a test body only runs with a live instance
    // that has both parameters. That is why warmth() and presence() can dereference findParameter.
    ASSERT_TRUE (tarwenDescription().name.isNotEmpty()) << "no plug-in found in " << TARWEN_VST3_BUNDLE;
    plugin = createTarwen();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (findParameter (*plugin, "WARMTH"), nullptr);
    ASSERT_NE (findParameter (*plugin, "PRESENCE"), nullptr);
}
} // namespace host
