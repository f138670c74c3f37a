#pragma once

#include <vector>

// A deterministic stand-in for a speaking voice, so every run measures the
// same audio: a glottal-like harmonic series with a moving pitch, shaped by
// three vowel formants, cut into syllables and words with pauses, with bursts
// of hiss for S sounds and a faint noise floor. Stereo: the right channel is
// the left one a little later and a little quieter, like two close microphones.
struct VoiceSignal
{
    double sampleRate = 0.0;
    std::vector<float> left;
    std::vector<float> right;
};

VoiceSignal makeVoiceSignal (double sampleRate, double seconds);
