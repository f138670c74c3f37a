#pragma once

// What the host's own objects (its context, a call's parameter changes) share:
// they live as long as the host keeps them, so the module's reference counts
// change nothing, and a query finds the object's own interface only.

#include <pluginterfaces/base/funknown.h>

namespace directhost
{
template <typename Interface>
Steinberg::tresult answerQuery (Interface& object, const Steinberg::TUID requested, const Steinberg::TUID ownIid, void** result)
{
    using namespace Steinberg;
    if (FUnknownPrivate::iidEqual (requested, ownIid) || FUnknownPrivate::iidEqual (requested, FUnknown_iid))
    {
        *result = &object;
        return kResultOk;
    }
    *result = nullptr;
    return kNoInterface;
}
} // namespace directhost
