// The internal calls of the managed terrain component.
#include "TerrainsBindings.gen.h"

#include "Modules/Terrain/TerrainScriptingClasses.h"
#include "Runtime/Bindings/PropertyBindingMacros.h"
#include "Runtime/Bindings/ReflectionProbeScripting.h"
#include "Runtime/Camera/Scene/RendererType.h"
#include "Runtime/Core/Interfaces/ITerrainManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Terrain> TerrainArg;

// The stored 0xFFFF (no lightmap) reads as -1, as scripts know it.
int ScriptLightmapIndex(const Terrain& terrain, int type)
{
    const int index = terrain.GetLightmapIndex(type);
    return index == 0xFFFF ? -1 : index;
}
} // namespace

VELTO_SCALAR_CALLS(Terrain, Terrain, EditorRenderFlags, int, GetEditorRenderFlags(), SetEditorRenderFlags)

MonoObject* Terrain_Get_Custom_PropTerrainData(TerrainArg self)
{
    Terrain* terrain = self.GetReference();
    return terrain != nullptr ? Scripting::ScriptingWrapperFor(terrain->GetTerrainData()) : nullptr;
}
void Terrain_Set_Custom_PropTerrainData(TerrainArg self, ReadOnlyScriptingObjectOfType<TerrainData> value)
{
    if (Terrain* terrain = self.GetReference())
        terrain->SetTerrainData(value);
}

VELTO_SCALAR_CALLS(Terrain, Terrain, TreeDistance, float, GetTreeDistance(), SetTreeDistance)
VELTO_SCALAR_CALLS(Terrain, Terrain, TreeBillboardDistance, float, GetTreeBillboardDistance(), SetTreeBillboardDistance)
VELTO_SCALAR_CALLS(Terrain, Terrain, TreeCrossFadeLength, float, GetTreeCrossFadeLength(), SetTreeCrossFadeLength)
VELTO_SCALAR_CALLS(
    Terrain, Terrain, TreeMaximumFullLODCount, int, GetTreeMaximumFullLODCount(), SetTreeMaximumFullLODCount)
VELTO_SCALAR_CALLS(Terrain, Terrain, DetailObjectDistance, float, GetDetailObjectDistance(), SetDetailObjectDistance)
VELTO_SCALAR_CALLS(Terrain, Terrain, DetailObjectDensity, float, GetDetailObjectDensity(), SetDetailObjectDensity)
VELTO_SCALAR_CALLS(Terrain, Terrain, CollectDetailPatches, bool, GetCollectDetailPatches(), SetCollectDetailPatches)
VELTO_SCALAR_CALLS(Terrain, Terrain, HeightmapPixelError, float, GetHeightmapPixelError(), SetHeightmapPixelError)
VELTO_SCALAR_CALLS(Terrain, Terrain, HeightmapMaximumLOD, int, GetHeightmapMaximumLOD(), SetHeightmapMaximumLOD)
VELTO_SCALAR_CALLS(Terrain, Terrain, BasemapDistance, float, GetSplatMapDistance(), SetSplatMapDistance)

int Terrain_Get_Custom_PropLightmapIndex(TerrainArg self)
{
    Terrain* terrain = self.GetReference();
    return terrain != nullptr ? ScriptLightmapIndex(*terrain, kStaticLightmap) : -1;
}
void Terrain_Set_Custom_PropLightmapIndex(TerrainArg self, int value)
{
    if (Terrain* terrain = self.GetReference())
        terrain->SetLightmapIndex(value, kStaticLightmap);
}
int Terrain_Get_Custom_PropRealtimeLightmapIndex(TerrainArg self)
{
    Terrain* terrain = self.GetReference();
    return terrain != nullptr ? ScriptLightmapIndex(*terrain, kDynamicLightmap) : -1;
}
void Terrain_Set_Custom_PropRealtimeLightmapIndex(TerrainArg self, int value)
{
    if (Terrain* terrain = self.GetReference())
        terrain->SetLightmapIndex(value, kDynamicLightmap);
}

void Terrain_CUSTOM_INTERNAL_get_lightmapScaleOffset(TerrainArg self, Vector4f& value)
{
    if (Terrain* terrain = self.GetReference())
        value = terrain->GetLightmapST(kStaticLightmap);
}
void Terrain_CUSTOM_INTERNAL_set_lightmapScaleOffset(TerrainArg self, const Vector4f& value)
{
    if (Terrain* terrain = self.GetReference())
        terrain->SetLightmapST(value, kStaticLightmap);
}
void Terrain_CUSTOM_INTERNAL_get_realtimeLightmapScaleOffset(TerrainArg self, Vector4f& value)
{
    if (Terrain* terrain = self.GetReference())
        value = terrain->GetLightmapST(kDynamicLightmap);
}
void Terrain_CUSTOM_INTERNAL_set_realtimeLightmapScaleOffset(TerrainArg self, const Vector4f& value)
{
    if (Terrain* terrain = self.GetReference())
        terrain->SetLightmapST(value, kDynamicLightmap);
}

VELTO_SCALAR_CALLS(Terrain, Terrain, CastShadows, bool, GetCastShadows(), SetCastShadows)
VELTO_SCALAR_CALLS(Terrain, Terrain, ReflectionProbeUsage, int, GetReflectionProbeUsage(), SetReflectionProbeUsage)

// The probes the terrain's world bounds reflect; a terrain has no probe anchor.
void Terrain_CUSTOM_GetClosestReflectionProbesInternal(TerrainArg self, MonoObject* result)
{
    Terrain* terrain = self.GetReference();
    if (terrain == nullptr)
        return;
    if (result == nullptr)
    {
        Scripting::RaiseNullExceptionObject(result);
        return;
    }
    FillScriptingListFromClosestReflectionProbes(
        result, terrain->GetWorldAABB(), nullptr, terrain->GetReflectionProbeUsage());
}

VELTO_SCALAR_CALLS(Terrain, Terrain, MaterialType, int, GetMaterialType(), SetMaterialType)

MonoObject* Terrain_Get_Custom_PropMaterialTemplate(TerrainArg self)
{
    Terrain* terrain = self.GetReference();
    return terrain != nullptr ? Scripting::ScriptingWrapperFor(terrain->GetMaterialTemplate()) : nullptr;
}
void Terrain_Set_Custom_PropMaterialTemplate(TerrainArg self, ReadOnlyScriptingObjectOfType<Velto::Material> value)
{
    if (Terrain* terrain = self.GetReference())
        terrain->SetMaterialTemplate(value);
}

void Terrain_CUSTOM_INTERNAL_get_legacySpecular(TerrainArg self, ColorRGBAf& value)
{
    if (Terrain* terrain = self.GetReference())
    {
        const ColorRGBA32& specular = terrain->GetLegacySpecular();
        value = ColorRGBAf(specular.r / 255.0f, specular.g / 255.0f, specular.b / 255.0f, specular.a / 255.0f);
    }
}
void Terrain_CUSTOM_INTERNAL_set_legacySpecular(TerrainArg self, const ColorRGBAf& value)
{
    if (Terrain* terrain = self.GetReference())
        terrain->SetLegacySpecular(ColorRGBA32(value));
}

VELTO_SCALAR_CALLS(Terrain, Terrain, LegacyShininess, float, GetLegacyShininess(), SetLegacyShininess)
VELTO_SCALAR_CALLS(Terrain, Terrain, DrawHeightmap, bool, GetDrawHeightmap(), SetDrawHeightmap)
VELTO_SCALAR_CALLS(Terrain, Terrain, DrawTreesAndFoliage, bool, GetDrawTreesAndFoliage(), SetDrawTreesAndFoliage)

float Terrain_CUSTOM_INTERNAL_CALL_SampleHeight(TerrainArg self, const Vector3f& worldPosition)
{
    Terrain* terrain = self.GetReference();
    return terrain != nullptr ? terrain->SampleHeight(worldPosition) : 0.0f;
}
void Terrain_CUSTOM_ApplyDelayedHeightmapModification(TerrainArg self)
{
    if (Terrain* terrain = self.GetReference())
        terrain->ApplyDelayedHeightmapModification();
}
void Terrain_CUSTOM_INTERNAL_CALL_AddTreeInstance(TerrainArg self, const TreeInstance& instance)
{
    if (Terrain* terrain = self.GetReference())
        terrain->AddTreeInstance(instance);
}
void Terrain_CUSTOM_SetNeighbors(TerrainArg self, TerrainArg left, TerrainArg top, TerrainArg right, TerrainArg bottom)
{
    if (Terrain* terrain = self.GetReference())
        terrain->SetNeighbors(left.GetPtr(), top.GetPtr(), right.GetPtr(), bottom.GetPtr());
}
void Terrain_CUSTOM_INTERNAL_CALL_GetPosition(TerrainArg self, Vector3f& value)
{
    if (Terrain* terrain = self.GetReference())
        value = terrain->GetPosition();
}
void Terrain_CUSTOM_Flush(TerrainArg self)
{
    if (Terrain* terrain = self.GetReference())
        terrain->Flush();
}

void Terrain_CUSTOM_INTERNAL_CALL_RemoveTrees(
    TerrainArg self, const Vector2fIcall& position, float radius, int prototypeIndex)
{
    if (Terrain* terrain = self.GetReference())
        terrain->RemoveTrees(Vector2f(position.x, position.y), radius, prototypeIndex);
}

MonoObject* Terrain_Get_Custom_PropActiveTerrain()
{
    ITerrainManager* manager = GetITerrainManager();
    return manager != nullptr ? Scripting::ScriptingWrapperFor(manager->GetActiveTerrain()) : nullptr;
}
MonoArray* Terrain_Get_Custom_PropActiveTerrains()
{
    std::vector<MonoObject*> wrappers;
    if (ITerrainManager* manager = GetITerrainManager())
    {
        for (Terrain* terrain : manager->GetActiveTerrains())
            wrappers.push_back(Scripting::ScriptingWrapperFor(terrain));
    }
    return Scripting::CreateScriptingArrayFromScriptingObjects(wrappers.empty() ? nullptr : wrappers.data(),
        static_cast<int>(wrappers.size()), GetTerrainScriptingClasses().terrain);
}
MonoObject* Terrain_CUSTOM_CreateTerrainGameObject(ReadOnlyScriptingObjectOfType<TerrainData> assignTerrain)
{
    ITerrainManager* manager = GetITerrainManager();
    if (manager == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(manager->CreateTerrainGameObject(assignTerrain.GetPtr()));
}
