// The internal calls of the managed terrain component.
#include "TerrainsBindings.gen.h"

#include "Modules/Terrain/TerrainScriptingClasses.h"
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

void Terrain_Set_Custom_PropTerrainData(TerrainArg self, ReadOnlyScriptingObjectOfType<TerrainData> value)
{
    if (Terrain* terrain = self.GetReference())
        terrain->SetTerrainData(value);
}

int Terrain_Get_Custom_PropLightmapIndex(TerrainArg self)
{
    Terrain* terrain = self.GetReference();
    return terrain != nullptr ? ScriptLightmapIndex(*terrain, kStaticLightmap) : -1;
}
int Terrain_Get_Custom_PropRealtimeLightmapIndex(TerrainArg self)
{
    Terrain* terrain = self.GetReference();
    return terrain != nullptr ? ScriptLightmapIndex(*terrain, kDynamicLightmap) : -1;
}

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
