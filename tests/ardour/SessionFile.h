#pragma once

// The session file that the Lua scripts save, as the tests change and read it.
// Ardour's Lua tool cannot import audio, so the voice is laid on the track by
// writing its file's source and region into the session.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <map>

namespace ardour
{
// The file of a session saved in folder under name.
juce::File sessionFile (const juce::File& folder, const juce::String& name);

// Writes the voice as a 32-bit float WAV among the session's audio files and
// lays it on the track's playlist as one region at the timeline's start,
// without fades. Empty on success, otherwise what went wrong.
juce::String layVoiceOnTrack (const juce::File& folder, const juce::String& name, const juce::String& trackName,
                              const juce::AudioBuffer<float>& voice);

// The parameters (id to value) in the plug-in's own state, as the session
// holds it for the VST3 plug-in of that name; empty when there is none.
std::map<juce::String, double> savedPluginParameters (const juce::File& session, const juce::String& pluginName);
} // namespace ardour
