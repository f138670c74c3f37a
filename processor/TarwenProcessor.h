/*
 * Declares the processor shared by the host and the editor: the parameter tree, the engine, and
 * the atomics through which the audio thread publishes its readings. The fields are public so that
 * the editor reads them directly. The audio thread writes the reduction and level atomics once per
 * non-empty block and reads warmthParam and presenceParam, which the constructor sets from apvts.
 */
#pragma once

#include "engine/VoiceEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The plug-in's processor: two host parameters, the voice engine, and the
// status values the editor shows.
class TarwenProcessor : public juce::AudioProcessor
{
public:
    TarwenProcessor();
    ~TarwenProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // warmthParam and presenceParam point into this tree, so they are valid only as long as it
    // lives.
    juce::AudioProcessorValueTreeState apvts;
    VoiceEngine engine;

    // Written by the audio thread after each block, read by the editor.
    std::atomic<float> deEssReductionDb { 0.0f };
    std::atomic<float> noiseReductionDb { 0.0f };
    std::atomic<float> controlReductionDb { 0.0f };
    // Starts at -120 dB, the same value processBlock's mean-square floor gives for silence.
    std::atomic<float> outputLevelDb { -120.0f };

    // Null until the constructor fetches them; while null, processBlock uses 40.
    std::atomic<float>* warmthParam = nullptr;
    std::atomic<float>* presenceParam = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarwenProcessor)
};
