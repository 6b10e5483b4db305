// Navigation data read from outside bytes. The first byte picks the reader: 0 and 1 the streamed
// readers in either byte order (the swapping one converts each tile blob, header first), 2 the
// safe reader over the data's own type tree. What was read is loaded into the navigation manager,
// and nearest-position, path, corner, ray and wall queries run over what loaded: a bad input must
// end in a refused status or the manager's message, never a read outside the data.
#include "Fuzz/FuzzSupport.h"

#include "Modules/AI/NavMesh/NavMeshPath.h"
#include "Modules/AI/NavMesh/NavMeshQuery.h"
#include "Modules/AI/NavMeshData.h"
#include "Modules/AI/NavMeshManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cstdint>

namespace
{
enum NavMeshDataForm
{
    kNavMeshDataStreamed,
    kNavMeshDataStreamedSwapped,
    kNavMeshDataSafe,
    kNavMeshDataFormCount
};

template<bool kSwap>
void ReadNavMeshDataStreamed(NavMeshData& data, const uint8_t* bytes, size_t size)
{
    MemoryCacheReader source(bytes, size);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kSwap ? kSwapEndianess : 0, kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    data.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

void ReadNavMeshDataSafe(NavMeshData& data, const uint8_t* bytes, size_t size)
{
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(data, &tree);
    MemoryCacheReader source(bytes, size);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, static_cast<long long>(size), 0, kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    data.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

// From one corner of the first loaded tile to the other, as scripts and agents ask.
void RunNavMeshDataQueries(NavMeshManager& manager, const NavMeshData& data)
{
    const NavMeshTileBytes* blob = nullptr;
    for (const NavMeshTileData& tile : data.GetNavMeshTiles())
        if (!tile.m_MeshData.empty())
        {
            blob = &tile.m_MeshData;
            break;
        }
    if (blob == nullptr || blob->size() < sizeof(dtTileHeader))
        return;
    const dtTileHeader& header = *reinterpret_cast<const dtTileHeader*>(&(*blob)[0]);
    const Vector3f start(header.bmin[0], header.bmin[1], header.bmin[2]);
    const Vector3f end(header.bmax[0], header.bmax[1], header.bmax[2]);
    const dtQueryFilter filter;
    NavMeshHit hit;
    manager.SamplePosition(&hit, start, filter, 20.0f);
    manager.Raycast(&hit, start, end, filter);
    manager.DistanceToEdge(&hit, end, filter);
    NavMeshPath path;
    if (manager.CalculatePolygonPath(&path, start, end, filter) > 0)
    {
        Vector3f corners[16];
        manager.CalculatePathCorners(corners, 16, path);
    }
    NavMeshManager::Triangulation triangulation;
    manager.Triangulate(&triangulation);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzInitializeEngine();
    if (GetNavMeshManagerPtr() == nullptr)
        InitializeNavMeshManager();
    FuzzInput input(bytes, size);
    const int form = input.TakeByte() % kNavMeshDataFormCount;

    NavMeshData* data = VELTO_NEW(NavMeshData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(data);
    if (form == kNavMeshDataStreamed)
        ReadNavMeshDataStreamed<false>(*data, input.Rest(), input.RestSize());
    else if (form == kNavMeshDataStreamedSwapped)
        ReadNavMeshDataStreamed<true>(*data, input.Rest(), input.RestSize());
    else
        ReadNavMeshDataSafe(*data, input.Rest(), input.RestSize());

    NavMeshManager& manager = GetNavMeshManager();
    if (manager.LoadData(*data) != 0)
        RunNavMeshDataQueries(manager, *data);
    // Destroying the data purges its layer from the mesh first.
    DestroySingleObject(data);
    return 0;
}
