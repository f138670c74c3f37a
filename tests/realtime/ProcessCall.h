#pragma once

// One IAudioProcessor::process call as a host makes it: separate input and
// output buffers, the block's parameter changes and a transport context.
// Everything is allocated up front, so preparing and making a call allocates
// and locks nothing on the host's side.

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <array>
#include <vector>

namespace directhost
{
// The changes of one parameter within a block.
class ParameterQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    void reset (Steinberg::Vst::ParamID id) noexcept;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return parameterId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return pointCount; }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset, Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value, Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Point
    {
        Steinberg::int32 sampleOffset;
        Steinberg::Vst::ParamValue value;
    };

    Steinberg::Vst::ParamID parameterId = 0;
    Steinberg::int32 pointCount = 0;
    std::array<Point, 8> points {};
};

// The changes of all parameters within a block, for a few parameters.
class ParameterChangeList final : public Steinberg::Vst::IParameterChanges
{
public:
    void clear() noexcept { queueCount = 0; }
    // A change of the parameter to a normalised value at the block's start.
    void add (Steinberg::Vst::ParamID id, double normalisedValue) noexcept;

    Steinberg::int32 PLUGIN_API getParameterCount() override { return queueCount; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::int32 queueCount = 0;
    std::array<ParameterQueue, 8> queues {};
};

class ProcessCall
{
public:
    ProcessCall (int numChannels, int maxBlockSize, double sampleRate);

    float* input (int channel) noexcept { return inputChannels[static_cast<std::size_t> (channel)]; }
    const float* output (int channel) const noexcept { return outputChannels[static_cast<std::size_t> (channel)]; }
    ParameterChangeList& parameterChanges() noexcept { return inputChanges; }

    // Processes numSamples samples of the input into the output; the
    // transport then moves on by as many samples.
    Steinberg::tresult process (Steinberg::Vst::IAudioProcessor& processor, int numSamples) noexcept;
    // The call a host makes to hand over parameter changes without audio:
    // no samples and no buses.
    Steinberg::tresult flushParameters (Steinberg::Vst::IAudioProcessor& processor) noexcept;

private:
    std::vector<float> samples;
    std::vector<float*> inputChannels;
    std::vector<float*> outputChannels;
    Steinberg::Vst::AudioBusBuffers inputBus {};
    Steinberg::Vst::AudioBusBuffers outputBus {};
    ParameterChangeList inputChanges;
    ParameterChangeList outputChanges;
    Steinberg::Vst::ProcessContext context {};
    Steinberg::Vst::ProcessData data;
};
} // namespace directhost
