// Renderer, MeshRenderer and SkinnedMeshRenderer: flags, materials, lightmaps, probes, sorting,
// per-renderer property overrides, bones and baking.
#include "GraphicsBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ReflectionProbeScripting.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Meshes/Geometry/GameObjectBounds.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Renderer> RendererArg;
typedef ReadOnlyScriptingObjectOfType<SkinnedMeshRenderer> SkinnedArg;

// A new array of the class's wrappers for the objects, in order (null for missing ones).
MonoArray* RendererObjectArray(int classID, const std::vector<Object*>& objects)
{
    MonoArray* array = scripting_array_new(GetScriptingManager().ClassIDToScriptingClass(classID),
        static_cast<int>(sizeof(MonoObject*)), static_cast<uintptr_t>(objects.size()));
    for (size_t index = 0; index < objects.size(); ++index)
        mono_array_setref(array, index, Scripting::ScriptingWrapperFor(objects[index]));
    return array;
}

// The instance ids of the elements of an engine-object array: 0 for null or destroyed ones.
std::vector<int> ElementInstanceIDs(MonoArray* array)
{
    std::vector<int> ids(scripting_array_length_safe(array), 0);
    for (size_t index = 0; index < ids.size(); ++index)
    {
        MonoObject* element = mono_array_get(array, MonoObject*, index);
        if (element != nullptr && Scripting::GetCachedPtrFromScriptingWrapper(element) != nullptr)
            ids[index] = Scripting::GetInstanceIDFromScriptingWrapper(element);
    }
    return ids;
}

void SetMaterials(RendererArg self, MonoArray* value)
{
    Renderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    if (value == nullptr)
    {
        Scripting::RaiseNullException("material array is null");
        return;
    }
    const std::vector<int> ids = ElementInstanceIDs(value);
    renderer->SetMaterialCount(static_cast<int>(ids.size()));
    for (size_t index = 0; index < ids.size(); ++index)
        renderer->SetMaterial(PPtr<Velto::Material>(ids[index]), static_cast<int>(index));
}

void SetFirstMaterial(RendererArg self, ReadOnlyScriptingObjectOfType<Velto::Material> value)
{
    Renderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    renderer->SetMaterialCount(std::max(renderer->GetMaterialCount(), 1));
    renderer->SetMaterial(value, 0);
}

// The renderer's own box: a game object may carry two renderers (a mesh and the trail it leaves),
// and each answers for itself, not the object's first.
AABB RendererWorldBounds(Renderer& renderer)
{
    AABB box;
    CalculateRendererWorldAABB(renderer, &box);
    return box;
}
} // namespace

// ---- static batching and matrices ----
MonoObject* Renderer_Get_Custom_PropStaticBatchRootTransform(RendererArg self)
{
    return ReadBoundObject<MonoObject*>(self,
        [](Renderer& renderer)
        { return Scripting::ScriptingWrapperFor(static_cast<Velto::Transform*>(renderer.GetStaticBatchRoot())); });
}
void Renderer_Set_Custom_PropStaticBatchRootTransform(
    RendererArg self, ReadOnlyScriptingObjectOfType<Velto::Transform> value)
{
    ChangeBoundObject(self, [&](Renderer& renderer) { renderer.SetStaticBatchRoot(value); });
}
void Renderer_CUSTOM_SetSubsetIndex(RendererArg self, int index, int subSetIndexForMaterial)
{
    ChangeBoundObject(self,
        [&](Renderer& renderer)
        {
            renderer.SetMaterialCount(std::max(renderer.GetMaterialCount(), index + 1));
            renderer.SetSubsetIndex(index, subSetIndexForMaterial);
        });
}
bool Renderer_Get_Custom_PropIsPartOfStaticBatch(RendererArg self)
{
    return ReadBoundObject<bool>(self, [](Renderer& renderer) { return renderer.GetStaticBatchIndex() != 0; });
}

// ---- flags ----
// The mode is one byte; other values than the known ones are kept as given.
void Renderer_Set_Custom_PropShadowCastingMode(RendererArg self, int value)
{
    ChangeBoundObject(self,
        [&](Renderer& renderer)
        { renderer.SetShadowCastingMode(static_cast<ShadowCastingMode>(static_cast<uint8_t>(value))); });
}
bool Renderer_Get_Custom_PropCastShadows(RendererArg self)
{
    return ReadBoundObject<bool>(self, [](Renderer& renderer) { return renderer.GetShadowCastingMode() != 0; });
}
void Renderer_Set_Custom_PropCastShadows(RendererArg self, bool value)
{
    ChangeBoundObject(self,
        [&](Renderer& renderer) { renderer.SetShadowCastingMode(static_cast<ShadowCastingMode>(value ? 1 : 0)); });
}
bool Renderer_Get_Custom_PropUseLightProbes(RendererArg self)
{
    return ReadBoundObject<bool>(self, [](Renderer& renderer) { return renderer.GetUseLightProbes() == 1; });
}
void Renderer_Set_Custom_PropUseLightProbes(RendererArg self, bool value)
{
    ChangeBoundObject(self, [&](Renderer& renderer) { renderer.SetUseLightProbes(value ? 1 : 0); });
}
MonoObject* Renderer_Get_Custom_PropProbeAnchor(RendererArg self)
{
    return ReadBoundObject<MonoObject*>(self,
        [](Renderer& renderer)
        { return Scripting::ScriptingWrapperFor(static_cast<Velto::Transform*>(renderer.GetProbeAnchor())); });
}
void Renderer_Set_Custom_PropProbeAnchor(RendererArg self, ReadOnlyScriptingObjectOfType<Velto::Transform> value)
{
    ChangeBoundObject(self, [&](Renderer& renderer) { renderer.SetProbeAnchor(value); });
}

// ---- materials ----
void Renderer_Set_Custom_PropMaterial(RendererArg self, ReadOnlyScriptingObjectOfType<Velto::Material> value)
{
    SetFirstMaterial(self, value);
}
MonoObject* Renderer_Get_Custom_PropSharedMaterial(RendererArg self)
{
    return ReadBoundObject<MonoObject*>(self,
        [](Renderer& renderer)
        {
            return renderer.GetMaterialCount() > 0
                ? Scripting::ScriptingWrapperFor(static_cast<Velto::Material*>(renderer.GetMaterial(0)))
                : nullptr;
        });
}
void Renderer_Set_Custom_PropSharedMaterial(RendererArg self, ReadOnlyScriptingObjectOfType<Velto::Material> value)
{
    SetFirstMaterial(self, value);
}
MonoArray* Renderer_Get_Custom_PropMaterials(RendererArg self)
{
    return ReadBoundObject<MonoArray*>(self,
        [](Renderer& renderer)
        {
            std::vector<Object*> materials;
            for (int index = 0; index < renderer.GetMaterialCount(); ++index)
                materials.push_back(renderer.GetAndAssignInstantiatedMaterial(index, false));
            return RendererObjectArray(kClassIDMaterial, materials);
        });
}
void Renderer_Set_Custom_PropMaterials(RendererArg self, MonoArray* value)
{
    SetMaterials(self, value);
}
MonoArray* Renderer_Get_Custom_PropSharedMaterials(RendererArg self)
{
    return ReadBoundObject<MonoArray*>(self,
        [](Renderer& renderer)
        {
            std::vector<Object*> materials;
            for (int index = 0; index < renderer.GetMaterialCount(); ++index)
                materials.push_back(static_cast<Velto::Material*>(renderer.GetMaterial(index)));
            return RendererObjectArray(kClassIDMaterial, materials);
        });
}
void Renderer_Set_Custom_PropSharedMaterials(RendererArg self, MonoArray* value)
{
    SetMaterials(self, value);
}
void Renderer_CUSTOM_INTERNAL_get_bounds(RendererArg self, AABB& value)
{
    ChangeBoundObject(self, [&](Renderer& renderer) { value = RendererWorldBounds(renderer); });
}

// ---- property overrides ----
void Renderer_CUSTOM_SetPropertyBlock(RendererArg self, ScriptingObjectWithIntPtrField<ShaderPropertySheet> properties)
{
    Renderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    ShaderPropertySheet* sheet = properties.GetPtr();
    if (sheet == nullptr)
    {
        renderer->ClearCustomProperties();
        return;
    }
    sheet->ComputeHash();
    renderer->CopyCustomPropertiesFrom(*sheet);
}
void Renderer_CUSTOM_GetPropertyBlock(RendererArg self, ScriptingObjectWithIntPtrField<ShaderPropertySheet> dest)
{
    Renderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    ShaderPropertySheet* sheet = dest.GetPtr();
    if (sheet == nullptr)
    {
        Scripting::RaiseNullException("dest property block is null");
        return;
    }
    if (const ShaderPropertySheet* own = renderer->GetCustomProperties())
        sheet->CopyFrom(*own);
    else
        sheet->Clear(true);
}

// ---- sorting ----

// The probes the renderer's world bounds reflect, its anchor moving the bounds or naming the probe.
void Renderer_CUSTOM_GetClosestReflectionProbesInternal(RendererArg self, MonoObject* result)
{
    Renderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    if (result == nullptr)
    {
        Scripting::RaiseNullExceptionObject(result);
        return;
    }
    FillScriptingListFromClosestReflectionProbes(result, RendererWorldBounds(*renderer),
        static_cast<Velto::Transform*>(renderer->GetProbeAnchor()), renderer->GetReflectionProbeUsage());
}

// ---- skinned mesh renderer ----
MonoArray* SkinnedMeshRenderer_Get_Custom_PropBones(SkinnedArg self)
{
    return ReadBoundObject<MonoArray*>(self,
        [](SkinnedMeshRenderer& renderer)
        {
            std::vector<Object*> bones;
            for (const PPtr<Velto::Transform>& bone : renderer.GetBones())
                bones.push_back(static_cast<Velto::Transform*>(bone));
            return RendererObjectArray(kClassIDTransform, bones);
        });
}
void SkinnedMeshRenderer_Set_Custom_PropBones(SkinnedArg self, MonoArray* value)
{
    ChangeBoundObject(self,
        [&](SkinnedMeshRenderer& renderer)
        {
            std::vector<PPtr<Velto::Transform>> bones;
            for (int id : ElementInstanceIDs(value))
                bones.push_back(PPtr<Velto::Transform>(id));
            renderer.SetBones(bones);
        });
}
MonoObject* SkinnedMeshRenderer_Get_Custom_PropRootBone(SkinnedArg self)
{
    return ReadBoundObject<MonoObject*>(self,
        [](SkinnedMeshRenderer& renderer)
        { return Scripting::ScriptingWrapperFor(static_cast<Velto::Transform*>(renderer.GetRootBone())); });
}
void SkinnedMeshRenderer_Set_Custom_PropRootBone(SkinnedArg self, ReadOnlyScriptingObjectOfType<Velto::Transform> value)
{
    ChangeBoundObject(self,
        [&](SkinnedMeshRenderer& renderer)
        { renderer.SetRootBone(PPtr<Velto::Transform>(value.GetPtr() != nullptr ? value.GetInstanceID() : 0)); });
}
void SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds(SkinnedArg self, AABB& value)
{
    ChangeBoundObject(self, [&](SkinnedMeshRenderer& renderer) { renderer.GetSkinnedMeshLocalAABB(value); });
}
void SkinnedMeshRenderer_CUSTOM_BakeMesh(SkinnedArg self, ReadOnlyScriptingObjectOfType<Mesh> mesh)
{
    SkinnedMeshRenderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    if (Mesh* target = mesh.GetReference())
        renderer->BakeMesh(*target);
}
