#pragma once

// A VST3 host made of nothing but the VST3 interfaces: it opens a bundle's
// Linux module, creates the component and its edit controller, connects them
// and drives them through the calls any host application makes. No framework
// runs on the host side, so the module's own process path can be called
// directly and nothing the host does shares code with the module's wrapper.

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <functional>
#include <string>

namespace directhost
{
// The opened module: ModuleEntry on opening, ModuleExit on closing.
// Throws std::runtime_error when the bundle cannot be loaded.
class Vst3Module
{
public:
    explicit Vst3Module (const std::string& bundlePath);
    ~Vst3Module();
    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    Steinberg::IPluginFactory& factory() const noexcept { return *pluginFactory; }

private:
    void* library = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
};

struct ProcessSetup
{
    double sampleRate = 48000.0;
    int maxBlockSize = 512;
    int numChannels = 2; // the same on the input and the output bus
};

// One instance of the module's first audio effect, set up for the given
// rate, largest block and channel count, active and processing until it is
// destroyed. Throws std::runtime_error when a step a host relies on fails.
class Vst3Instance
{
public:
    Vst3Instance (const Vst3Module& module, const ProcessSetup& setup);
    ~Vst3Instance();
    Vst3Instance (const Vst3Instance&) = delete;
    Vst3Instance& operator= (const Vst3Instance&) = delete;

    Steinberg::Vst::IComponent& component() const noexcept { return *componentPart; }
    Steinberg::Vst::IAudioProcessor& processor() const noexcept { return *audioProcessor; }
    Steinberg::Vst::IEditController& controller() const noexcept { return *editController; }

    // The identifier of the parameter with this title, or of the one the
    // module marks as its bypass. Throws when there is none.
    Steinberg::Vst::ParamID parameterId (const std::u16string& title) const;
    Steinberg::Vst::ParamID bypassParameterId() const;

private:
    void release() noexcept;
    Steinberg::Vst::ParamID firstParameterWhere (const std::function<bool (const Steinberg::Vst::ParameterInfo&)>& matches) const;

    Steinberg::Vst::IComponent* componentPart = nullptr;
    Steinberg::Vst::IAudioProcessor* audioProcessor = nullptr;
    Steinberg::Vst::IEditController* editController = nullptr;
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
    bool processing = false;
};
} // namespace directhost
