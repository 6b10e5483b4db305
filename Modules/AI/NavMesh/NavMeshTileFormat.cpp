#include "Modules/AI/NavMesh/NavMeshTileFormat.h"

#include <cstring>

int64_t dtComputeTileDataSize(const dtTileHeader& header)
{
    const int counts[] = { header.vertCount, header.polyCount, header.detailMeshCount, header.detailVertCount,
        header.detailTriCount, header.bvNodeCount };
    for (int count : counts)
        if (count < 0)
            return -1;
    return int64_t(sizeof(dtTileHeader)) + 12 * int64_t(header.vertCount) + int64_t(sizeof(dtPoly)) * header.polyCount
        + int64_t(sizeof(dtDetailMesh)) * header.detailMeshCount + 12 * int64_t(header.detailVertCount)
        + int64_t(sizeof(dtDetailTri)) * header.detailTriCount + int64_t(sizeof(dtBoundsNode)) * header.bvNodeCount;
}

dtTileSections dtGetTileSections(void* data)
{
    dtTileSections sections;
    uint8_t* cursor = static_cast<uint8_t*>(data);
    sections.header = reinterpret_cast<dtTileHeader*>(cursor);
    const dtTileHeader& header = *sections.header;
    cursor += sizeof(dtTileHeader);
    sections.verts = reinterpret_cast<float*>(cursor);
    cursor += 12 * size_t(header.vertCount);
    sections.polys = reinterpret_cast<dtPoly*>(cursor);
    cursor += sizeof(dtPoly) * size_t(header.polyCount);
    sections.detailMeshes = reinterpret_cast<dtDetailMesh*>(cursor);
    cursor += sizeof(dtDetailMesh) * size_t(header.detailMeshCount);
    sections.detailVerts = reinterpret_cast<float*>(cursor);
    cursor += 12 * size_t(header.detailVertCount);
    sections.detailTris = reinterpret_cast<dtDetailTri*>(cursor);
    cursor += sizeof(dtDetailTri) * size_t(header.detailTriCount);
    sections.bvTree = header.bvNodeCount > 0 ? reinterpret_cast<dtBoundsNode*>(cursor) : nullptr;
    return sections;
}

namespace
{
bool IsValidNavMeshNeighbourCode(uint16_t code, int polyCount)
{
    if (code == 0)
        return true;
    if (code & kExternalLink)
        return (code & ~kExternalLink) < kTileDirectionCount;
    return code - 1 < polyCount;
}

bool IsValidNavMeshPolygon(const dtPoly& poly, int vertCount, int polyCount)
{
    if (poly.vertCount < 3 || poly.vertCount > kNavMeshVertsPerPoly || poly.area >= kNavMeshAreaCount)
        return false;
    for (int k = 0; k < poly.vertCount; ++k)
        if (poly.verts[k] >= vertCount || !IsValidNavMeshNeighbourCode(poly.neis[k], polyCount))
            return false;
    return true;
}

bool IsValidNavMeshDetail(
    const dtPoly& poly, const dtDetailMesh& detail, const dtTileHeader& header, const dtDetailTri* tris)
{
    if (uint64_t(detail.vertBase) + detail.vertCount > uint64_t(header.detailVertCount)
        || uint64_t(detail.triBase) + detail.triCount > uint64_t(header.detailTriCount))
        return false;
    const int indexLimit = poly.vertCount + detail.vertCount;
    for (int t = 0; t < detail.triCount; ++t)
    {
        const dtDetailTri& tri = tris[detail.triBase + t];
        for (int k = 0; k < 3; ++k)
            if (tri.v[k] >= indexLimit)
                return false;
    }
    return true;
}

bool IsValidNavMeshBoundsTree(const dtBoundsNode* nodes, int nodeCount, int polyCount)
{
    for (int n = 0; n < nodeCount; ++n)
    {
        const int i = nodes[n].i;
        if (i >= 0 ? i >= polyCount : int64_t(n) - int64_t(i) > int64_t(nodeCount))
            return false;
    }
    return true;
}
} // namespace

dtStatus dtValidateTileData(const void* data, size_t dataSize)
{
    if (data == nullptr || dataSize < sizeof(dtTileHeader) || reinterpret_cast<uintptr_t>(data) % 4 != 0)
        return kStatusFailure | kStatusInvalidParam;
    const dtTileHeader& header = *static_cast<const dtTileHeader*>(data);
    if (header.magic != kNavMeshMagic)
        return kStatusFailure | kStatusWrongMagic;
    if (header.version != kNavMeshVersion)
        return kStatusFailure | kStatusWrongVersion;
    if (dtComputeTileDataSize(header) != int64_t(dataSize))
        return kStatusFailure;
    // Every detail mesh belongs to the polygon of its index, so each polygon needs one.
    if (header.detailMeshCount < header.polyCount)
        return kStatusFailure;

    const dtTileSections sections = dtGetTileSections(const_cast<void*>(data));
    for (int p = 0; p < header.polyCount; ++p)
    {
        const dtPoly& poly = sections.polys[p];
        if (!IsValidNavMeshPolygon(poly, header.vertCount, header.polyCount)
            || !IsValidNavMeshDetail(poly, sections.detailMeshes[p], header, sections.detailTris))
            return kStatusFailure;
    }
    if (!IsValidNavMeshBoundsTree(sections.bvTree, header.bvNodeCount, header.polyCount))
        return kStatusFailure;
    return kStatusSuccess;
}
