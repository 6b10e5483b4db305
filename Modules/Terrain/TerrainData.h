#pragma once

#include "Modules/Terrain/Heightmap.h"
#include "Modules/Terrain/TerrainDataRecords.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <vector>

// A terrain's data as game data stores it: splats, details with the trees, and the height map.
// The collider uses the height map and the trees; the rest is kept for the terrain renderer.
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
        transfer.SetVersion(1);
        transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kHideInEditorMask);
        transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kHideInEditorMask);
        transfer.Transfer(m_Heightmap, "m_Heightmap", kHideInEditorMask);
    }

    Heightmap& GetHeightmap() { return m_Heightmap; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreeDatabase.m_TreePrototypes; }
    std::vector<TreeInstance>& GetTreeInstances() { return m_TreeDatabase.m_TreeInstances; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }

private:
    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
};

void RegisterClass_TerrainData();
