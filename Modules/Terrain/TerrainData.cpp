#include "Modules/Terrain/TerrainData.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_CLASS(TerrainData)
IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

void RegisterClass_TerrainData()
{
    Object::RegisterInitializeClassCallback(
        kClassIDTerrainData, &TerrainData::RegisterClass, nullptr, nullptr, nullptr);
}

TerrainData::TerrainData(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_DetailDatabase(m_TreeDatabase)
{
}

TerrainData::~TerrainData() = default;

void TerrainData::MainThreadCleanup()
{
    // The colliders built on the height map let go of their shapes before it goes.
    m_Heightmap.NotifyGone();
    m_Heightmap.ReleasePxHeightField();
    Super::MainThreadCleanup();
}
