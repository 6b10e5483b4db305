// The culling group scripts own: a native group behind the managed object's first field, made by
// Init and freed by Dispose. A group finalised without Dispose is handed to the main thread.
#include "CullingGroupBindings.gen.h"

#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<CullingGroup> ScriptCullingGroup;

// Frees the group now, or, while the manager is delivering events, once its event loop has left it.
void DestroyScriptCullingGroup(CullingGroup* group)
{
    if (CullingGroupManager* manager = GetCullingGroupManagerPtr())
        manager->DestroyCullingGroup(group);
    else
        VELTO_DELETE(group, kMemCulling);
}

// The main thread's release of a group its finaliser gave up.
void ReleaseFinalizedCullingGroup(void* group)
{
    DestroyScriptCullingGroup(static_cast<CullingGroup*>(group));
}

bool IsSphereIndex(const CullingGroup& group, int index)
{
    if (index >= 0 && index < group.GetBoundingSphereCount())
        return true;
    Scripting::RaiseOutOfRangeException("Sphere index is out of range.");
    return false;
}
} // namespace

void CullingGroup_CUSTOM_Dispose(ScriptCullingGroup self)
{
    CullingGroup* group = self.GetPtr();
    self.SetPtr(nullptr);
    if (group != nullptr)
        DestroyScriptCullingGroup(group);
}

MonoObject* CullingGroup_Get_Custom_PropTargetCamera(ScriptCullingGroup self)
{
    CullingGroup* group = self.GetReference();
    return group != nullptr ? Scripting::ScriptingWrapperFor(static_cast<Camera*>(group->GetTargetCamera())) : nullptr;
}

void CullingGroup_CUSTOM_SetBoundingSpheres(ScriptCullingGroup self, MonoArray* array)
{
    CullingGroup* group = self.GetReference();
    if (group == nullptr)
        return;
    // The group reads the spheres in place, so it keeps the array alive until the next one.
    const int capacity = static_cast<int>(scripting_array_length_safe(array));
    group->SetSphereArrayHandle(array != nullptr ? scripting_gchandle_new(reinterpret_cast<MonoObject*>(array)) : 0);
    group->SetBoundingSpheres(capacity > 0 ? Scripting::GetScriptingArrayStart<Vector4f>(array) : nullptr, capacity);
}

int CullingGroup_CUSTOM_QueryIndices(
    ScriptCullingGroup self, bool visible, int distanceIndex, int options, MonoArray* result, int firstIndex)
{
    CullingGroup* group = self.GetReference();
    if (group == nullptr)
        return 0;
    if (firstIndex < 0)
    {
        Scripting::RaiseOutOfRangeException("firstIndex must not be negative.");
        return 0;
    }
    const unsigned length = static_cast<unsigned>(scripting_array_length_safe(result));
    unsigned* indices = length > 0 ? Scripting::GetScriptingArrayStart<unsigned>(result) : nullptr;
    return group->QueryIndices(visible, distanceIndex, options, indices, static_cast<unsigned>(firstIndex), length);
}

bool CullingGroup_CUSTOM_IsVisible(ScriptCullingGroup self, int index)
{
    CullingGroup* group = self.GetReference();
    return group != nullptr && IsSphereIndex(*group, index) && group->IsVisible(index);
}

int CullingGroup_CUSTOM_GetDistance(ScriptCullingGroup self, int index)
{
    CullingGroup* group = self.GetReference();
    return group != nullptr && IsSphereIndex(*group, index) ? group->GetDistance(index) : 0;
}

void CullingGroup_CUSTOM_SetBoundingDistances(ScriptCullingGroup self, MonoArray* distances)
{
    CullingGroup* group = self.GetReference();
    if (group == nullptr)
        return;
    const unsigned count = static_cast<unsigned>(scripting_array_length_safe(distances));
    group->SetBoundingDistances(count > 0 ? Scripting::GetScriptingArrayStart<float>(distances) : nullptr, count);
}

void CullingGroup_CUSTOM_Init(ScriptCullingGroup self)
{
    if (self.GetScriptingObject() == nullptr || self.GetPtr() != nullptr)
        return;
    CullingGroup* group = VELTO_NEW(CullingGroup, kMemCulling)();
    // The group sends its state changes to the managed object, which it holds on to.
    group->SetScriptingObjectHandle(scripting_gchandle_new(self.GetScriptingObject()));
    self.SetPtr(group);
}

// Runs on the finaliser's thread while the main thread may be culling with the group: the field
// is cleared here and the group released by the main thread at its next frame, out of any cull.
void CullingGroup_CUSTOM_FinalizerFailure(ScriptCullingGroup self)
{
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will "
                "likely result in a crash.");
    CullingGroup* group = self.GetPtr();
    self.SetPtr(nullptr);
    if (group != nullptr)
        GetBackgroundJobQueue().ScheduleMainThreadJob(&ReleaseFinalizedCullingGroup, group);
}
