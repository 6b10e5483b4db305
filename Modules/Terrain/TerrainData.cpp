#include "Modules/Terrain/TerrainData.h"

#include "Modules/Terrain/Terrain.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(TerrainData)
IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

namespace
{
Terrain* TerrainOf(Velto::GameObject& user)
{
    return static_cast<Terrain*>(user.QueryComponentExactTypeImplementation(kClassIDTerrain));
}

void SendTerrainChanged(Velto::GameObject& user, int flags)
{
    MessageData data;
    data.SetData(flags, MessageIdentifier::kIntParameter);
    user.SendMessageAny(kTerrainChanged, data);
}
} // namespace

void RegisterClass_TerrainData()
{
    Object::RegisterInitializeClassCallback(
        kClassIDTerrainData, &TerrainData::RegisterClass, nullptr, nullptr, nullptr);
}

TerrainData::TerrainData(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_SplatDatabase(this)
    , m_TreeDatabase(*this)
    , m_DetailDatabase(this, m_TreeDatabase)
    , m_Heightmap(this)
{
}

TerrainData::~TerrainData() = default;

void TerrainData::MainThreadCleanup()
{
    NotifyUsers(kChangedDataDestroyed);
    // The colliders built on the height map let go of their shapes before it goes.
    m_Heightmap.NotifyGone();
    m_Heightmap.CleanupPhysics();
    m_SplatDatabase.MainThreadCleanup();
    m_TreeDatabase.MainThreadCleanup();
    m_DetailDatabase.MainThreadCleanup();
    Super::MainThreadCleanup();
}

void TerrainData::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    m_SplatDatabase.AwakeFromLoadThreaded();
    m_DetailDatabase.AwakeFromLoadThreaded();
}

void TerrainData::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_SplatDatabase.AwakeFromLoad();
    m_TreeDatabase.RefreshPrototypes();
    m_DetailDatabase.AwakeFromLoad();
    NotifyUsers(kChangedFlushAll);
    m_Heightmap.AwakeFromLoad();
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_TreeDatabase.ValidateTrees();
    m_DetailDatabase.ValidateDetails(GetName());
}

void TerrainData::AddUser(Velto::GameObject* user)
{
    const int id = user != nullptr ? user->GetInstanceID() : 0;
    const std::vector<int>::iterator place = std::lower_bound(m_Users.begin(), m_Users.end(), id);
    if (place == m_Users.end() || *place != id)
        m_Users.insert(place, id);
}

void TerrainData::RemoveUser(Velto::GameObject* user)
{
    const int id = user != nullptr ? user->GetInstanceID() : 0;
    const std::vector<int>::iterator place = std::lower_bound(m_Users.begin(), m_Users.end(), id);
    if (place != m_Users.end() && *place == id)
        m_Users.erase(place);
}

bool TerrainData::HasUser(Velto::GameObject* user) const
{
    const int id = user != nullptr ? user->GetInstanceID() : 0;
    return std::binary_search(m_Users.begin(), m_Users.end(), id);
}

void TerrainData::NotifyUsers(int flags)
{
    ForEachLiveUser(
        [flags](Velto::GameObject& user)
        {
            if (Terrain* terrain = TerrainOf(user))
                terrain->OnTerrainChanged(flags);
            SendTerrainChanged(user, flags);
        });
}

void TerrainData::NotifyUsersOnTreeUpdated(int treeIndex)
{
    ForEachLiveUser(
        [treeIndex](Velto::GameObject& user)
        {
            if (Terrain* terrain = TerrainOf(user))
                terrain->OnTreeUpdated(treeIndex);
            SendTerrainChanged(user, kChangedTrees);
        });
}

void TerrainData::SetLightmapIndexOnUsers(int lightmapIndex)
{
    ForEachLiveUser(
        [lightmapIndex](Velto::GameObject& user)
        {
            if (Terrain* terrain = TerrainOf(user))
                terrain->SetLightmapIndex(lightmapIndex, 0);
        });
}
