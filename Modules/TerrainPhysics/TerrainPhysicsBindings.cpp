// VeltoEngine.TerrainCollider: its terrain data.
#include "TerrainPhysicsBindings.gen.h"

void TerrainCollider_Set_Custom_PropTerrainData(
    ReadOnlyScriptingObjectOfType<TerrainCollider> self, ReadOnlyScriptingObjectOfType<TerrainData> value)
{
    if (TerrainCollider* collider = self.GetReference())
        collider->SetTerrainData(PPtr<TerrainData>(value.GetInstanceID()));
}
