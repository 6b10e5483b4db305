// A navigation tile carved by outside obstacle records. The first byte is the number of records
// (at most 8), then that many raw 88-byte records, then the tile blob. Only blobs the mesh accepts
// are carved. Every carve must end in "unchanged" or "failed" without a blob, "carved" without a
// blob (nothing left), or a blob that the mesh accepts in its turn, with no write outside the
// working arrays.
#include "Fuzz/FuzzSupport.h"

#include "Modules/AI/NavMesh/NavMesh.h"
#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshTileCarving.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const int kFuzzCarveMaxRecords = 8;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInput input(data, size);
    const unsigned wanted = input.TakeByte() % (kFuzzCarveMaxRecords + 1);
    std::vector<NavMeshCarveData> records;
    while (records.size() < wanted && input.RestSize() >= sizeof(NavMeshCarveData))
    {
        NavMeshCarveData record;
        memcpy(&record, input.Rest(), sizeof(record));
        records.push_back(record);
        for (size_t i = 0; i < sizeof(record); ++i)
            input.TakeByte();
    }
    std::vector<uint8_t> blob(input.Rest(), input.Rest() + input.RestSize());
    if (blob.empty())
        return 0;

    const dtNavMeshParams params = { 10.0f, 2.0f, 0.5f, 0.75f, 0.25f };
    {
        dtNavMesh mesh;
        mesh.init(params);
        dtRef ref = 0;
        if (dtStatusFailed(mesh.addTile(blob.data(), int(blob.size()), 0, 0, &ref)))
            return 0;
        mesh.removeTile(ref, nullptr, nullptr);
    }

    unsigned char* carved = nullptr;
    int carvedSize = 0;
    const int status = CarveNavMeshTile(&carved, &carvedSize, blob.data(), int(blob.size()), unsigned(records.size()),
        records.data(), params.walkableHeight, params.walkableRadius, params.tileSize);
    if (status < kCarveTileCarved || status > kCarveTileFailed)
        abort();
    if (carved == nullptr)
        return carvedSize == 0 ? 0 : (abort(), 0);
    if (status != kCarveTileCarved || carvedSize <= 0)
        abort();

    dtNavMesh mesh;
    mesh.init(params);
    // The mesh takes the carved blob over and frees it with the tile.
    if (dtStatusFailed(mesh.addTile(carved, carvedSize, kTileFreeData, 0, nullptr)))
        abort();
    return 0;
}
