/*
 * Implements the plug-in processor: two whole-number parameters, warmth and presence (0..100,
 * default 40), whose atomic values the constructor caches. prepareToPlay configures the
 * VoiceEngine. processBlock hands the current amounts to the engine, lets it process the buffer in
 * place, and then publishes the engine's reduction readings and output level into atomics for the
 * editor. There is a single fixed, unnamed program.
 */
#include "processor/TarwenProcessor.h"

#include "editor/TarwenEditor.h"

namespace
{
// Used while a parameter pointer is null; it equals the parameters' default of 40.
constexpr float fallbackAmount = 40.0f;
// Keeps log10 finite: 1e-12 gives 10 times log10 = -120 dB, the same as outputLevelDb's starting
// value.
constexpr float meanSquareFloor = 1e-12f;

float amountOrFallback (const std::atomic<float>* parameter) noexcept
{
    return parameter != nullptr ? parameter->load() : fallbackAmount;
}
} // namespace

TarwenProcessor::TarwenProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, juce::Identifier ("TARWEN"), createParameterLayout())
{
    // Looked up once by ID, so processBlock reads the atomics without any lookup.
    warmthParam = apvts.getRawParameterValue ("warmth");
    presenceParam = apvts.getRawParameterValue ("presence");
}

TarwenProcessor::~TarwenProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout TarwenProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Version 1 IDs; the values are whole numbers from 0 to 100, default 40.
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "warmth", 1 }, "WARMTH", 0, 100, 40));
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "presence", 1 }, "PRESENCE", 0, 100, 40));
    return layout;
}

const juce::String TarwenProcessor::getName() const { return "TARWEN"; }

void TarwenProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    setLatencySamples (0);
    // The noise stage is not part of this product; it stays off from the first preparation on.
    engine.noiseStageEnabled = false;
    // Passes the output channel count; because isBusesLayoutSupported requires input to equal
    // output, this is also the input count.
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());
}

void TarwenProcessor::releaseResources()
{
    engine.reset();
}

void TarwenProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Output channels beyond the inputs are cleared before the engine sees them; with the matching
    // layouts accepted below, the loop normally runs zero times.
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    // The status atomics keep their previous values for an empty block.
    if (numChannels == 0 || numSamples == 0)
        return;

    // Control and noise are not offered in this product: held at 0.
    engine.setKnobs ({ amountOrFallback (warmthParam), amountOrFallback (presenceParam), 0.0f, 0.0f });
    // Processes every channel in place with the amounts just set, passed as 0..100 values.
    engine.process (buffer.getArrayOfWritePointers(), numChannels, numSamples);

    // Relaxed ordering is used because each value is read on its own by the editor, so no ordering
    // between the stores is needed.
    deEssReductionDb.store (engine.deEssReductionDb, std::memory_order_relaxed);
    noiseReductionDb.store (engine.noiseReductionDb, std::memory_order_relaxed);
    controlReductionDb.store (engine.controlReductionDb, std::memory_order_relaxed);

    const float meanSquare = engine.outputMeanSquare < meanSquareFloor ? meanSquareFloor : engine.outputMeanSquare;
    // Converts mean square to dB; e.g. 0.01 gives -20 dB, and anything below the floor reads -120
    // dB.
    outputLevelDb.store (10.0f * std::log10 (meanSquare), std::memory_order_relaxed);
}

double TarwenProcessor::getTailLengthSeconds() const { return 0.0; }
bool TarwenProcessor::acceptsMidi() const { return false; }
bool TarwenProcessor::producesMidi() const { return false; }
bool TarwenProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TarwenProcessor::createEditor()
{
    return new TarwenEditor (*this);
}

bool TarwenProcessor::hasEditor() const { return true; }

int TarwenProcessor::getNumPrograms() { return 1; }
int TarwenProcessor::getCurrentProgram() { return 0; }
void TarwenProcessor::setCurrentProgram (int) {}
const juce::String TarwenProcessor::getProgramName (int) { return {}; }
void TarwenProcessor::changeProgramName (int, const juce::String&) {}

bool TarwenProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    // Accepts only matched main input and output, mono or stereo; mono in with stereo out is
    // refused here.
    if (input != output)
        return false;

    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

// The factory the framework's plug-in wrappers call to create each instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarwenProcessor();
}
