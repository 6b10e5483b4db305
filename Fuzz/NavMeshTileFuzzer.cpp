// A navigation tile blob read from outside bytes. The first byte picks the form: 0 a blob in the
// machine's byte order, 1 one in the other order, converted header first and body second as a
// swapping reader does. The blob is added to a mesh beside a copy of itself moved one cell east,
// so its border portals link to bad data too, and nearest-polygon,
// path, corner, ray and wall queries run over what was added: a bad blob must end in a refused
// status, never a read outside the data.
#include "Fuzz/FuzzSupport.h"

#include "Modules/AI/NavMesh/NavMesh.h"
#include "Modules/AI/NavMesh/NavMeshQuery.h"
#include "Modules/AI/NavMesh/NavMeshTileSwap.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void RunNavMeshTileQueries(const dtNavMesh& mesh, const dtMeshTile& tile)
{
    dtNavMeshQuery query;
    if (dtStatusFailed(query.initPools(&mesh, 128)))
        return;
    const dtQueryFilter filter;
    const dtTileHeader& header = *tile.header;
    const float start[3] = { header.bmin[0], header.bmin[1], header.bmin[2] };
    const float end[3] = { header.bmax[0], header.bmax[1], header.bmax[2] };
    const float extents[3] = { 20.0f, 20.0f, 20.0f };
    dtRef startRef = 0, endRef = 0;
    float nearest[3];
    query.findNearestPoly(start, extents, &filter, &startRef, nearest);
    query.findNearestPoly(end, extents, &filter, &endRef, nearest);
    if (!startRef || !endRef)
        return;
    query.initSlicedFindPath(startRef, endRef, start, end, &filter);
    query.updateSlicedFindPath(256, nullptr);
    int count = 0;
    query.finalizeSlicedFindPath(&count);
    dtRef path[64];
    query.getPath(path, &count, 64);
    if (count > 0)
    {
        float points[16 * 3];
        unsigned char flags[16];
        dtRef refs[16];
        int corners = 0;
        query.findStraightPath(start, end, path, count, points, flags, refs, &corners, 16);
    }
    dtRaycastResult hit;
    query.raycast(startRef, start, end, &filter, &hit, path, &count, 64);
    float distance, hitPos[3], hitNormal[3];
    query.findDistanceToWall(startRef, start, &filter, &distance, hitPos, hitNormal, nullptr);
    float segments[16 * 6];
    dtRef segmentRefs[16];
    query.getPolyWallSegments(startRef, &filter, segments, segmentRefs, &count, 16);
    float moved[3];
    dtRef visited[16];
    query.moveAlongSurface(startRef, start, end, &filter, moved, visited, &count, 16);
    query.findLocalNeighbourhood(startRef, start, 5.0f, &filter, path, nullptr, &count, 64);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInput input(data, size);
    const bool otherOrder = input.TakeByte() & 1;
    // The mesh reads blobs in place: a 16-byte aligned copy, as tile arrays are stored.
    std::vector<uint8_t> blob(input.Rest(), input.Rest() + input.RestSize());
    if (otherOrder && !blob.empty())
    {
        dtNavMeshHeaderSwapEndian(blob.data(), blob.size());
        dtNavMeshDataSwapEndian(blob.data(), blob.size());
    }

    dtNavMesh mesh;
    const dtNavMeshParams params = { 10.0f, 2.0f, 0.5f, 0.75f, 0.25f };
    mesh.init(params);
    dtRef ref = 0;
    if (blob.empty() || dtStatusFailed(mesh.addTile(blob.data(), int(blob.size()), 0, 0, &ref)))
        return 0;
    std::vector<uint8_t> moved = blob;
    dtTileHeader header;
    memcpy(&header, moved.data(), sizeof(header));
    header.x = header.x == INT32_MAX ? header.x - 1 : header.x + 1;
    memcpy(moved.data(), &header, sizeof(header));
    dtRef movedRef = 0;
    mesh.addTile(moved.data(), int(moved.size()), 0, 0, &movedRef);
    RunNavMeshTileQueries(mesh, *mesh.getTileByRef(ref));
    mesh.removeTile(ref, nullptr, nullptr);
    if (movedRef)
        mesh.removeTile(movedRef, nullptr, nullptr);
    return 0;
}
