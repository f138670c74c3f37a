/*
 * Tests processBlock on a processor prepared at 48 kHz with 512-sample blocks. The tests cover the
 * atomic meter values it publishes, the ceiling that holds its output down, and how parameters
 * reach the engine. The fixture feeds noise from a seeded generator, so each run gets the same
 * samples, and it reads published values and engine fields directly after each call. Cases cover
 * empty buffers, silence, full-scale noise, parameter ramps, release and re-arming, MIDI
 * pass-through and mono input.
 */
#include "processor/TarwenProcessor.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

namespace
{
constexpr double sampleRate = 48000.0;
// Largest absolute output sample that the tests allow after processing.
constexpr float ceiling = 0.8913f;

class ProcessBlock : public ::testing::Test
{
protected:
    void SetUp() override { processor.prepareToPlay (sampleRate, 512); }

    void setParameter (const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    juce::AudioBuffer<float> noise (int channels, int samples, float amplitude)
    {
        // Uniform noise between -amplitude and amplitude on every channel, drawn from the
        // fixture's seeded generator.
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
        return buffer;
    }

    void process (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); }

    // Snapshot of the four atomic values the processor publishes, compared with exact equality.
    struct Published
    {
        float deEss, noise, control, output;
        bool operator== (const Published& o) const
        {
            return deEss == o.deEss && noise == o.noise && control == o.control && output == o.output;
        }
    };

    Published published() const
    {
        return { processor.deEssReductionDb.load(), processor.noiseReductionDb.load(),
                 processor.controlReductionDb.load(), processor.outputLevelDb.load() };
    }

    TarwenProcessor processor;
    juce::MidiBuffer midi;
    // A fixed seed makes every run draw the same noise.
    juce::Random random { 1234 };
};

TEST_F (ProcessBlock, EmptyBlocksChangeNothing)
{
    auto loud = noise (2, 4800, 0.5f);
    process (loud);
    const auto before = published();
    const auto engineCounter = processor.engine.meterCounter;
    // Floating-point control and status register. The test requires it to be unchanged after each
    // empty block.
    const auto mode = _mm_getcsr();

    // Zero samples, zero channels, and both together: each must leave the meters, the engine's
    // meter counter and the register untouched.
    for (auto [channels, samples] : { std::pair { 2, 0 }, std::pair { 0, 256 }, std::pair { 0, 0 } })
    {
        juce::AudioBuffer<float> empty (channels, samples);
        process (empty);
        EXPECT_EQ (published(), before) << channels << " channels, " << samples << " samples";
        EXPECT_EQ (processor.engine.meterCounter, engineCounter);
        EXPECT_EQ (_mm_getcsr(), mode);
    }
}

TEST_F (ProcessBlock, SilencePublishesTheLevelFloor)
{
    juce::AudioBuffer<float> silence (2, 4800);
    silence.clear();
    process (silence);
    // Silence gives the -120 dB floor rather than the log of zero.
    EXPECT_EQ (processor.outputLevelDb.load(), -120.0f);
    EXPECT_EQ (processor.deEssReductionDb.load(), 0.0f);
}

TEST_F (ProcessBlock, OutputStaysUnderTheCeilingAndLevelIsPublished)
{
    auto buffer = noise (2, 48000, 1.0f);
    process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_LE (std::abs (buffer.getSample (ch, i)), ceiling);

    // The output level is the mean square in decibels. For example, a mean square of 0.1 gives -10
    // dB, so the next check requires a mean square above 0.1.
    const float expected = 10.0f * std::log10 (processor.engine.outputMeanSquare);
    EXPECT_EQ (processor.outputLevelDb.load(), expected);
    EXPECT_GT (processor.outputLevelDb.load(), -10.0f);
}

TEST_F (ProcessBlock, ControlAndNoiseStayOffWhateverTheInput)
{
    // The noise stage is disabled, so with any settings and any input its reduction and the
    // control stage's current value stay at zero.
    EXPECT_FALSE (processor.engine.noiseStageEnabled);
    for (float amount : { 0.0f, 100.0f })
    {
        setParameter ("warmth", amount);
        setParameter ("presence", amount);
        for (float amplitude : { 0.0f, 0.01f, 1.0f })
        {
            auto buffer = noise (2, 1024, amplitude);
            process (buffer);
            EXPECT_EQ (processor.noiseReductionDb.load(), 0.0f);
            EXPECT_EQ (processor.controlReductionDb.load(), 0.0f);
            EXPECT_EQ (processor.engine.control.current, 0.0f);
            EXPECT_EQ (processor.engine.noise.current, 0.0f);
        }
    }
}

TEST_F (ProcessBlock, FirstBlockAppliesParametersAtOnceThenRamps)
{
    setParameter ("warmth", 100.0f);
    // Re-preparing after the change re-arms the first-block snap, so the first block starts at the
    // new value 1.0 instead of ramping from 0.4.
    processor.prepareToPlay (sampleRate, 512);

    auto first = noise (2, 512, 0.1f);
    process (first);
    EXPECT_EQ (processor.engine.warmthBuf[0], 1.0f);
    EXPECT_EQ (processor.engine.control.current, 0.0f);

    setParameter ("warmth", 40.0f);
    auto second = noise (2, 256, 0.1f);
    process (second);
    // After the change to 40 the second block ramps. It starts just below 1.0 and is still above
    // 0.4 at its last sample, while the target is already 0.4.
    EXPECT_LT (processor.engine.warmthBuf[0], 1.0f);
    EXPECT_GT (processor.engine.warmthBuf[0], 0.99f);
    EXPECT_GT (processor.engine.warmthBuf[255], 0.4f);
    EXPECT_EQ (processor.engine.warmth.target, 0.4f);
}

TEST_F (ProcessBlock, ReleaseKeepsPublishedValuesAndRearmsTheSnap)
{
    auto buffer = noise (2, 4800, 0.5f);
    process (buffer);
    const auto before = published();

    processor.releaseResources();
    EXPECT_EQ (published(), before);
    // releaseResources keeps the published values but re-arms the snap for the next block.
    EXPECT_TRUE (processor.engine.firstBlock);
}

TEST_F (ProcessBlock, MidiIsLeftAlone)
{
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 10);
    auto buffer = noise (2, 512, 0.1f);
    process (buffer);

    // The MIDI buffer comes back with the same single event at the same position.
    ASSERT_EQ (midi.getNumEvents(), 1);
    const auto event = *midi.begin();
    EXPECT_EQ (event.samplePosition, 10);
    EXPECT_TRUE (event.getMessage().isNoteOn());
}

TEST_F (ProcessBlock, MonoBuffersAreProcessed)
{
    auto buffer = noise (1, 2048, 1.0f);
    process (buffer);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        ASSERT_LE (std::abs (buffer.getSample (0, i)), ceiling);
    // Mono input is processed too, and the level rises above the floor.
    EXPECT_GT (processor.outputLevelDb.load(), -120.0f);
}
} // namespace
