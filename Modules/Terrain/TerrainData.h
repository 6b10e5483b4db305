#pragma once

#include "Modules/Terrain/Heightmap.h"
#include "Modules/Terrain/TerrainDataRecords.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <vector>

namespace Velto
{
class GameObject;
}

// A terrain's data as game data stores it: splats, details with the trees, and the height map.
// The game objects showing it are its users; they hear of every change, and rebuild what it names.
class TerrainData : public NamedObject
{
    DECLARE_OBJECT_CLASS(TerrainData, NamedObject)

    // What changed, as the users hear it; several may be combined.
    enum ChangedFlags
    {
        kChangedHeights = 1,
        kChangedTrees = 2,
        kChangedHeightsDelayed = 4,
        kChangedFlushAll = 8,
        kChangedDirtyDetails = 16,
        kChangedDataDestroyed = 256
    };

    TerrainData(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TerrainData() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE()

    // Users are kept by instance id, ascending, each once; a null game object counts as id 0.
    void AddUser(Velto::GameObject* user);
    void RemoveUser(Velto::GameObject* user);
    bool HasUser(Velto::GameObject* user) const;
    const std::vector<int>& GetUsers() const { return m_Users; }
    // Each live user's terrain hears the flags first, then the game object gets "OnTerrainChanged".
    void NotifyUsers(int flags);
    void NotifyUsersOnTreeUpdated(int treeIndex);
    // Each live user's terrain takes the index as its static lightmap index.
    void SetLightmapIndexOnUsers(int lightmapIndex);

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
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreeDatabase.GetTreePrototypes(); }
    std::vector<TreeInstance>& GetTreeInstances() { return m_TreeDatabase.GetInstances(); }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }

private:
    // A handler may add or remove users (a terrain it deactivates leaves the list), so the ids are
    // copied first and each is resolved when its turn comes; users no longer alive are skipped.
    template<class Visit>
    void ForEachLiveUser(Visit visit)
    {
        const std::vector<int> ids = m_Users;
        for (int id : ids)
        {
            if (Velto::GameObject* user = dynamic_pptr_cast<Velto::GameObject>(Object::IDToPointer(id)))
                visit(*user);
        }
    }

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::vector<int> m_Users;
};

void RegisterClass_TerrainData();
