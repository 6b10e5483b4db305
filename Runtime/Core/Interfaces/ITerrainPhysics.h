#pragma once

#include <cstddef>

namespace Velto
{
class GameObject;
}
class TerrainData;

// Published by its module while the module is initialised; null otherwise.
class ITerrainPhysics
{
public:
    virtual void AttachTerrainCollider(Velto::GameObject& gameObject, TerrainData* terrainData) = 0;

protected:
    // Owned and freed by the module, never through the interface.
    ~ITerrainPhysics() { }
};

ITerrainPhysics* GetITerrainPhysics();
void SetITerrainPhysics(ITerrainPhysics* value);
