/*
 * Loads a VST3 bundle's Linux module with dlopen, runs its ModuleEntry and keeps its plug-in
 * factory, then builds one audio-effect instance from that factory: the component and the edit
 * controller are created, initialised with one static host context, connected to each other both
 * ways, given a bus layout, activated and started. Each failed step throws std::runtime_error
 * through check, and the instance constructor undoes whatever it finished through release before
 * rethrowing. release tears down in the reverse order: stop processing, deactivate, disconnect,
 * then terminate and release the controller before the component. Parameter lookups walk the
 * controller's list and return the first match.
 */
#include "tests/realtime/DirectVst3Host.h"

#include "tests/realtime/HostOwnedObject.h"

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <cstring>
#include <stdexcept>

#include <dlfcn.h>

namespace directhost
{
namespace
{
using namespace Steinberg;

void check (bool succeeded, const std::string& step)
{
    if (! succeeded)
        throw std::runtime_error ("VST3 host: " + step + " failed");
}

// Only kResultOk passes; kResultFalse, kNotImplemented and every other code throw, so a caller
// that accepts an unimplemented call must test the result itself, as the setProcessing step does.
void check (tresult result, const std::string& step)
{
    check (result == kResultOk, step);
}

// The host context handed to both parts: a name, and no further services.
class HostApplication final : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        // The literal is 18 characters plus its terminator, 38 bytes; memcpy copies the terminator
        // too, and String128 holds 128 units.
        const char16_t hostName[] = u"TARWEN direct host";
        std::memcpy (name, hostName, sizeof (hostName));
        return kResultOk;
    }

    // The host makes no objects for the module, so it clears the out pointer before reporting
    // kNotImplemented.
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }

    tresult PLUGIN_API queryInterface (const TUID requested, void** object) override
    {
        return answerQuery (*this, requested, Vst::IHostApplication_iid, object);
    }

    // Both counts return a constant and never delete: the object is a static with the program's
    // lifetime, so the module's reference counting cannot free it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// One context shared by every instance the process creates.
HostApplication hostApplication;

template <typename Interface>
Interface* queryInterface (FUnknown& object, const TUID iid)
{
    void* result = nullptr;
    // Turns a failed query into null; a successful one hands the caller a reference it must give
    // back, as releaseAndClear does.
    return object.queryInterface (iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

template <typename Interface>
void releaseAndClear (Interface*& object) noexcept
{
    // Null-tolerant so release can run after a constructor that stopped partway; clearing makes a
    // second call do nothing.
    if (object != nullptr)
        object->release();
    object = nullptr;
}

std::string moduleFile (const std::string& bundlePath)
{
    // For "/x/Tarwen.vst3" the name is "Tarwen" and the file
    // "/x/Tarwen.vst3/Contents/x86_64-linux/Tarwen.so"; with no slash, npos + 1 wraps to 0 and the
    // name starts at the beginning.
    const auto nameStart = bundlePath.find_last_of ('/') + 1;
    const auto name = bundlePath.substr (nameStart, bundlePath.rfind (".vst3") - nameStart);
    return bundlePath + "/Contents/x86_64-linux/" + name + ".so";
}

template <typename Function>
Function moduleFunction (void* library, const char* name)
{
    // A missing export throws with the symbol's name instead of returning a null function pointer
    // to be called.
    auto* function = reinterpret_cast<Function> (dlsym (library, name));
    check (function != nullptr, std::string ("finding ") + name);
    return function;
}

PClassInfo audioEffectClass (IPluginFactory& factory)
{
    // Classes whose info cannot be read are skipped; the first one in the audio effect category
    // wins.
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info {};
        if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            return info;
    }
    throw std::runtime_error ("VST3 host: the module lists no audio effect");
}

Vst::SpeakerArrangement arrangementFor (int numChannels)
{
    check (numChannels == 1 || numChannels == 2, "choosing a mono or stereo layout");
    return numChannels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
}
} // namespace

Vst3Module::Vst3Module (const std::string& bundlePath)
{
    const auto file = moduleFile (bundlePath);
    // RTLD_NOW resolves every symbol now, so an unresolved one fails here and not inside a later
    // call; RTLD_LOCAL keeps the module's symbols out of the global scope.
    library = dlopen (file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw std::runtime_error ("VST3 host: cannot open " + file + ": " + dlerror());

    using ModuleEntry = bool (*) (void*);
    using GetPluginFactory = IPluginFactory* (PLUGIN_API*) ();
    if (! moduleFunction<ModuleEntry> (library, "ModuleEntry") (library))
    {
        // The destructor never runs for a constructor that throws, so the library must be closed
        // here.
        dlclose (library);
        throw std::runtime_error ("VST3 host: ModuleEntry failed");
    }
    pluginFactory = moduleFunction<GetPluginFactory> (library, "GetPluginFactory")();
    check (pluginFactory != nullptr, "GetPluginFactory");
}

Vst3Module::~Vst3Module()
{
    // The factory is released while the module is still entered and mapped; ModuleExit then runs
    // before dlclose unmaps its code.
    pluginFactory->release();
    using ModuleExit = bool (*)();
    moduleFunction<ModuleExit> (library, "ModuleExit")();
    dlclose (library);
}

Vst3Instance::Vst3Instance (const Vst3Module& module, const ProcessSetup& setup)
{
    try
    {
        auto& factory = module.factory();
        const auto effect = audioEffectClass (factory);
        // The component pointer is written straight into the member, so release finds it even if a
        // later step throws.
        check (factory.createInstance (effect.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&componentPart)), "creating the component");
        check (componentPart->initialize (&hostApplication), "initialising the component");
        audioProcessor = queryInterface<Vst::IAudioProcessor> (*componentPart, Vst::IAudioProcessor_iid);
        check (audioProcessor != nullptr, "finding the audio processor");

        TUID controllerClass {};
        // The edit controller is a separate class, named by the component and created from the
        // same factory.
        check (componentPart->getControllerClassId (controllerClass), "asking for the controller class");
        check (factory.createInstance (controllerClass, Vst::IEditController_iid, reinterpret_cast<void**> (&editController)), "creating the controller");
        check (editController->initialize (&hostApplication), "initialising the controller");

        componentConnection = queryInterface<Vst::IConnectionPoint> (*componentPart, Vst::IConnectionPoint_iid);
        controllerConnection = queryInterface<Vst::IConnectionPoint> (*editController, Vst::IConnectionPoint_iid);
        check (componentConnection != nullptr && controllerConnection != nullptr, "finding the connection points");
        // Both directions are connected so either part can send messages to the other.
        check (componentConnection->connect (controllerConnection), "connecting the component");
        check (controllerConnection->connect (componentConnection), "connecting the controller");

        auto arrangement = arrangementFor (setup.numChannels);
        // The same arrangement serves the single input bus and the single output bus.
        check (audioProcessor->setBusArrangements (&arrangement, 1, &arrangement, 1), "arranging the buses");
        check (componentPart->activateBus (Vst::kAudio, Vst::kInput, 0, true), "activating the input bus");
        check (componentPart->activateBus (Vst::kAudio, Vst::kOutput, 0, true), "activating the output bus");

        // Processing is set up before activation and activation precedes setProcessing, the order
        // hosts follow.
        Vst::ProcessSetup processSetup { Vst::kRealtime, Vst::kSample32, setup.maxBlockSize, setup.sampleRate };
        check (audioProcessor->setupProcessing (processSetup), "setting up processing");
        check (componentPart->setActive (true), "activating");
        // Hosts carry on when setProcessing is not implemented; only a failure stops them.
        const auto started = audioProcessor->setProcessing (true);
        check (started == kResultOk || started == kNotImplemented, "starting processing");
        // Set only once processing has started, so release calls setProcessing (false) only when
        // it was started.
        processing = true;
    }
    catch (...)
    {
        // Every pointer defaults to null, so release handles whatever subset the constructor
        // reached.
        release();
        throw;
    }
}

Vst3Instance::~Vst3Instance()
{
    release();
}

void Vst3Instance::release() noexcept
{
    if (processing)
        audioProcessor->setProcessing (false);
    if (componentPart != nullptr)
        componentPart->setActive (false);
    // Disconnecting needs both points; the two references are then released on their own.
    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }
    releaseAndClear (componentConnection);
    releaseAndClear (controllerConnection);
    // The controller is terminated before its last reference goes; the processor reference,
    // obtained from the component, is released before the component is terminated and released
    // last.
    if (editController != nullptr)
        editController->terminate();
    releaseAndClear (editController);
    releaseAndClear (audioProcessor);
    if (componentPart != nullptr)
        componentPart->terminate();
    releaseAndClear (componentPart);
    // Leaves every pointer null and the flag false, so a second release does nothing.
    processing = false;
}

Vst::ParamID Vst3Instance::parameterId (const std::u16string& title) const
{
    return firstParameterWhere ([&] (const Vst::ParameterInfo& info) {
        // An exact, case-sensitive comparison of the whole title up to its terminator.
        return std::u16string (reinterpret_cast<const char16_t*> (info.title)) == title;
    });
}

Vst::ParamID Vst3Instance::bypassParameterId() const
{
    return firstParameterWhere ([] (const Vst::ParameterInfo& info) { return (info.flags & Vst::ParameterInfo::kIsBypass) != 0; });
}

Vst::ParamID Vst3Instance::firstParameterWhere (const std::function<bool (const Vst::ParameterInfo&)>& matches) const
{
    // Parameters whose info cannot be read are skipped; if none matches, the lookup throws.
    for (int32 i = 0; i < editController->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (editController->getParameterInfo (i, info) == kResultOk && matches (info))
            return info.id;
    }
    throw std::runtime_error ("VST3 host: the controller lists no such parameter");
}
} // namespace directhost
