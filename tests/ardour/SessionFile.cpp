/*
 * Reads and edits the session XML that Ardour saved, for the tests. layVoiceOnTrack parses the
 * file, finds its TempoMap, Routes, Playlists, Sources and Regions elements, writes the voice as a
 * float WAV among the session's audio files, adds one Source and two Regions that refer to it, and
 * writes the XML back over the file. savedPluginParameters goes the other way: for each Route it
 * finds the processor of the given name, decodes its base64 VST3 chunk and collects the PARAM
 * entries of the plug-in's XML state. Neither throws; a missing piece gives an error text or an
 * empty map.
 */
#include "tests/ardour/SessionFile.h"

#include "tests/support/WavFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

namespace ardour
{
namespace
{
// Used both as the WAV's file name and as the Source's name, so the source points at the file that
// layVoiceOnTrack writes.
constexpr const char* voiceFileName = "voice.wav";

// First child in document order with this tag whose attribute equals value, or nullptr, so callers
// can chain lookups through null checks; with duplicates the first one wins.
juce::XmlElement* childWithAttribute (juce::XmlElement& parent, const juce::String& tag, const juce::String& attribute,
                                      const juce::String& value)
{
    for (auto* child : parent.getChildWithTagNameIterator (tag))
        if (child->getStringAttribute (attribute) == value)
            return child;
    return nullptr;
}

// A region of the whole voice file from the timeline's start. Ardour's
// timeline counts audio time in superclock ticks; a length carries its position.
juce::XmlElement* addRegion (juce::XmlElement& parent, const juce::String& name, juce::int64 id, juce::int64 sourceId,
                             juce::int64 lengthInTicks)
{
    auto* region = parent.createNewChildElement ("Region");
    region->setAttribute ("name", name);
    // Position and start both zero: the region sits at the timeline's start and begins at the
    // source's first sample.
    region->setAttribute ("position", "a0");
    region->setAttribute ("start", "a0");
    // For example, at 10 ticks per sample a 1000-sample voice gives "a10000@a0".
    region->setAttribute ("length", "a" + juce::String (lengthInTicks) + "@a0");
    region->setAttribute ("id", juce::String (id));
    region->setAttribute ("type", "audio");
    region->setAttribute ("source-0", juce::String (sourceId));
    region->setAttribute ("master-source-0", juce::String (sourceId));
    // One channel, matching the single source-0 and the mono voice.
    region->setAttribute ("channels", "1");
    return region;
}

// The plug-in's own chunk inside the VST3 state that Ardour saved: it starts
// with the framework's magic "VC2!" and holds the state as XML.
std::unique_ptr<juce::XmlElement> pluginChunkXml (const juce::String& base64State)
{
    juce::MemoryOutputStream decoded;
    // A malformed base64 text gives no state rather than a partial one.
    if (! juce::Base64::convertFromBase64 (decoded, base64State.trim()))
        return nullptr;

    const auto bytes = static_cast<const char*> (decoded.getData());
    const auto size = static_cast<int> (decoded.getDataSize());
    // Only offsets with more than eight bytes left are tried; the first match hands the rest of
    // the buffer to getXmlFromBinary, and if that yields nothing the null is returned without
    // trying later matches.
    for (int offset = 0; offset + 8 < size; ++offset)
        if (std::memcmp (bytes + offset, "VC2!", 4) == 0)
            return juce::AudioProcessor::getXmlFromBinary (bytes + offset, size - offset);
    return nullptr;
}
} // namespace

juce::File sessionFile (const juce::File& folder, const juce::String& name)
{
    // For example, folder "s" and name "take" give "s/take.ardour".
    return folder.getChildFile (name + ".ardour");
}

juce::String layVoiceOnTrack (const juce::File& folder, const juce::String& name, const juce::String& trackName,
                              const juce::AudioBuffer<float>& voice)
{
    const auto file = sessionFile (folder, name);
    auto session = juce::XmlDocument::parse (file);
    auto* tempoMap = session != nullptr ? session->getChildByName ("TempoMap") : nullptr;
    auto* routes = session != nullptr ? session->getChildByName ("Routes") : nullptr;
    auto* playlists = session != nullptr ? session->getChildByName ("Playlists") : nullptr;
    auto* sources = session != nullptr ? session->getChildByName ("Sources") : nullptr;
    auto* regions = session != nullptr ? session->getChildByName ("Regions") : nullptr;
    // Every element is checked before any change, so a wrong file is left untouched.
    if (tempoMap == nullptr || routes == nullptr || playlists == nullptr || sources == nullptr || regions == nullptr)
        return "not a session file as Ardour 7 writes it: " + file.getFullPathName();

    // The track is found by its name; its audio-playlist attribute holds the id of its playlist.
    auto* track = childWithAttribute (*routes, "Route", "name", trackName);
    auto* playlist = track != nullptr
                         ? childWithAttribute (*playlists, "Playlist", "id", track->getStringAttribute ("audio-playlist"))
                         : nullptr;
    if (playlist == nullptr)
        return "no playlist for the track " + trackName;

    const auto sampleRate = session->getStringAttribute ("sample-rate").getLargeIntValue();
    const auto ticksPerSecond = tempoMap->getStringAttribute ("superclocks-per-second").getLargeIntValue();
    // A length must be a whole number of ticks per sample: 96000 ticks per second at 48000 Hz is 2
    // per sample, while 100000 would be refused. The sampleRate check also keeps the modulo from
    // dividing by zero.
    if (sampleRate <= 0 || ticksPerSecond % sampleRate != 0)
        return "no whole number of superclock ticks per sample";

    // Ardour keeps a session's audio files under the name of its folder.
    const auto audioFile = folder.getChildFile ("interchange/" + folder.getFileName() + "/audiofiles/" + voiceFileName);
    // The WAV is written before the XML changes, so a failed write leaves the session file as it
    // was.
    if (! wavfiles::writeFloatWav (audioFile, voice, static_cast<double> (sampleRate)))
        return "cannot write " + audioFile.getFullPathName();

    // New objects take ids from the session's counter, as Ardour's own do.
    const auto sourceId = session->getStringAttribute ("id-counter").getLargeIntValue();
    // Three ids are taken: the source gets the counter, the whole-file region counter + 1, the
    // track's region counter + 2. Counter 500 gives ids 500, 501 and 502 and leaves 503 for the
    // next object.
    session->setAttribute ("id-counter", juce::String (sourceId + 3));

    auto* source = sources->createNewChildElement ("Source");
    source->setAttribute ("name", voiceFileName);
    source->setAttribute ("type", "audio");
    source->setAttribute ("flags", "");
    source->setAttribute ("id", juce::String (sourceId));
    source->setAttribute ("channel", "0");

    // The int sample count is multiplied as a 64-bit value, so long voices do not overflow.
    const auto lengthInTicks = voice.getNumSamples() * (ticksPerSecond / sampleRate);
    // The whole-file region lives only in the session's region list; the playlist gets its own
    // region over the same source.
    addRegion (*regions, "voice", sourceId + 1, sourceId, lengthInTicks)->setAttribute ("whole-file", "1");
    auto* onTrack = addRegion (*playlist, "voice.1", sourceId + 2, sourceId, lengthInTicks);
    // A default region fades in and out over its first and last 64 samples.
    onTrack->setAttribute ("fade-in-active", "0");
    onTrack->setAttribute ("fade-out-active", "0");

    // An empty string means success, as the header's contract asks.
    return session->writeTo (file) ? juce::String() : "cannot write " + file.getFullPathName();
}

std::map<juce::String, double> savedPluginParameters (const juce::File& session, const juce::String& pluginName)
{
    // Stays empty when the file cannot be parsed, has no Routes, or no route carries the plug-in.
    std::map<juce::String, double> parameters;
    const auto xml = juce::XmlDocument::parse (session);
    auto* routes = xml != nullptr ? xml->getChildByName ("Routes") : nullptr;
    if (routes == nullptr)
        return parameters;

    // Every route is scanned; if two carry the plug-in, the later route's values overwrite equal
    // ids.
    for (auto* route : routes->getChildWithTagNameIterator ("Route"))
    {
        auto* processor = childWithAttribute (*route, "Processor", "name", pluginName);
        auto* vst3State = processor != nullptr ? processor->getChildByName ("vst3") : nullptr;
        auto* chunk = vst3State != nullptr ? vst3State->getChildByName ("chunk") : nullptr;
        // The value is read as a double on the parameter's own scale, as the plug-in's state
        // stores it.
        if (const auto state = chunk != nullptr ? pluginChunkXml (chunk->getAllSubText()) : nullptr)
            for (auto* parameter : state->getChildWithTagNameIterator ("PARAM"))
                parameters[parameter->getStringAttribute ("id")] = parameter->getDoubleAttribute ("value");
    }
    return parameters;
}
} // namespace ardour
