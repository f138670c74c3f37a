/*
 * Sets up and drives each Ardour session test. SetUp makes a fresh output folder and Ardour home,
 * synthesises a spoken voice, and creates a session through a Lua script. It then checks that
 * Ardour loaded the built bundle with matching plug-in inputs and outputs, and lays the voice on
 * the track. render runs the render script on that saved session, optionally with new amounts, and
 * reads back the single exported WAV. runToTheEnd retries a script until the tool exits cleanly;
 * describeDifferences, reportedAmounts and hostCycle turn buffers and script reports into what the
 * tests compare.
 */
#include "tests/ardour/ArdourSessionTest.h"

#include "tests/support/WavFiles.h"
#include "tests/ardour/SessionFile.h"
#include "tests/support/SpokenVoice.h"

#include <cmath>
#include <iostream>

namespace ardour
{
namespace
{
// Names both the session folder inside the test folder and the session file, and each script
// receives it.
constexpr const char* sessionName = "tarwen";
constexpr const char* trackName = "voice";

// A voice at a speaking level; at full warmth and presence it reaches the limiter.
constexpr float voicePeak = 0.5f;

// Ardour 7.3's Lua tool now and then corrupts its heap around an export, with
// or without a plug-in in the session, and dies before or after the export
// has finished; such a run has written wrong samples into a finished export.
// A run that did not exit cleanly is not judged: the script runs again, in a
// new process, from the same saved session.
constexpr int attempts = 5;

// $TARWEN_TEST_OUTPUT/ardour/<suite>.<test>, emptied.
juce::File freshTestFolder()
{
    // Uses the system temporary folder when the variable is unset.
    const auto root = juce::SystemStats::getEnvironmentVariable (
        "TARWEN_TEST_OUTPUT", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto name = juce::String (test->test_suite_name()) + "." + test->name();
    // Parameterised test names contain slashes, e.g. Settings/ArdourRender and
    // EqualsTheLinkedProcessorBitForBit/Product; these become dashes so that each test gets a
    // single folder.
    auto folder = juce::File (root).getChildFile ("ardour").getChildFile (juce::File::createLegalFileName (name.replace ("/", "-")));
    // Emptied so that files from an earlier run cannot be taken for this run's export.
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

int firstReportedNumber (const LuaRun& run, const juce::String& key)
{
    // A key that was not reported gives an empty array, whose out-of-range element reads as an
    // empty string and so as 0; the render test's block-size check then fails.
    return run.reported (key)[0].getIntValue();
}
} // namespace

void PrintTo (const Amounts& amounts, std::ostream* out)
{
    *out << "WARMTH " << amounts.warmth << " / PRESENCE " << amounts.presence;
}

juce::String describeDifferences (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    // A shape mismatch is reported on its own; samples are compared only when channels and length
    // agree.
    if (actual.getNumChannels() != expected.getNumChannels() || actual.getNumSamples() != expected.getNumSamples())
        return juce::String (actual.getNumChannels()) + " channels of " + juce::String (actual.getNumSamples())
               + " samples where " + juce::String (expected.getNumChannels()) + " channels of "
               + juce::String (expected.getNumSamples()) + " were expected";

    int count = 0;
    juce::String first;
    float largest = 0.0f;
    for (int ch = 0; ch < actual.getNumChannels(); ++ch)
        for (int i = 0; i < actual.getNumSamples(); ++i)
        {
            const float a = actual.getSample (ch, i);
            const float e = expected.getSample (ch, i);
            // Exact float equality, since the comparison is bit for bit; any difference counts.
            if (a == e)
                continue;
            // Only the first differing sample is described, with nine decimal places.
            if (count++ == 0)
                first = "channel " + juce::String (ch) + ", sample " + juce::String (i) + ": "
                        + juce::String (a, 9) + " instead of " + juce::String (e, 9);
            // Ends as the largest absolute difference; e.g. 0.25 against 0.2 gives 0.05.
            largest = std::max (largest, std::abs (a - e));
        }

    // An empty string means the buffers are equal, which callers test with isEmpty().
    if (count == 0)
        return {};
    return juce::String (count) + " of " + juce::String (actual.getNumChannels() * actual.getNumSamples())
           + " samples differ, by up to " + juce::String (largest, 9) + "; the first at " + first;
}

juce::File ArdourSessionTest::sessionFolder() const
{
    return folder.getChildFile (sessionName);
}

juce::File ArdourSessionTest::savedSession() const
{
    return sessionFile (sessionFolder(), sessionName);
}

void ArdourSessionTest::SetUp()
{
    folder = freshTestFolder();
    // Built here because the home folder is known only once the test folder exists.
    home.emplace (folder.getChildFile ("home"));
    // Rebuilds the Ardour home, writes its configuration and scans the bundle; a non-empty result
    // stops the test.
    const auto problem = home->prepare();
    ASSERT_TRUE (problem.isEmpty()) << problem;

    voice = spoken::speak (spoken::sisterSuzie, folder.getChildFile ("sister-suzie.wav"), sessionRate, voicePeak);
    // Requires more than one second of voice at sessionRate, so an empty or failed synthesis stops
    // the test.
    ASSERT_GT (voice.getNumSamples(), static_cast<int> (sessionRate)) << "espeak-ng gave no voice";

    created = runToTheEnd ("create-session.lua",
                           [this] { return juce::StringArray (sessionFolder().getFullPathName(), sessionName); });
    // runToTheEnd reports its failures with EXPECT, which does not stop SetUp; this check does.
    ASSERT_FALSE (HasFailure());

    // Ardour must have loaded the bundle from the build tree.
    const auto module = created.reported ("module").joinIntoString (" ");
    // The trailing slash stops a sibling path that merely shares the prefix from passing.
    ASSERT_TRUE (module.startsWith (ArdourHome::bundle().getFullPathName() + "/")) << created.output;

    // The reference plays the voice on every plug-in input and needs as many outputs.
    const auto channels = created.reported ("plugin-channels");
    // Two numbers are expected, inputs and outputs, and they must be equal.
    ASSERT_EQ (channels.size(), 2) << created.output;
    ASSERT_EQ (channels[0], channels[1]) << "inputs and outputs differ";
    // Every plug-in input must be fed from track channel 0, so each one receives the voice.
    for (const auto& trackChannel : created.reported ("plugin-inputs-from-track-channels"))
        ASSERT_EQ (trackChannel, "0") << created.output;

    const auto laid = layVoiceOnTrack (sessionFolder(), sessionName, trackName, voice);
    ASSERT_TRUE (laid.isEmpty()) << laid;
}

LuaRun ArdourSessionTest::runToTheEnd (const juce::String& scriptName, const std::function<juce::StringArray()>& arguments) const
{
    LuaRun run;
    // At most attempts runs are made; if none exits cleanly, the last run is kept and judged by
    // the check below.
    for (int attempt = 1; attempt <= attempts; ++attempt)
    {
        run = home->run (scriptName, arguments());
        if (run.exitedCleanly())
            break;
        std::cout << "Ardour died in run " << attempt << " of " << attempts << " of " << scriptName << ":\n"
                  << run.output << std::endl;
    }
    // Exactly one done report is required; zero means the script stopped before its end.
    EXPECT_EQ (run.reports ("done").size(), 1u) << scriptName << " did not get to its end:\n" << run.output;
    return run;
}

ArdourSessionTest::Render ArdourSessionTest::render (std::optional<Amounts> amounts, Afterwards afterwards)
{
    juce::File exportFolder;
    Render result;
    // Evaluated on each attempt, so every retry exports into a new render-N folder and a partial
    // export from a dead run is never read.
    result.run = runToTheEnd ("render.lua", [&] {
        exportFolder = folder.getChildFile ("render-" + juce::String (++renders));
        exportFolder.createDirectory();
        juce::StringArray arguments (sessionFolder().getFullPathName(), sessionName, ArdourHome::exportPresetId(),
                                     exportFolder.getFullPathName(), juce::String (voice.getNumSamples()),
                                     afterwards == Afterwards::save ? "save" : "close");
        // Without amounts, only the six fixed arguments are passed.
        if (amounts.has_value())
            arguments.addArray (juce::StringArray (juce::String (amounts->warmth), juce::String (amounts->presence)));
        return arguments;
    });
    EXPECT_EQ (result.run.reported ("exported"), juce::StringArray ("true")) << result.run.output;

    const auto files = exportFolder.findChildFiles (juce::File::findFiles, false, "*.wav");
    // Exactly one WAV is expected; otherwise audio stays empty and the length check below fails as
    // well.
    if (files.size() != 1)
        ADD_FAILURE() << files.size() << " WAV files in " << exportFolder.getFullPathName() << "\n" << result.run.output;
    else
        result.audio = wavfiles::readWav (files[0]);
    EXPECT_EQ (result.audio.getNumSamples(), voice.getNumSamples()) << "export in " << exportFolder.getFullPathName();
    return result;
}

std::optional<Amounts> ArdourSessionTest::reportedAmounts (const LuaRun& run)
{
    std::optional<int> warmth, presence;
    for (const auto& words : run.reports ("parameter"))
    {
        // The host's normalised value of a 0..100 whole-number parameter.
        const int amount = juce::roundToInt (words[1].getDoubleValue() * 100.0);
        if (words[0] == "WARMTH")
            warmth = amount;
        else if (words[0] == "PRESENCE")
            presence = amount;
    }
    // If either parameter is missing, the result is nullopt, which never equals a set of amounts.
    if (! warmth.has_value() || ! presence.has_value())
        return std::nullopt;
    return Amounts { *warmth, *presence };
}

HostCycle ArdourSessionTest::hostCycle (const LuaRun& renderRun) const
{
    // Block size and output latency come from the render run, and the channel count from the
    // creation run that SetUp kept in created.
    return { sessionRate, firstReportedNumber (renderRun, "block-size"), firstReportedNumber (renderRun, "output-latency"),
             firstReportedNumber (created, "plugin-channels") };
}
} // namespace ardour
