#include "Modules/AI/NavMeshData.h"

#include "Modules/AI/NavMesh/NavMeshTileSwap.h"
#include "Modules/AI/NavMeshManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_SERIALIZE(NavMeshData)
IMPLEMENT_OBJECT_CLASS(NavMeshData)

void SwapNavMeshTileBlobAfterRead(NavMeshTileBytes& data)
{
    if (!dtNavMeshHeaderSwapEndian(&data[0], data.size()))
        ErrorString("!dtNavMeshHeaderSwapEndian (&data[0])");
    if (!dtNavMeshDataSwapEndian(&data[0], data.size()))
        ErrorString("!dtNavMeshDataSwapEndian (&data[0], data.size ())");
}

NavMeshData::NavMeshData(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Heightmaps(kMemAI)
    , m_OffMeshLinks(kMemAI)
{
}

NavMeshData::~NavMeshData() { }

void NavMeshData::MainThreadCleanup()
{
    // The mesh reads the tile blobs in place: they must leave the mesh before the asset goes.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->PurgeData(this);
    Super::MainThreadCleanup();
}

void RegisterClass_NavMeshData()
{
    Object::RegisterInitializeClassCallback(
        kClassIDNavMeshData, &NavMeshData::RegisterClass, nullptr, nullptr, nullptr);
}
