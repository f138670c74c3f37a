#include "tests/ardour/ArdourHome.h"

namespace ardour
{
namespace
{
constexpr const char* reportMarker = "tarwen-ardour";

// A run of the tool takes seconds; a hung one must not hold up the suite.
constexpr const char* runTimeoutSeconds = "90";

// tests/ardour in the source tree: the Lua scripts and the export preset.
juce::File testFiles()
{
    return juce::File (TARWEN_ARDOUR_TEST_FILES);
}

juce::File exportPresetFile()
{
    return testFiles().getChildFile ("export/wav-float.preset");
}

juce::String runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return "cannot start: " + command.joinIntoString (" ");
    return process.readAllProcessOutput();
}

// Ardour's own configuration file, with nothing but the VST3 search path.
juce::String rcConfiguration()
{
    juce::XmlElement ardour ("Ardour");
    auto* option = ardour.createNewChildElement ("Config")->createNewChildElement ("Option");
    option->setAttribute ("name", "plugin-path-vst3");
    option->setAttribute ("value", ArdourHome::bundle().getParentDirectory().getFullPathName());
    return ardour.toString();
}
} // namespace

std::vector<juce::StringArray> LuaRun::reports (const juce::String& key) const
{
    std::vector<juce::StringArray> found;
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        auto words = juce::StringArray::fromTokens (line, " \t", "");
        if (words.size() >= 2 && words[0] == reportMarker && words[1] == key)
        {
            words.removeRange (0, 2);
            found.push_back (words);
        }
    }
    return found;
}

juce::StringArray LuaRun::reported (const juce::String& key) const
{
    const auto found = reports (key);
    return found.empty() ? juce::StringArray() : found.front();
}

ArdourHome::ArdourHome (const juce::File& homeFolder) : folder (homeFolder) {}

juce::File ArdourHome::bundle()
{
    return juce::File (TARWEN_VST3_BUNDLE);
}

juce::String ArdourHome::exportPresetId()
{
    const auto preset = juce::XmlDocument::parse (exportPresetFile());
    return preset != nullptr ? preset->getStringAttribute ("id") : juce::String();
}

juce::StringArray ArdourHome::environment() const
{
    return juce::StringArray ("HOME=" + folder.getFullPathName(),
                              "XDG_CONFIG_HOME=" + configFolder().getFullPathName(),
                              "XDG_CACHE_HOME=" + cacheFolder().getFullPathName(),
                              "XDG_DATA_HOME=" + folder.getChildFile ("data").getFullPathName());
}

juce::String ArdourHome::prepare() const
{
    if (! folder.deleteRecursively() || ! folder.createDirectory())
        return "cannot create " + folder.getFullPathName();

    const auto ardourConfig = configFolder().getChildFile ("ardour7");
    const auto exportFolder = ardourConfig.getChildFile ("export");
    if (! exportFolder.createDirectory() || ! ardourConfig.getChildFile ("config").replaceWithText (rcConfiguration()))
        return "cannot write Ardour's configuration in " + ardourConfig.getFullPathName();

    // The preset names its format by id; Ardour reads both from the same folder.
    for (const auto& file : testFiles().getChildFile ("export").findChildFiles (juce::File::findFiles, false))
        if (! file.copyFileTo (exportFolder.getChildFile (file.getFileName())))
            return "cannot copy " + file.getFullPathName();

    // Ardour loads a VST3 only from its plug-in cache, which its scanner fills.
    const juce::File scanner (ARDOUR_VST3_SCANNER);
    juce::StringArray scan ("env", "LD_LIBRARY_PATH=" + scanner.getParentDirectory().getFullPathName());
    scan.addArray (environment());
    scan.addArray (juce::StringArray (scanner.getFullPathName(), "--force", bundle().getFullPathName()));
    const auto scanOutput = runCommand (scan);

    if (cacheFolder().findChildFiles (juce::File::findFiles, true, "*.v3i").isEmpty())
        return "Ardour's VST3 scanner cached nothing for " + bundle().getFullPathName() + ":\n" + scanOutput;
    return {};
}

LuaRun ArdourHome::run (const juce::String& scriptName, const juce::StringArray& arguments) const
{
    // A shell around the tool reports how it ended: the framework's child
    // process gives 0 for a process that a signal killed.
    juce::StringArray command ("sh", "-c", juce::String ("\"$@\"; echo ") + reportMarker + " exit-status $?", "sh", "env");
    command.addArray (environment());
    command.addArray (juce::StringArray ("timeout", "-k", "10", runTimeoutSeconds, ARDOUR_LUA_TOOL,
                                         testFiles().getChildFile ("lua").getChildFile (scriptName).getFullPathName()));
    command.addArray (arguments);
    return { runCommand (command) };
}

bool LuaRun::exitedCleanly() const
{
    return reported ("exit-status") == juce::StringArray ("0");
}
} // namespace ardour
