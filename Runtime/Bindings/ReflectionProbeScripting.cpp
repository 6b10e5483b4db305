#include "Runtime/Bindings/ReflectionProbeScripting.h"

#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingLists.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

namespace
{
// The managed ReflectionProbeBlendInfo, field for field: the probe's wrapper and its weight.
struct ScriptingReflectionProbeBlendInfo
{
    MonoObject* probe;
    float weight;
};

ScriptingReflectionProbeBlendInfo ReflectionProbeBlendInfoToScripting(const ReflectionProbeBlendInfo& info)
{
    return { Scripting::ScriptingWrapperFor(const_cast<ReflectionProbe*>(info.probe)), info.weight };
}
} // namespace

void FillScriptingListFromClosestReflectionProbes(
    MonoObject* list, const AABB& box, const Velto::Transform* anchor, int usage)
{
    dynamic_array<ReflectionProbeBlendInfo> probes(kMemTempAlloc);
    if (const ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->GetClosestProbes(box, anchor, usage, probes);
    // The wrappers stay alive through their objects' handles while they wait here for the copy.
    dynamic_array<ScriptingReflectionProbeBlendInfo> items(kMemTempAlloc);
    items.reserve(probes.size());
    for (const ReflectionProbeBlendInfo& info : probes)
        items.push_back(ReflectionProbeBlendInfoToScripting(info));
    FillScriptingListFromStructs(list, GetCoreScriptingClasses().reflectionProbeBlendInfo, items.data(),
        static_cast<int>(sizeof(ScriptingReflectionProbeBlendInfo)), static_cast<int>(items.size()));
}
