/*
 * Host-owned parameter change objects and a reusable ProcessData for calling a module's process.
 * ParameterChangeList keeps its queues and each ParameterQueue keeps its points in arrays whose
 * size is their capacity, and neither class ever grows them: when one is full, the addition is
 * refused. ProcessCall lays out the input channels then the output channels in one sample vector,
 * points the two buses at them, and fills in a playing 120 bpm 4/4 context. process sends audio
 * and moves project time on; flushParameters sends only parameter changes. Both clear the output
 * changes before the call.
 */
#include "tests/realtime/ProcessCall.h"

#include "tests/realtime/HostOwnedObject.h"

namespace directhost
{
using namespace Steinberg;

void ParameterQueue::reset (Vst::ParamID id) noexcept
{
    // Reuses the queue for a new parameter and drops its old points.
    parameterId = id;
    pointCount = 0;
}

tresult PLUGIN_API ParameterQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    // An out-of-range index leaves the outputs untouched.
    if (index < 0 || index >= pointCount)
        return kResultFalse;
    sampleOffset = points[static_cast<std::size_t> (index)].sampleOffset;
    value = points[static_cast<std::size_t> (index)].value;
    return kResultOk;
}

tresult PLUGIN_API ParameterQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // A full queue refuses the point instead of growing.
    if (pointCount == static_cast<int32> (points.size()))
        return kResultFalse;
    index = pointCount++;
    points[static_cast<std::size_t> (index)] = { sampleOffset, value };
    return kResultOk;
}

tresult PLUGIN_API ParameterQueue::queryInterface (const TUID requested, void** object)
{
    return answerQuery (*this, requested, Vst::IParamValueQueue_iid, object);
}

void ParameterChangeList::add (Vst::ParamID id, double normalisedValue) noexcept
{
    int32 index = 0;
    // Each change is one point at sample offset 0, so the value holds from the block's start; a
    // full list drops it, and the same id twice adds a second point to one queue.
    if (auto* queue = addParameterData (id, index))
        queue->addPoint (0, normalisedValue, index);
}

Vst::IParamValueQueue* PLUGIN_API ParameterChangeList::getParameterData (int32 index)
{
    return index >= 0 && index < queueCount ? &queues[static_cast<std::size_t> (index)] : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChangeList::addParameterData (const Vst::ParamID& id, int32& index)
{
    // An id already in the list gets its existing queue back, and index receives that queue's
    // position.
    for (index = 0; index < queueCount; ++index)
        if (queues[static_cast<std::size_t> (index)].getParameterId() == id)
            return &queues[static_cast<std::size_t> (index)];

    // With every queue in use the change is refused and null returned.
    if (queueCount == static_cast<int32> (queues.size()))
        return nullptr;
    index = queueCount++;
    auto& queue = queues[static_cast<std::size_t> (index)];
    queue.reset (id);
    return &queue;
}

tresult PLUGIN_API ParameterChangeList::queryInterface (const TUID requested, void** object)
{
    return answerQuery (*this, requested, Vst::IParameterChanges_iid, object);
}

ProcessCall::ProcessCall (int numChannels, int maxBlockSize, double sampleRate)
    : samples (static_cast<std::size_t> (2 * numChannels * maxBlockSize))
{
    for (int channel = 0; channel < 2 * numChannels; ++channel)
    {
        // Stereo at 256 samples gives 1024 floats: inputs at offsets 0 and 256, outputs at 512 and
        // 768. The vector is never resized afterwards, so these pointers stay valid.
        auto* start = samples.data() + static_cast<std::size_t> (channel * maxBlockSize);
        (channel < numChannels ? inputChannels : outputChannels).push_back (start);
    }
    inputBus.numChannels = numChannels;
    // Taken after every push_back, so no later reallocation moves the arrays the buses point to.
    inputBus.channelBuffers32 = inputChannels.data();
    outputBus.numChannels = numChannels;
    outputBus.channelBuffers32 = outputChannels.data();

    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid;
    context.sampleRate = sampleRate;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;

    // Realtime mode and 32-bit samples, the same as the instance's setupProcessing.
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    data.processContext = &context;
}

tresult ProcessCall::process (Vst::IAudioProcessor& processor, int numSamples) noexcept
{
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    outputChanges.clear();
    const auto result = processor.process (data);
    // Moves the next block's position on by this block's length; a flush leaves time where it is.
    context.projectTimeSamples += numSamples;
    return result;
}

tresult ProcessCall::flushParameters (Vst::IAudioProcessor& processor) noexcept
{
    // Zero samples and no buses: the module receives only the queued parameter changes.
    data.numSamples = 0;
    data.numInputs = 0;
    data.numOutputs = 0;
    data.inputs = nullptr;
    data.outputs = nullptr;
    outputChanges.clear();
    return processor.process (data);
}
} // namespace directhost
