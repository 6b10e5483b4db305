// The internal calls of NavMeshPath: the managed path owns an engine path through its first field.
#include "NavMeshPathBindings.gen.h"

#include "Modules/AI/NavMeshManager.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

namespace
{
int CornersOfScriptPath(const NavMeshPath& path, Vector3f* corners, int capacity)
{
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->CalculatePathCorners(corners, capacity, path) : 0;
}
} // namespace

void NavMeshPath_CUSTOM__ctor(ScriptingObjectWithIntPtrField<NavMeshPath> self)
{
    self.SetPtr(VELTO_NEW(NavMeshPath, kMemAI)());
    // The second field, the managed corner cache, starts empty.
    MonoSetObjectField(self.GetScriptingObject(), "m_corners", nullptr);
}

void NavMeshPath_CUSTOM_DestroyNavMeshPath(ScriptingObjectWithIntPtrField<NavMeshPath> self)
{
    // The field is cleared before the path goes: an explicit call and the finaliser after it, or a
    // second call, find nothing to free.
    NavMeshPath* path = self.GetPtr();
    if (path == nullptr)
        return;
    self.SetPtr(nullptr);
    VELTO_DELETE(path, kMemAI);
}

int NavMeshPath_CUSTOM_GetCornersNonAlloc(ScriptingObjectWithIntPtrField<NavMeshPath> self, MonoArray* results)
{
    NavMeshPath* path = self.GetReference();
    if (path == nullptr || results == nullptr)
        return 0;
    const int capacity = static_cast<int>(scripting_array_length_safe(results));
    return CornersOfScriptPath(*path, Scripting::GetScriptingArrayStart<Vector3f>(results), capacity);
}

MonoArray* NavMeshPath_CUSTOM_CalculateCornersInternal(ScriptingObjectWithIntPtrField<NavMeshPath> self)
{
    NavMeshPath* path = self.GetReference();
    if (path == nullptr)
        return nullptr;
    // A straight path has at most a corner per polygon, plus its start and end.
    const int capacity = path->GetPolygonCount() + 2;
    Vector3f* corners = static_cast<Vector3f*>(VELTO_MALLOC(kMemTempAlloc, sizeof(Vector3f) * size_t(capacity)));
    const int count = CornersOfScriptPath(*path, corners, capacity);
    MonoArray* array = CreateScriptingArray(corners, count, GetCoreScriptingClasses().vector3);
    VELTO_FREE(kMemTempAlloc, corners);
    return array;
}

int NavMeshPath_Get_Custom_PropStatus(ScriptingObjectWithIntPtrField<NavMeshPath> self)
{
    NavMeshPath* path = self.GetReference();
    return path != nullptr ? static_cast<int>(path->m_Status) : static_cast<int>(kPathInvalid);
}
