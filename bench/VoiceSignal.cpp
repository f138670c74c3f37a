#include "bench/VoiceSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Syllables of 180 ms, four to a word, 160 ms of pause after each word; every
// third syllable ends in an S sound of 110 ms.
constexpr double syllableSeconds = 0.18;
constexpr int syllablesPerWord = 4;
constexpr double pauseSeconds = 0.16;
constexpr double hissSeconds = 0.11;
constexpr int hissEvery = 3;

// Formant frequencies and gains of the vowels the syllables cycle through.
struct Vowel
{
    double frequency[3];
    double gain[3];
};
constexpr Vowel vowels[] = {
    { { 800.0, 1200.0, 2500.0 }, { 1.0, 0.5, 0.2 } },   // a
    { { 400.0, 2000.0, 2600.0 }, { 1.0, 0.35, 0.25 } }, // e
    { { 300.0, 2300.0, 3000.0 }, { 1.0, 0.3, 0.2 } },   // i
    { { 350.0, 800.0, 2300.0 }, { 1.0, 0.45, 0.1 } },   // u
};
constexpr int numVowels = static_cast<int> (sizeof (vowels) / sizeof (vowels[0]));

struct Noise
{
    std::uint32_t state = 0x12345678u;

    // xorshift32: the same sequence on every machine.
    double next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double> (state) / 2147483648.0 - 1.0;
    }
};

// Two-pole resonator with unit gain at its centre, bandwidth in Hz.
struct Resonator
{
    double a1 = 0.0, a2 = 0.0, gain = 0.0, y1 = 0.0, y2 = 0.0;

    void tune (double frequency, double bandwidth, double sampleRate) noexcept
    {
        const double r = std::exp (-pi * bandwidth / sampleRate);
        a1 = 2.0 * r * std::cos (2.0 * pi * frequency / sampleRate);
        a2 = -r * r;
        gain = 1.0 - r;
    }

    double process (double x) noexcept
    {
        const double y = gain * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Raised-cosine rise and fall over the given fraction at each end of 0..1.
double fade (double position, double edge) noexcept
{
    if (position < edge)
        return 0.5 - 0.5 * std::cos (pi * position / edge);
    if (position > 1.0 - edge)
        return 0.5 - 0.5 * std::cos (pi * (1.0 - position) / edge);
    return 1.0;
}

// Band-limited glottal source: harmonics below 5 kHz falling at 12 dB per octave.
double glottalSource (double phase, double f0) noexcept
{
    double sum = 0.0;
    for (int k = 1; k * f0 < 5000.0; ++k)
        sum += std::sin (k * phase) / (k * k);
    return sum;
}
} // namespace

VoiceSignal makeVoiceSignal (double sampleRate, double seconds)
{
    const auto length = static_cast<std::size_t> (sampleRate * seconds);
    const double wordSeconds = syllablesPerWord * syllableSeconds + pauseSeconds;

    VoiceSignal signal;
    signal.sampleRate = sampleRate;
    signal.left.resize (length);

    Noise noise;
    Resonator formants[3];
    int tunedSyllable = -1;
    double phase = 0.0;
    double previousHiss = 0.0;

    for (std::size_t n = 0; n < length; ++n)
    {
        const double t = static_cast<double> (n) / sampleRate;
        const double inWord = std::fmod (t, wordSeconds);
        const int word = static_cast<int> (t / wordSeconds);
        const int syllableInWord = static_cast<int> (inWord / syllableSeconds);
        const bool voiced = syllableInWord < syllablesPerWord;
        const int syllable = word * syllablesPerWord + syllableInWord;

        // Intonation: a slow melody plus a little vibrato around 120 Hz.
        const double f0 = 120.0 * (1.0 + 0.15 * std::sin (2.0 * pi * 0.4 * t)) * (1.0 + 0.01 * std::sin (2.0 * pi * 5.5 * t));
        phase = std::fmod (phase + 2.0 * pi * f0 / sampleRate, 2.0 * pi);

        double sample = 0.0;
        if (voiced)
        {
            if (syllable != tunedSyllable)
            {
                const auto& vowel = vowels[syllable % numVowels];
                for (int f = 0; f < 3; ++f)
                    formants[f].tune (vowel.frequency[f], 80.0 + 40.0 * f, sampleRate);
                tunedSyllable = syllable;
            }

            const double position = (inWord - syllableInWord * syllableSeconds) / syllableSeconds;
            const double source = glottalSource (phase, f0) + 0.02 * noise.next();
            const auto& vowel = vowels[syllable % numVowels];
            double vowelSample = 0.0;
            for (int f = 0; f < 3; ++f)
                vowelSample += vowel.gain[f] * formants[f].process (source);
            sample = 0.9 * vowelSample * fade (position, 0.2);

            // The S: hiss with its energy above 4 kHz (a first difference of white
            // noise), loud enough against the vowel for the de-esser to act on it.
            const double hissStart = 1.0 - hissSeconds / syllableSeconds;
            if (syllable % hissEvery == hissEvery - 1 && position > hissStart)
            {
                const double white = noise.next();
                const double hiss = white - previousHiss;
                previousHiss = white;
                sample = 0.1 * sample + 1.5 * hiss * fade ((position - hissStart) / (1.0 - hissStart), 0.3);
            }
        }

        // Room and microphone noise, about -66 dBFS.
        sample += 0.0005 * noise.next();
        signal.left[n] = static_cast<float> (sample);
    }

    // Peak at -6 dBFS, so the limiter stays mostly idle as with a sensible input gain.
    float peak = 0.0f;
    for (float x : signal.left)
        peak = std::max (peak, std::abs (x));
    for (float& x : signal.left)
        x *= 0.5f / peak;

    constexpr std::size_t rightDelay = 7;
    signal.right.assign (length, 0.0f);
    for (std::size_t n = rightDelay; n < length; ++n)
        signal.right[n] = 0.9f * signal.left[n - rightDelay];

    return signal;
}
