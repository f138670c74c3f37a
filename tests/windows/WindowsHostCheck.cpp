// Loads the Windows module the way a VST3 host on Windows does and checks what
// such a host sees (HostChecks.h lists the checks).
//
// Usage: windows_host_check <module file> <output folder>
// The module file is TARWEN.vst3/Contents/x86_64-win/TARWEN.vst3: the
// framework's Windows hosting opens that file, not the bundle folder. The
// window's picture goes to the output folder. Exits non-zero when a check fails.

#include "HostChecks.h"

#include <iostream>

namespace
{
using namespace windowshost;

int run (const juce::String& modulePath, const juce::File& outputDirectory)
{
    Checks checks;
    juce::VST3PluginFormat format;

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, modulePath);
    checks.expect (found.size() == 1, "the module holds one plug-in (found " + juce::String (found.size()) + ")");

    if (! found.isEmpty())
    {
        const auto& description = *found.getFirst();
        checkDescription (checks, description);

        juce::String error;
        auto plugin = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
        auto second = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
        checks.expect (plugin != nullptr && second != nullptr, "two instances created " + error);
        if (plugin != nullptr && second != nullptr)
        {
            checks.expectEqual (plugin->getName(), "TARWEN", "instance name");
            checks.expect (plugin->getLatencySamples() == 0, "latency 0");
            checkParameters (checks, *plugin);
            checkCeiling (checks, *plugin);
            checkStateRestore (checks, *plugin, *second);
            checkEditor (checks, *plugin, outputDirectory);
        }
    }
    checkFactory (checks, modulePath);

    std::cout << checks.passed << " passed, " << checks.failed << " failed" << std::endl;
    return checks.failed == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: windows_host_check <module file> <output folder>" << std::endl;
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    // The framework's paths use backslashes; the arguments may come with slashes.
    const juce::File module (juce::String::fromUTF8 (argv[1]));
    return run (module.getFullPathName(), juce::File (juce::String::fromUTF8 (argv[2])));
}
