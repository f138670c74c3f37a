// Loads the Windows module the way a VST3 host on Windows does and checks what
// such a host sees: the factory's classes and identity, the parameters, and the
// output ceiling on full-scale noise.
//
// Usage: windows_host_check <path of TARWEN.vst3 inside Contents/x86_64-win>
// (the framework's Windows hosting opens the module file itself, not the bundle
// folder). Prints one line per check and exits non-zero when any check fails.

#include <juce_audio_processors/juce_audio_processors.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cstring>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr float ceiling = 0.8913f;

constexpr Steinberg::uint32 fourCharCode (const char (&code)[5])
{
    return (Steinberg::uint32 (code[0]) << 24) | (Steinberg::uint32 (code[1]) << 16)
           | (Steinberg::uint32 (code[2]) << 8) | Steinberg::uint32 (code[3]);
}

constexpr auto manufacturerCode = fourCharCode ("Hlvn");
constexpr auto pluginCode = fourCharCode ("Trwn");

struct Checks
{
    int passed = 0;
    int failed = 0;

    void expect (bool ok, const juce::String& what)
    {
        std::cout << (ok ? "ok    " : "FAIL  ") << what << std::endl;
        ++(ok ? passed : failed);
    }

    void expectEqual (const juce::String& actual, const juce::String& expected, const juce::String& what)
    {
        expect (actual == expected, what + " is \"" + actual + "\" (expected \"" + expected + "\")");
    }
};

void checkDescription (Checks& checks, const juce::PluginDescription& description)
{
    checks.expectEqual (description.name, "TARWEN", "plug-in name");
    checks.expectEqual (description.manufacturerName, "Halvane", "vendor");
    checks.expectEqual (description.version, "1.2.0", "version");
    checks.expectEqual (description.category, "Fx", "category");
    checks.expect (! description.isInstrument, "an effect, not an instrument");
    checks.expect (description.numInputChannels == 2 && description.numOutputChannels == 2,
                   "stereo in and out by default");
}

// The raw factory, as any VST3 host reads it: the class identifiers must be the
// ones the Linux module has, which the codes Hlvn and Trwn determine.
void checkFactory (Checks& checks, const juce::String& modulePath)
{
    juce::DynamicLibrary module;
    using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*)();
    auto getFactory = module.open (modulePath) ? (GetFactory) module.getFunction ("GetPluginFactory") : nullptr;
    checks.expect (getFactory != nullptr, "the module exports GetPluginFactory");
    auto* factory = getFactory != nullptr ? getFactory() : nullptr;
    if (factory == nullptr)
        return;

    Steinberg::PFactoryInfo factoryInfo;
    factory->getFactoryInfo (&factoryInfo);
    checks.expectEqual (factoryInfo.vendor, "Halvane", "factory vendor");
    checks.expect (factoryInfo.url[0] == 0 && factoryInfo.email[0] == 0, "factory has no web address and no e-mail");

    struct ExpectedClass
    {
        const char* category;
        Steinberg::TUID cid;
    };
    const ExpectedClass expected[] = {
        { kVstAudioEffectClass, INLINE_UID (0xABCDEF01, 0x9182FAEB, manufacturerCode, pluginCode) },
        { kVstComponentControllerClass, INLINE_UID (0xABCDEF01, 0x1234ABCD, manufacturerCode, pluginCode) },
    };

    checks.expect (factory->countClasses() == 2, "the factory lists two classes");
    for (int i = 0; i < juce::jmin (2, (int) factory->countClasses()); ++i)
    {
        Steinberg::PClassInfo info;
        factory->getClassInfo (i, &info);
        const juce::String what = juce::String ("class ") + juce::String (i);
        checks.expectEqual (info.category, expected[i].category, what + " category");
        checks.expectEqual (info.name, "TARWEN", what + " name");
        checks.expect (std::memcmp (info.cid, expected[i].cid, sizeof (Steinberg::TUID)) == 0, what + " class identifier");
    }
    factory->release();
}

void checkParameters (Checks& checks, juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;
    for (auto* parameter : plugin.getParameters())
        names.add (parameter->getName (64));
    checks.expectEqual (names.joinIntoString (", "), "WARMTH, PRESENCE, Bypass", "host parameters");
}

// Largest magnitude of the plug-in's output for full-scale white noise, or a
// negative value when any output sample is not finite.
float peakOfNoiseThrough (juce::AudioPluginInstance& plugin, float amount)
{
    for (int i = 0; i < 2; ++i)
        plugin.getParameters()[i]->setValueNotifyingHost (amount / 100.0f);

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

void checkCeiling (Checks& checks, juce::AudioPluginInstance& plugin)
{
    for (float amount : { 0.0f, 40.0f, 100.0f })
    {
        const float peak = peakOfNoiseThrough (plugin, amount);
        const juce::String what = "full-scale noise, warmth and presence " + juce::String (amount, 0)
                                  + ": output peak " + juce::String (peak, 6);
        // Well above zero, so that a silent module does not pass.
        checks.expect (peak > 0.5f && peak <= ceiling, what + " within (0.5, " + juce::String (ceiling, 4) + "]");
    }
}

int run (const juce::String& modulePath)
{
    Checks checks;
    juce::VST3PluginFormat format;

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, modulePath);
    checks.expect (found.size() == 1, "the module holds one plug-in (found " + juce::String (found.size()) + ")");

    if (! found.isEmpty())
    {
        checkDescription (checks, *found.getFirst());

        juce::String error;
        auto plugin = format.createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);
        checks.expect (plugin != nullptr, "instantiated " + error);
        if (plugin != nullptr)
        {
            checks.expectEqual (plugin->getName(), "TARWEN", "instance name");
            checks.expect (plugin->getLatencySamples() == 0, "latency 0");
            checkParameters (checks, *plugin);
            checkCeiling (checks, *plugin);
        }
    }
    checkFactory (checks, modulePath);

    std::cout << checks.passed << " passed, " << checks.failed << " failed" << std::endl;
    return checks.failed == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: windows_host_check <path of the module file>" << std::endl;
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    // The framework's file paths use backslashes; the argument may come with slashes.
    return run (juce::File (juce::String::fromUTF8 (argv[1])).getFullPathName());
}
