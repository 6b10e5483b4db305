// VeltoEngine.TerrainCollider: its terrain data.
#include "TerrainPhysicsBindings.gen.h"

MonoObject* TerrainCollider_Get_Custom_PropTerrainData(ReadOnlyScriptingObjectOfType<TerrainCollider> self)
{
    TerrainCollider* collider = self.GetReference();
    return collider != nullptr ? Scripting::ScriptingWrapperFor(collider->GetTerrainData()) : nullptr;
}

void TerrainCollider_Set_Custom_PropTerrainData(
    ReadOnlyScriptingObjectOfType<TerrainCollider> self, ReadOnlyScriptingObjectOfType<TerrainData> value)
{
    if (TerrainCollider* collider = self.GetReference())
        collider->SetTerrainData(PPtr<TerrainData>(value.GetInstanceID()));
}
