// The internal calls of the static NavMesh class: queries on the loaded mesh, area costs and names,
// triangulation and the crowd's settings.
#include "NavMeshBindings.gen.h"

#include "Modules/AI/AIScriptingClasses.h"
#include "Modules/AI/NavMesh/NavMeshQuery.h"
#include "Modules/AI/NavMeshAreas.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"

#include <vector>

namespace
{
// Every cost 1 and only the areas of the mask: the filter of the static queries.
dtQueryFilter ScriptQueryFilter(int areaMask)
{
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned>(areaMask));
    return filter;
}

MonoArray* ScriptVector3Array(const dynamic_array<Vector3f>& values)
{
    return CreateScriptingArray(
        values.empty() ? nullptr : values.data(), static_cast<int>(values.size()), GetCoreScriptingClasses().vector3);
}

MonoArray* ScriptInt32Array(const dynamic_array<int>& values)
{
    return CreateScriptingArray(values.empty() ? nullptr : values.data(), static_cast<int>(values.size()),
        GetScriptingManager().GetCommonClasses().int32);
}
} // namespace

bool NavMesh_CUSTOM_INTERNAL_CALL_Raycast(
    const Vector3f& sourcePosition, const Vector3f& targetPosition, NavMeshHit& hit, int areaMask)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
    {
        hit.SetInvalid();
        return false;
    }
    return manager->Raycast(&hit, sourcePosition, targetPosition, ScriptQueryFilter(areaMask));
}

bool NavMesh_CUSTOM_INTERNAL_CALL_CalculatePathInternal(const Vector3f& sourcePosition, const Vector3f& targetPosition,
    int areaMask, ScriptingObjectWithIntPtrField<NavMeshPath> path)
{
    NavMeshPath* enginePath = Scripting::RaiseIfNull(path.GetPtr());
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (enginePath == nullptr || manager == nullptr)
        return false;
    // Only the path search weighs areas: by the project's current costs.
    dtQueryFilter filter = ScriptQueryFilter(areaMask);
    if (const NavMeshAreas* areas = GetNavMeshAreasPtr())
    {
        for (int area = 0; area < kNavMeshAreaCount; ++area)
            filter.setAreaCost(area, areas->GetAreaCost(area));
    }
    return manager->CalculatePolygonPath(enginePath, sourcePosition, targetPosition, filter) > 0;
}

bool NavMesh_CUSTOM_INTERNAL_CALL_FindClosestEdge(const Vector3f& sourcePosition, NavMeshHit& hit, int areaMask)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
    {
        hit.SetInvalid();
        return false;
    }
    return manager->DistanceToEdge(&hit, sourcePosition, ScriptQueryFilter(areaMask));
}

bool NavMesh_CUSTOM_INTERNAL_CALL_SamplePosition(
    const Vector3f& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
    {
        hit.SetInvalid();
        return false;
    }
    return manager->SamplePosition(&hit, sourcePosition, ScriptQueryFilter(areaMask), maxDistance);
}

// The layer names are the former names of the areas: one operation under two names each.
void NavMesh_CUSTOM_SetLayerCost(int layer, float cost)
{
    NavMesh_CUSTOM_SetAreaCost(layer, cost);
}

float NavMesh_CUSTOM_GetLayerCost(int layer)
{
    return NavMesh_CUSTOM_GetAreaCost(layer);
}

int NavMesh_CUSTOM_GetNavMeshLayerFromName(const ICallString& layerName)
{
    return NavMesh_CUSTOM_GetAreaFromName(layerName);
}

void NavMesh_CUSTOM_SetAreaCost(int areaIndex, float cost)
{
    if (NavMeshAreas* areas = GetNavMeshAreasPtr())
        areas->SetAreaCost(areaIndex, cost);
}

float NavMesh_CUSTOM_GetAreaCost(int areaIndex)
{
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    return areas != nullptr ? areas->GetAreaCost(areaIndex) : 0.0f;
}

int NavMesh_CUSTOM_GetAreaFromName(const ICallString& areaName)
{
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    return areas != nullptr ? areas->GetAreaFromName(VeltoStr(ICallStringToUTF8(areaName))) : -1;
}

MonoObject* NavMesh_CUSTOM_TriangulateInternal()
{
    MonoClass* klass = GetAIScriptingClasses().navMeshTriangulation;
    if (klass == nullptr)
        return nullptr;
    NavMeshManager::Triangulation triangulation;
    if (const NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->Triangulate(&triangulation);
    MonoObject* result = scripting_object_new(klass);
    std::vector<MonoClassField*> fields;
    scripting_class_get_fields(klass, fields);
    MonoArray* arrays[] = { ScriptVector3Array(triangulation.vertices), ScriptInt32Array(triangulation.indices),
        ScriptInt32Array(triangulation.areas) };
    // The class's first three fields, in their order: vertices, indices, areas.
    for (size_t i = 0; i < fields.size() && i < 3; ++i)
        mono_field_set_value(result, fields[i], arrays[i]);
    return result;
}

void NavMesh_CUSTOM_Triangulate(MonoObject*& vertices, MonoObject*& indices)
{
    NavMeshManager::Triangulation triangulation;
    if (const NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->Triangulate(&triangulation);
    vertices = reinterpret_cast<MonoObject*>(ScriptVector3Array(triangulation.vertices));
    indices = reinterpret_cast<MonoObject*>(ScriptInt32Array(triangulation.indices));
}

// Kept for old scripts: links and carving are live, so there is nothing to add or restore.
void NavMesh_CUSTOM_AddOffMeshLinks() { }

void NavMesh_CUSTOM_RestoreNavMesh() { }

void NavMesh_CUSTOM_SetAvoidancePredictionTime(float t)
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->SetAvoidancePredictionTime(t);
}

float NavMesh_CUSTOM_GetAvoidancePredictionTime()
{
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetAvoidancePredictionTime() : 0.0f;
}

void NavMesh_CUSTOM_SetPathfindingIterationsPerFrame(int iter)
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->SetPathfindingIterationsPerFrame(iter);
}

int NavMesh_CUSTOM_GetPathfindingIterationsPerFrame()
{
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetPathfindingIterationsPerFrame() : 0;
}
