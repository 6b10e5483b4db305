// The LOD group's calls: its settings, and its levels as arrays of the managed LOD value.
#include "LODBindings.gen.h"

#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Camera/Scene/LODGroupManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Meshes/Renderers/LODGroupBounds.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"

#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<LODGroup> ScriptLODGroup;

// The managed LOD value as laid out in an array: two floats, then the renderer array.
struct ScriptLOD
{
    float screenRelativeTransitionHeight;
    float fadeTransitionWidth;
    MonoArray* renderers;
};

const int kRendererClassID = 25;

MonoArray* ScriptRenderersOf(const LODGroup::LOD& lod)
{
    MonoClass* rendererClass = GetScriptingManager().ClassIDToScriptingClass(kRendererClassID);
    const uintptr_t count = lod.renderers.size();
    MonoArray* array = scripting_array_new(rendererClass, sizeof(MonoObject*), count);
    MonoObject** slots = Scripting::GetScriptingArrayStart<MonoObject*>(array);
    // A reference to nothing, or to a renderer that cannot be loaded, is null.
    for (uintptr_t index = 0; index < count; ++index)
        slots[index] = Scripting::ScriptingWrapperFor(lod.renderers[index].renderer.ResolveObject());
    return array;
}

void InstanceIDsOf(MonoArray* renderers, std::vector<LODGroup::LODRenderer>& out)
{
    const uintptr_t count = scripting_array_length_safe(renderers);
    out.resize(count);
    MonoObject** slots = count > 0 ? Scripting::GetScriptingArrayStart<MonoObject*>(renderers) : nullptr;
    for (uintptr_t index = 0; index < count; ++index)
    {
        // A null or destroyed renderer is stored as no renderer.
        Object* renderer = ReadOnlyScriptingObjectOfType<Object>(slots[index]).GetPtr();
        out[index].renderer.SetInstanceID(renderer != nullptr ? renderer->GetInstanceID() : 0);
    }
}
} // namespace

MonoArray* LODGroup_CUSTOM_GetLODs(ScriptLODGroup self)
{
    LODGroup* group = self.GetReference();
    if (group == nullptr)
        return nullptr;
    const int count = group->GetLODCount();
    MonoArray* array = scripting_array_new(GetCoreScriptingClasses().lod, sizeof(ScriptLOD), count);
    ScriptLOD* elements = Scripting::GetScriptingArrayStart<ScriptLOD>(array);
    for (int level = 0; level < count; ++level)
    {
        const LODGroup::LOD& lod = group->GetLOD(level);
        elements[level].screenRelativeTransitionHeight = lod.screenRelativeHeight;
        elements[level].fadeTransitionWidth = lod.fadeTransitionWidth;
        elements[level].renderers = ScriptRenderersOf(lod);
    }
    return array;
}

void LODGroup_CUSTOM_SetLODs(ScriptLODGroup self, MonoArray* lods)
{
    LODGroup* group = self.GetReference();
    if (group == nullptr)
        return;
    int count = static_cast<int>(scripting_array_length_safe(lods));
    if (count > LODGroup::kMaximumLODLevels)
    {
        WarningStringMsg("SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping",
            static_cast<int>(LODGroup::kMaximumLODLevels));
        count = LODGroup::kMaximumLODLevels;
    }
    const ScriptLOD* elements = count > 0 ? Scripting::GetScriptingArrayStart<ScriptLOD>(lods) : nullptr;
    std::vector<LODGroup::LOD> levels(count);
    for (int level = 0; level < count; ++level)
    {
        levels[level].screenRelativeHeight = Clamp01(elements[level].screenRelativeTransitionHeight);
        // Each level must be drawn down to a smaller height than the more detailed one before it.
        if (level > 0 && levels[level].screenRelativeHeight >= levels[level - 1].screenRelativeHeight)
        {
            ErrorString("SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a "
                        "higher detail LOD level.");
            return;
        }
        levels[level].fadeTransitionWidth = Clamp01(elements[level].fadeTransitionWidth);
        InstanceIDsOf(elements[level].renderers, levels[level].renderers);
    }
    group->SetLODArray(levels);
    CalculateLODGroupBoundingBox(*group);
}

// NaN is refused with the other durations that are not positive: a fade of no length is no fade.
void LODGroup_Set_Custom_PropCrossFadeAnimationDuration(float value)
{
    if (!(value > 0.0f))
    {
        Scripting::RaiseArgumentException("Duration must be positive.");
        return;
    }
    GetLODGroupManager().SetCrossFadeAnimationDuration(value);
}
