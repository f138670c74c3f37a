/*
 * Checks the plug-in's identity as a host sees it: the scanned description, the module's raw VST3
 * factory, and the parameter names in order. checkFactory bypasses the hosting wrapper. It loads
 * the library, calls GetPluginFactory, and compares the first two classes' category, name and full
 * identifier against identifiers built from the two four-character codes.
 */
#include "HostChecks.h"

// Shadowing warnings are silenced only around these SDK includes.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cstring>

namespace windowshost
{
namespace
{
// Packs the characters big-endian: for "Hlvn", 'H' fills bits 24 to 31 and 'n' bits 0 to 7.
constexpr Steinberg::uint32 fourCharCode (const char (&code)[5])
{
    return (Steinberg::uint32 (code[0]) << 24) | (Steinberg::uint32 (code[1]) << 16)
           | (Steinberg::uint32 (code[2]) << 8) | Steinberg::uint32 (code[3]);
}

constexpr auto manufacturerCode = fourCharCode ("Hlvn");
constexpr auto pluginCode = fourCharCode ("Trwn");
} // namespace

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

// Read as any VST3 host reads it: the class identifiers must be the Linux
// module's, which the codes Hlvn and Trwn determine.
void checkFactory (Checks& checks, const juce::String& modulePath)
{
    juce::DynamicLibrary module;
    using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*) ();
    // If opening fails, getFactory stays null and the next check records the missing export.
    auto getFactory = module.open (modulePath) ? (GetFactory) module.getFunction ("GetPluginFactory") : nullptr;
    checks.expect (getFactory != nullptr, "the module exports GetPluginFactory");
    // The factory is called only when the export was found; a null factory ends the check with
    // nothing to release.
    auto* factory = getFactory != nullptr ? getFactory() : nullptr;
    if (factory == nullptr)
        return;

    Steinberg::PFactoryInfo factoryInfo;
    factory->getFactoryInfo (&factoryInfo);
    checks.expectEqual (factoryInfo.vendor, "Halvane", "factory vendor");
    // A zero first character means the string is empty.
    checks.expect (factoryInfo.url[0] == 0 && factoryInfo.email[0] == 0, "factory has no web address and no e-mail");

    struct ExpectedClass
    {
        const char* category;
        Steinberg::TUID cid;
    };
    // Index 0 must be the audio effect and index 1 the controller, the order the factory is
    // expected to list them.
    const ExpectedClass expected[] = {
        { kVstAudioEffectClass, INLINE_UID (0xABCDEF01, 0x9182FAEB, manufacturerCode, pluginCode) },
        { kVstComponentControllerClass, INLINE_UID (0xABCDEF01, 0x1234ABCD, manufacturerCode, pluginCode) },
    };

    checks.expect (factory->countClasses() == 2, "the factory lists two classes");
    // jmin keeps expected[i] in range when the factory lists more than two classes, and skips the
    // loop when it lists none.
    for (int i = 0; i < juce::jmin (2, (int) factory->countClasses()); ++i)
    {
        Steinberg::PClassInfo info;
        factory->getClassInfo (i, &info);
        const auto what = "class " + juce::String (i);
        checks.expectEqual (info.category, expected[i].category, what + " category");
        checks.expectEqual (info.name, "TARWEN", what + " name");
        // All bytes of the identifier are compared as uppercase hex, so a mismatch logs both
        // identifiers readably.
        checks.expectEqual (juce::String::toHexString (info.cid, sizeof (Steinberg::TUID), 0).toUpperCase(),
                            juce::String::toHexString (expected[i].cid, sizeof (Steinberg::TUID), 0).toUpperCase(),
                            what + " identifier");
    }
    // The factory is released before the DynamicLibrary goes out of scope and closes the module.
    factory->release();
}

void checkParameters (Checks& checks, juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;
    // getName (64) asks for names of at most 64 characters.
    for (auto* parameter : plugin.getParameters())
        names.add (parameter->getName (64));
    // The joined string is compared, so order matters as well as names.
    checks.expectEqual (names.joinIntoString (", "), "WARMTH, PRESENCE, Bypass", "host parameters");
}
} // namespace windowshost
