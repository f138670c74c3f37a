// Loads the Windows module the way a VST3 host on Windows does and checks what
// such a host sees (HostChecks.h lists the checks).
//
// Usage: windows_host_check checks <module file> <output folder>
//        windows_host_check exchange <module file> <exchange folder>
// The module file is TARWEN.vst3/Contents/x86_64-win/TARWEN.vst3: the
// framework's Windows hosting opens that file, not the bundle folder.
// "checks" saves the window's picture in the output folder; "exchange" takes
// and leaves the files of CrossPlatformExchange.h in the exchange folder.
// Exits non-zero when a check fails.

#include "HostChecks.h"

#include <iostream>

namespace
{
using namespace windowshost;

void runChecks (Checks& checks,
                const juce::PluginDescription& description,
                const CreateInstance& createInstance,
                const juce::File& outputDirectory)
{
    checkDescription (checks, description);

    auto plugin = createInstance();
    auto second = createInstance();
    if (plugin == nullptr || second == nullptr)
        return;

    checks.expectEqual (plugin->getName(), "TARWEN", "instance name");
    checks.expect (plugin->getLatencySamples() == 0, "latency 0");
    checkParameters (checks, *plugin);
    checkBusLayouts (checks, *plugin);
    checkCeiling (checks, *plugin);
    checkStateRestore (checks, *plugin, *second);
    checkInvalidStates (checks, createInstance);
    checkEditor (checks, *plugin, outputDirectory);
}

int run (const juce::String& mode, const juce::String& modulePath, const juce::File& directory)
{
    Checks checks;
    juce::VST3PluginFormat format;

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, modulePath);
    checks.expect (found.size() == 1, "the module holds one plug-in (found " + juce::String (found.size()) + ")");

    if (! found.isEmpty())
    {
        const auto description = *found.getFirst();
        const CreateInstance createInstance = [&] {
            juce::String error;
            auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
            checks.expect (instance != nullptr, "instance created " + error);
            return instance;
        };

        if (mode == "exchange")
            runExchange (checks, createInstance, directory);
        else
            runChecks (checks, description, createInstance, directory);
    }
    if (mode == "checks")
        checkFactory (checks, modulePath);

    std::cout << checks.passed << " passed, " << checks.failed << " failed" << std::endl;
    return checks.failed == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::String mode (argc == 4 ? argv[1] : "");
    if (mode != "checks" && mode != "exchange")
    {
        std::cerr << "usage: windows_host_check checks|exchange <module file> <output folder>" << std::endl;
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    // The framework's paths use backslashes; the arguments may come with slashes.
    const juce::File module (juce::String::fromUTF8 (argv[2]));
    return run (mode, module.getFullPathName(), juce::File (juce::String::fromUTF8 (argv[3])));
}
