#pragma once

#include "Modules/Terrain/Heightmap.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <vector>

namespace Velto
{
class GameObject;
}

// A tree kind: the prefab whose colliders the terrain's trees collide with.
struct TreePrototype
{
    PPtr<Velto::GameObject> prefab;
};

// One tree: its place as fractions of the terrain's width, height and length, its scales and kind.
struct TreeInstance
{
    Vector3f position;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    int prototypeIndex = 0;
};

// The least of a terrain's data that its collider needs: the height map and the trees. The
// terrain-rendering parts (splats, details, the LOD quadtree) come with the terrain renderer.
class TerrainData : public NamedObject
{
    DECLARE_OBJECT_CLASS(TerrainData, NamedObject)

    TerrainData(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TerrainData() override;

    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Heightmap, "m_Heightmap");
    }

    Heightmap& GetHeightmap() { return m_Heightmap; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    std::vector<TreeInstance>& GetTreeInstances() { return m_TreeInstances; }

private:
    Heightmap m_Heightmap;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_TreeInstances;
};

void RegisterClass_TerrainData();
