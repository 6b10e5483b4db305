#pragma once

#include "Runtime/Core/Interfaces/ITerrainPhysics.h"

// What the terrain module asks of terrain physics: a collider on a new terrain game object.
class TerrainPhysicsModule : public ITerrainPhysics
{
public:
    void AttachTerrainCollider(Velto::GameObject& gameObject, TerrainData* terrainData) override;
    virtual ~TerrainPhysicsModule() = default;
};

void SetupTerrainPhysicsModule();
void CleanupTerrainPhysicsModule();
