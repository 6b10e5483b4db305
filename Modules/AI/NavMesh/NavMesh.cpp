#include "Modules/AI/NavMesh/NavMesh.h"

#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <new>

template<typename T>
int dtFreeList<T>::alloc()
{
    if (firstFree == -1)
    {
        const int grown = capacity == 0 ? 4 : capacity * 2;
        if (grown <= capacity || size_t(grown) * sizeof(T) > size_t(INT_MAX))
            return -1;
        T* moved = static_cast<T*>(dtRealloc(items, int(sizeof(T) * grown)));
        if (moved == nullptr)
            return -1;
        items = moved;
        for (int i = capacity; i < grown; ++i)
            items[i].next = i + 1 < grown ? i + 1 : -1;
        firstFree = capacity;
        capacity = grown;
    }
    const int index = firstFree;
    firstFree = items[index].next;
    items[index].next = 0;
    return index;
}

template<typename T>
void dtFreeList<T>::release(int index)
{
    items[index].next = firstFree;
    firstFree = index;
}

template<typename T>
void dtFreeList<T>::destroy()
{
    dtFree(items);
    items = nullptr;
    capacity = 0;
    firstFree = -1;
}

template struct dtFreeList<dtLink>;
template struct dtFreeList<dtOffMeshConnection>;

namespace
{
const float kNavTileLocLimit = 16777216.0f;
const int kNavEdgeCandidatePoints = 64;
const int kNavEdgeKeptPoints = 16;
const int kNavConnectionsPerEdge = 4;

int FloorNavTileCoordinate(float value)
{
    value = value < -kNavTileLocLimit ? -kNavTileLocLimit : (value > kNavTileLocLimit ? kNavTileLocLimit : value);
    if (!(value == value))
        return 0;
    return int(std::floor(value));
}

bool IsNavZAxisSide(int side)
{
    return side == 0 || side == 4;
}
bool IsNavXAxisSide(int side)
{
    return side == 2 || side == 6;
}

// The axis coordinate along an edge of the given side: z for sides 0 and 4, x for 2 and 6.
float NavEdgeAxis(const float* p, int side)
{
    return IsNavZAxisSide(side) ? p[2] : (IsNavXAxisSide(side) ? p[0] : 0);
}

// Points of a tile edge as (axis, height) pairs in ascending axis order.
int ProjectNavEdgeProfile(const float* points, int count, int side, float* profile)
{
    if (!IsNavZAxisSide(side) && !IsNavXAxisSide(side))
        return 0;
    const bool reverse = NavEdgeAxis(&points[0], side) >= NavEdgeAxis(&points[(count - 1) * 3], side);
    for (int k = 0; k < count; ++k)
    {
        const float* p = &points[(reverse ? count - 1 - k : k) * 3];
        profile[k * 2] = NavEdgeAxis(p, side);
        profile[k * 2 + 1] = p[1];
    }
    return count;
}

float NavProfileHeightAt(const float* a, const float* b, float u)
{
    const float span = b[0] - a[0];
    return span != 0 ? a[1] + (b[1] - a[1]) * (u - a[0]) / span : a[1];
}

bool NavProfilesConnect(const float* first, int firstCount, const float* second, int secondCount, float cellSize)
{
    const float kEdgeMargin = 0.01f;
    for (int i = 0; i + 1 < firstCount; ++i)
        for (int j = 0; j + 1 < secondCount; ++j)
        {
            const float* a0 = &first[i * 2];
            const float* a1 = &first[(i + 1) * 2];
            const float* b0 = &second[j * 2];
            const float* b1 = &second[(j + 1) * 2];
            const float lo = (a0[0] > b0[0] ? a0[0] : b0[0]) + kEdgeMargin;
            const float hi = (a1[0] < b1[0] ? a1[0] : b1[0]) - kEdgeMargin;
            if (lo > hi)
                continue;
            const float dlo = NavProfileHeightAt(b0, b1, lo) - NavProfileHeightAt(a0, a1, lo);
            const float dhi = NavProfileHeightAt(b0, b1, hi) - NavProfileHeightAt(a0, a1, hi);
            const float limit = cellSize * cellSize;
            if (dlo * dhi < 0 || dlo * dlo <= limit || dhi * dhi <= limit)
                return true;
        }
    return false;
}

// A quantized query bound; the header's floats come from outside, so NaN and huge values clamp.
int QuantizeNavQueryBound(float value)
{
    if (!(value >= 0))
        return 0;
    return value > 65535.0f ? 65535 : int(value);
}

unsigned char NavPortalFraction(float t)
{
    t = !(t >= 0) ? 0 : (t > 1 ? 1 : t);
    return static_cast<unsigned char>(t * 255.0f);
}

// Batches polygons of one tile for a query callback.
struct NavPolyBatch
{
    static const int kSize = 32;
    const dtMeshTile* tile;
    dtQueryCallback* callback;
    const dtPoly* polys[kSize];
    dtRef refs[kSize];
    int count = 0;

    void add(dtRef ref, const dtPoly* poly)
    {
        refs[count] = ref;
        polys[count] = poly;
        if (++count == kSize)
            flush();
    }
    void flush()
    {
        if (count > 0)
            callback->process(tile, polys, refs, count);
        count = 0;
    }
};

class NavNearestPolyCallback : public dtQueryCallback
{
public:
    NavNearestPolyCallback(const dtNavMesh& mesh, const float* center)
        : m_Mesh(mesh)
        , m_Center(center)
    {
    }
    void process(const dtMeshTile* tile, const dtPoly* const* polys, const dtRef* refs, int count) override
    {
        for (int k = 0; k < count; ++k)
        {
            float closest[3];
            m_Mesh.closestPointOnPolyInTile(tile, polys[k], m_Center, closest);
            m_Nearest.offer(refs[k], closest, m_Center);
        }
    }
    dtNearestPolyTracker m_Nearest;

private:
    const dtNavMesh& m_Mesh;
    const float* m_Center;
};
} // namespace

dtNavMesh* dtAllocNavMesh()
{
    void* memory = dtAlloc(int(sizeof(dtNavMesh)));
    return memory ? new (memory) dtNavMesh() : nullptr;
}

void dtFreeNavMesh(dtNavMesh* mesh)
{
    if (mesh == nullptr)
        return;
    mesh->~dtNavMesh();
    dtFree(mesh);
}

dtNavMesh::dtNavMesh()
    : m_Params()
    , m_Tiles(nullptr)
    , m_TileCapacity(0)
    , m_NextFreeTile(-1)
    , m_TileCount(0)
    , m_FirstOffMesh(-1)
    , m_TimeStamp(1)
    , m_MinX(INT_MAX)
    , m_MinY(INT_MAX)
    , m_MaxX(INT_MIN)
    , m_MaxY(INT_MIN)
{
    for (int& bucket : m_Lookup)
        bucket = -1;
}

dtNavMesh::~dtNavMesh()
{
    for (int i = 0; i < m_TileCapacity; ++i)
    {
        dtMeshTile& tile = m_Tiles[i];
        if (tile.header != nullptr && (tile.flags & kTileFreeData))
            dtFree(tile.data);
        dtFree(tile.polyFirstLink);
    }
    dtFree(m_Tiles);
    m_Links.destroy();
    m_OffMesh.destroy();
}

dtStatus dtNavMesh::init(const dtNavMeshParams& params)
{
    // Tile cells are positions divided by the tile size: data from a file may hold any float.
    if (!(params.tileSize > 0 && params.tileSize <= 3.402823466e+38f))
        return kStatusFailure | kStatusInvalidParam;
    m_Params = params;
    return kStatusSuccess;
}

void dtNavMesh::calcTileLoc(const float* pos, int* tx, int* ty) const
{
    *tx = FloorNavTileCoordinate(pos[0] / m_Params.tileSize);
    *ty = FloorNavTileCoordinate(pos[2] / m_Params.tileSize);
}

unsigned dtNavMesh::lookupBucket(int x, int y)
{
    return (unsigned(x) * 0x8da6b343u + unsigned(y) * 0xd8163841u) & unsigned(kLookupSize - 1);
}

const dtMeshTile* dtNavMesh::getTileAt(int layer, int x, int y) const
{
    for (int i = m_Lookup[lookupBucket(x, y)]; i != -1; i = m_Tiles[i].next)
    {
        const dtMeshTile& tile = m_Tiles[i];
        if (tile.header && tile.header->x == x && tile.header->y == y && tile.layer == layer)
            return &tile;
    }
    return nullptr;
}

int dtNavMesh::getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const
{
    int count = 0;
    for (int i = m_Lookup[lookupBucket(x, y)]; i != -1 && count < maxTiles; i = m_Tiles[i].next)
    {
        const dtMeshTile& tile = m_Tiles[i];
        if (tile.header && tile.header->x == x && tile.header->y == y)
            tiles[count++] = &tile;
    }
    return count;
}

int dtNavMesh::getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int maxTiles) const
{
    static const int kStepX[8] = { 1, 1, 0, -1, -1, -1, 0, 1 };
    static const int kStepY[8] = { 0, 1, 1, 1, 0, -1, -1, -1 };
    if (side < 0 || side > 7)
        return 0;
    const int64_t nx = int64_t(x) + kStepX[side], ny = int64_t(y) + kStepY[side];
    if (nx < INT_MIN || nx > INT_MAX || ny < INT_MIN || ny > INT_MAX)
        return 0;
    return getTilesAt(int(nx), int(ny), tiles, maxTiles);
}

dtRef dtNavMesh::getTileRefAt(int layer, int x, int y) const
{
    return getTileRef(getTileAt(layer, x, y));
}

const dtMeshTile* dtNavMesh::getTileByRef(dtRef ref) const
{
    return tileOf(ref);
}

dtRef dtNavMesh::getTileRef(const dtMeshTile* tile) const
{
    return tile ? dtEncodeRef(tile->salt, unsigned(tile - m_Tiles), 0, 0) : 0;
}

dtRef dtNavMesh::getPolyRefBase(const dtMeshTile* tile) const
{
    return getTileRef(tile);
}

int dtNavMesh::getPolyGeometry(dtRef ref, float* verts, dtRef* neighbourRefs, int maxPerEdge) const
{
    if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
        return 0;
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return 0;
    const int n = poly->vertCount;
    if (verts)
        for (int k = 0; k < n; ++k)
            dtVcopy(&verts[k * 3], &tile->verts[poly->verts[k] * 3]);
    if (neighbourRefs && maxPerEdge > 0)
    {
        for (int k = 0; k < n * maxPerEdge; ++k)
            neighbourRefs[k] = 0;
        for (const dtLink* link = getFirstLink(ref); link; link = getNextLink(link))
        {
            if (dtDecodeRefType(link->ref) == kPolyTypeOffMeshConnection || link->edge >= n)
                continue;
            dtRef* slots = &neighbourRefs[link->edge * maxPerEdge];
            for (int s = 0; s < maxPerEdge; ++s)
                if (slots[s] == 0)
                {
                    slots[s] = link->ref;
                    break;
                }
        }
    }
    return n;
}

bool dtNavMesh::growTilePool()
{
    const int grown = m_TileCapacity == 0 ? 4 : m_TileCapacity * 2;
    if (grown <= m_TileCapacity || grown > (1 << 28) || size_t(grown) * sizeof(dtMeshTile) > size_t(INT_MAX))
        return false;
    dtMeshTile* moved = static_cast<dtMeshTile*>(dtRealloc(m_Tiles, int(sizeof(dtMeshTile) * grown)));
    if (moved == nullptr)
        return false;
    m_Tiles = moved;
    for (int i = m_TileCapacity; i < grown; ++i)
    {
        memset(&m_Tiles[i], 0, sizeof(dtMeshTile));
        m_Tiles[i].salt = 1;
        m_Tiles[i].next = i + 1 < grown ? i + 1 : m_NextFreeTile;
    }
    m_NextFreeTile = m_TileCapacity;
    m_TileCapacity = grown;
    return true;
}

dtStatus dtNavMesh::addTile(unsigned char* data, int dataSize, int flags, int layer, dtRef* result)
{
    if (data == nullptr || dataSize < int(sizeof(dtTileHeader)))
        return kStatusFailure | kStatusInvalidParam;
    const dtTileHeader* header = reinterpret_cast<const dtTileHeader*>(data);
    if (header->magic != kNavMeshMagic)
        return kStatusFailure | kStatusWrongMagic;
    if (header->version != kNavMeshVersion)
        return kStatusFailure | kStatusWrongVersion;
    // Positions name cells within the tile location limit only: a tile beyond it is damaged data
    // that no query could reach.
    if (header->x < -int(kNavTileLocLimit) || header->x > int(kNavTileLocLimit) || header->y < -int(kNavTileLocLimit)
        || header->y > int(kNavTileLocLimit))
        return kStatusFailure | kStatusInvalidParam;
    if (getTileAt(layer, header->x, header->y))
        return kStatusFailure;
    const dtStatus valid = dtValidateTileData(data, size_t(dataSize));
    if (dtStatusFailed(valid))
        return valid & kStatusInvalidParam ? valid : kStatusFailure;

    if (m_NextFreeTile == -1 && !growTilePool())
        return kStatusFailure | kStatusOutOfMemory;
    const int index = m_NextFreeTile;
    dtMeshTile& tile = m_Tiles[index];
    int* heads = nullptr;
    if (header->polyCount > 0)
    {
        heads = static_cast<int*>(dtAlloc(int(sizeof(int)) * header->polyCount));
        // The slot stays on the free list: nothing of the tile was stored yet.
        if (heads == nullptr)
            return kStatusFailure | kStatusOutOfMemory;
    }
    m_NextFreeTile = tile.next;

    const dtTileSections sections = dtGetTileSections(data);
    const unsigned bucket = lookupBucket(header->x, header->y);
    tile.next = m_Lookup[bucket];
    m_Lookup[bucket] = index;
    tile.header = sections.header;
    tile.verts = sections.verts;
    tile.polys = sections.polys;
    tile.detailMeshes = sections.detailMeshes;
    tile.detailVerts = sections.detailVerts;
    tile.detailTris = sections.detailTris;
    tile.bvTree = sections.bvTree;
    tile.polyFirstLink = heads;
    tile.data = data;
    tile.dataSize = dataSize;
    tile.flags = flags;
    tile.layer = layer;

    // The bounds widen before off-mesh connections are reattached: their search clamps to them.
    m_MinX = header->x < m_MinX ? header->x : m_MinX;
    m_MinY = header->y < m_MinY ? header->y : m_MinY;
    m_MaxX = header->x > m_MaxX ? header->x : m_MaxX;
    m_MaxY = header->y > m_MaxY ? header->y : m_MaxY;

    connectIntLinks(&tile);
    // Tiles of other layers at this cell are never linked to it: links join one layer only, and a
    // layer has one tile per cell.
    for (int side = 0; side < kTileDirectionCount; ++side)
    {
        const dtMeshTile* neighbours[kMaxTilesPerCell];
        const int count = getNeighbourTilesAt(header->x, header->y, side, neighbours, kMaxTilesPerCell);
        for (int k = 0; k < count; ++k)
        {
            dtMeshTile* neighbour = const_cast<dtMeshTile*>(neighbours[k]);
            connectExtLinks(&tile, neighbour, side);
            connectExtLinks(neighbour, &tile, (side + 4) & 7);
        }
    }
    reattachOffMeshConnections();

    if (result)
        *result = getTileRef(&m_Tiles[index]);
    ++m_TileCount;
    return kStatusSuccess;
}

void dtNavMesh::pushLink(
    int* head, dtRef ref, unsigned char edge, unsigned char side, unsigned char bmin, unsigned char bmax)
{
    const int index = m_Links.alloc();
    if (index == -1)
        return; // an exhausted pool leaves the link out
    dtLink& link = m_Links.items[index];
    link.ref = ref;
    link.edge = edge;
    link.side = side;
    link.bmin = bmin;
    link.bmax = bmax;
    link.next = *head;
    *head = index;
}

void dtNavMesh::connectIntLinks(dtMeshTile* tile)
{
    const dtRef base = getPolyRefBase(tile);
    for (int p = 0; p < tile->header->polyCount; ++p)
    {
        tile->polyFirstLink[p] = kNullLink;
        const dtPoly& poly = tile->polys[p];
        for (int edge = poly.vertCount - 1; edge >= 0; --edge)
        {
            const uint16_t code = poly.neis[edge];
            if (code == 0 || (code & kExternalLink))
                continue;
            pushLink(&tile->polyFirstLink[p], base | dtRef(code - 1), uint8_t(edge), kNoSide, 0, 0);
        }
    }
}

void dtNavMesh::getPolyEdgeDetailPoints(
    const dtMeshTile* tile, int polyIndex, int edge, float* points, int* count, int maxPoints) const
{
    const dtPoly& poly = tile->polys[polyIndex];
    const dtDetailMesh& detail = tile->detailMeshes[polyIndex];
    const float* va = &tile->verts[poly.verts[edge] * 3];
    const float* vb = &tile->verts[poly.verts[(edge + 1) % poly.vertCount] * 3];
    const float length = dtVdist2D(va, vb);
    const float inverseLength = length > 0 ? 1.0f / length : 0.0f;

    float t[kNavEdgeCandidatePoints];
    const float* p[kNavEdgeCandidatePoints];
    int n = 2;
    t[0] = 0;
    p[0] = va;
    t[1] = 1;
    p[1] = vb;
    for (int k = 0; k < detail.vertCount; ++k)
    {
        const float* v = &tile->detailVerts[(detail.vertBase + k) * 3];
        float segmentT;
        if (dtDistancePtSegSqr2D(v, va, vb, segmentT) >= 0.0001f)
            continue;
        const float along = dtVdist2D(va, v) * inverseLength;
        if (along < 0.0001f || along > 0.9999f || n >= kNavEdgeCandidatePoints)
            continue;
        int at = 0;
        while (at < n && t[at] < along)
            ++at;
        for (int m = n; m > at; --m)
        {
            t[m] = t[m - 1];
            p[m] = p[m - 1];
        }
        t[at] = along;
        p[at] = v;
        ++n;
    }
    while (n > maxPoints && n > 2)
    {
        int weakest = 1;
        float weakestDistance = FLT_MAX;
        for (int k = 1; k + 1 < n; ++k)
        {
            float segmentT;
            const float d = dtDistancePtSegSqr(p[k], p[k - 1], p[k + 1], segmentT);
            if (d < weakestDistance)
            {
                weakestDistance = d;
                weakest = k;
            }
        }
        for (int m = weakest; m + 1 < n; ++m)
        {
            t[m] = t[m + 1];
            p[m] = p[m + 1];
        }
        --n;
    }
    for (int k = 0; k < n; ++k)
        dtVcopy(&points[k * 3], p[k]);
    *count = n;
}

int dtNavMesh::findConnectingPolys(const float* points, int count, const dtMeshTile* target, int side, dtRef* refs,
    float* intervals, int maxRefs) const
{
    if (target == nullptr || count < 2)
        return 0;
    float profile[kNavEdgeKeptPoints * 2];
    const int profileCount = ProjectNavEdgeProfile(points, count, side, profile);
    if (profileCount < 2)
        return 0;
    const float constant = IsNavZAxisSide(side) ? points[0] : points[2];
    const dtRef base = getPolyRefBase(target);
    int found = 0;
    for (int p = 0; p < target->header->polyCount; ++p)
    {
        const dtPoly& poly = target->polys[p];
        for (int k = 0; k < poly.vertCount; ++k)
        {
            if (poly.neis[k] != (kExternalLink | side))
                continue;
            const float* v = &target->verts[poly.verts[k] * 3];
            if (std::fabs((IsNavZAxisSide(side) ? v[0] : v[2]) - constant) > 0.01f)
                continue;
            float otherPoints[kNavEdgeKeptPoints * 3];
            int otherCount = 0;
            getPolyEdgeDetailPoints(target, p, k, otherPoints, &otherCount, kNavEdgeKeptPoints);
            float other[kNavEdgeKeptPoints * 2];
            const int otherProfileCount = ProjectNavEdgeProfile(otherPoints, otherCount, side, other);
            if (!NavProfilesConnect(profile, profileCount, other, otherProfileCount, m_Params.cellSize))
                continue;
            if (found < maxRefs)
            {
                refs[found] = base | dtRef(p);
                const float lo = profile[0] > other[0] ? profile[0] : other[0];
                const float lastA = profile[(profileCount - 1) * 2], lastB = other[(otherProfileCount - 1) * 2];
                intervals[found * 2] = lo;
                intervals[found * 2 + 1] = lastA < lastB ? lastA : lastB;
                ++found;
            }
            break;
        }
    }
    return found;
}

void dtNavMesh::connectExtLinks(dtMeshTile* tile, const dtMeshTile* target, int side)
{
    if (tile == nullptr || target == nullptr || tile->header == nullptr || target->header == nullptr
        || tile->layer != target->layer)
        return;
    for (int p = 0; p < tile->header->polyCount; ++p)
    {
        const dtPoly& poly = tile->polys[p];
        for (int j = 0; j < poly.vertCount; ++j)
        {
            const uint16_t code = poly.neis[j];
            if (!(code & kExternalLink))
                continue;
            const int direction = code & 0xff;
            if (side != -1 && direction != side)
                continue;
            float points[kNavEdgeKeptPoints * 3];
            int count = 0;
            getPolyEdgeDetailPoints(tile, p, j, points, &count, kNavEdgeKeptPoints);
            dtRef refs[kNavConnectionsPerEdge];
            float intervals[kNavConnectionsPerEdge * 2];
            const int connected = findConnectingPolys(
                points, count, target, (direction + 4) & 7, refs, intervals, kNavConnectionsPerEdge);
            const float a = NavEdgeAxis(&tile->verts[poly.verts[j] * 3], direction);
            const float b = NavEdgeAxis(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3], direction);
            for (int k = 0; k < connected; ++k)
            {
                float tmin = 0, tmax = 1;
                if (b != a)
                {
                    tmin = (intervals[k * 2] - a) / (b - a);
                    tmax = (intervals[k * 2 + 1] - a) / (b - a);
                    if (tmin > tmax)
                    {
                        const float swap = tmin;
                        tmin = tmax;
                        tmax = swap;
                    }
                }
                pushLink(&tile->polyFirstLink[p], refs[k], uint8_t(j), uint8_t(direction), NavPortalFraction(tmin),
                    NavPortalFraction(tmax));
            }
        }
    }
}

void dtNavMesh::removeLinkBetween(dtRef from, dtRef to)
{
    int* head = nullptr;
    dtOffMeshConnection* connection = nullptr;
    if (dtDecodeRefType(from) == kPolyTypeOffMeshConnection)
    {
        connection = connectionOf(from);
        if (connection == nullptr)
            return;
        head = &connection->firstLink;
    }
    else
    {
        const dtMeshTile* tile;
        const dtPoly* poly;
        if (dtStatusFailed(getTileAndPolyByRef(from, &tile, &poly)) || tile->polyFirstLink == nullptr)
            return;
        head = &const_cast<dtMeshTile*>(tile)->polyFirstLink[dtDecodeRefIndex(from)];
    }
    for (int* at = head; *at != kNullLink; at = &m_Links.items[*at].next)
    {
        const int index = *at;
        dtLink& link = m_Links.items[index];
        if (link.ref != to)
            continue;
        *at = link.next;
        if (connection)
            (link.edge == 0 ? connection->startRef : connection->endRef) = 0;
        m_Links.release(index);
        return;
    }
}

dtStatus dtNavMesh::removeTile(dtRef ref, unsigned char** data, int* dataSize)
{
    dtMeshTile* tile = tileOf(ref);
    if (tile == nullptr || tile->header == nullptr)
        return kStatusFailure | kStatusInvalidParam;
    const int index = int(tile - m_Tiles);

    int* at = &m_Lookup[lookupBucket(tile->header->x, tile->header->y)];
    while (*at != -1 && *at != index)
        at = &m_Tiles[*at].next;
    if (*at == index)
        *at = tile->next;

    const dtRef base = getPolyRefBase(tile);
    for (int p = 0; p < tile->header->polyCount; ++p)
    {
        for (int l = tile->polyFirstLink[p]; l != kNullLink;)
        {
            const int next = m_Links.items[l].next;
            // Links inside the tile go with its own chains; walking into them here would also
            // break a chain a polygon linked to itself.
            const dtRef target = m_Links.items[l].ref;
            if (dtDecodeRefType(target) != kPolyTypeGround || dtDecodeRefTile(target) != unsigned(index))
                removeLinkBetween(target, base | dtRef(p));
            m_Links.release(l);
            l = next;
        }
        tile->polyFirstLink[p] = kNullLink;
    }
    for (int c = m_FirstOffMesh; c != -1; c = m_OffMesh.items[c].next)
    {
        dtOffMeshConnection& connection = m_OffMesh.items[c];
        const dtRef connectionRef = dtEncodeRef(connection.salt, 0, kPolyTypeOffMeshConnection, unsigned(c));
        for (int* link = &connection.firstLink; *link != kNullLink;)
        {
            const int l = *link;
            const dtLink record = m_Links.items[l];
            if (dtDecodeRefTile(record.ref) != unsigned(index)
                || dtDecodeRefType(record.ref) == kPolyTypeOffMeshConnection)
            {
                link = &m_Links.items[l].next;
                continue;
            }
            *link = record.next;
            (record.edge == 0 ? connection.startRef : connection.endRef) = 0;
            m_Links.release(l);
            removeLinkBetween(record.ref, connectionRef);
        }
    }

    if (tile->flags & kTileFreeData)
    {
        dtFree(tile->data);
        if (data)
            *data = nullptr;
        if (dataSize)
            *dataSize = 0;
    }
    else
    {
        if (data)
            *data = tile->data;
        if (dataSize)
            *dataSize = tile->dataSize;
    }
    dtFree(tile->polyFirstLink);
    const unsigned salt = dtNextSalt(tile->salt);
    memset(tile, 0, sizeof(dtMeshTile));
    tile->salt = salt;
    tile->next = m_NextFreeTile;
    m_NextFreeTile = index;
    --m_TileCount;
    return kStatusSuccess;
}

dtStatus dtNavMesh::queryPolygons(const float* center, const float* halfExtents, dtQueryCallback* callback) const
{
    float qmin[3], qmax[3];
    dtVsub(qmin, center, halfExtents);
    dtVadd(qmax, center, halfExtents);
    int minX, minY, maxX, maxY;
    calcTileLoc(qmin, &minX, &minY);
    calcTileLoc(qmax, &maxX, &maxY);
    minX = minX < m_MinX ? m_MinX : minX;
    minY = minY < m_MinY ? m_MinY : minY;
    maxX = maxX > m_MaxX ? m_MaxX : maxX;
    maxY = maxY > m_MaxY ? m_MaxY : maxY;
    if (minX > maxX || minY > maxY)
        return kStatusSuccess;
    // Tiles far apart (sparse, or a damaged file's coordinates) span more cells than a query can
    // walk: then the tiles are walked instead, so a query costs at most the tiles it could meet.
    const int64_t cells = (int64_t(maxX) - minX + 1) * (int64_t(maxY) - minY + 1);
    if (cells > m_TileCount)
        return queryPolygonsInOccupiedCells(minX, minY, maxX, maxY, center, halfExtents, callback);
    for (int64_t y = minY; y <= maxY; ++y)
        for (int64_t x = minX; x <= maxX; ++x)
        {
            const dtMeshTile* tiles[kMaxTilesPerCell];
            const int count = getTilesAt(int(x), int(y), tiles, kMaxTilesPerCell);
            for (int k = 0; k < count; ++k)
                queryPolygonsInTile(tiles[k], center, halfExtents, callback);
        }
    return kStatusSuccess;
}

dtStatus dtNavMesh::queryPolygonsInOccupiedCells(int minX, int minY, int maxX, int maxY, const float* center,
    const float* halfExtents, dtQueryCallback* callback) const
{
    struct Cell
    {
        int y, x;
    };
    Cell* cells = static_cast<Cell*>(dtAllocTemp(int(sizeof(Cell)) * (m_TileCount > 0 ? m_TileCount : 1)));
    if (cells == nullptr)
        return kStatusFailure | kStatusOutOfMemory;
    int count = 0;
    for (int i = 0; i < m_TileCapacity && count < m_TileCount; ++i)
    {
        const dtTileHeader* header = m_Tiles[i].header;
        if (header != nullptr && header->x >= minX && header->x <= maxX && header->y >= minY && header->y <= maxY)
            cells[count++] = Cell { header->y, header->x };
    }
    // Rows outer and columns inner, each cell once, as the cell walk meets them.
    std::sort(cells, cells + count, [](const Cell& a, const Cell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    for (int i = 0; i < count; ++i)
    {
        if (i > 0 && cells[i].y == cells[i - 1].y && cells[i].x == cells[i - 1].x)
            continue;
        const dtMeshTile* tiles[kMaxTilesPerCell];
        const int found = getTilesAt(cells[i].x, cells[i].y, tiles, kMaxTilesPerCell);
        for (int k = 0; k < found; ++k)
            queryPolygonsInTile(tiles[k], center, halfExtents, callback);
    }
    dtFreeTemp(cells);
    return kStatusSuccess;
}

void dtNavMesh::queryPolygonsInTile(
    const dtMeshTile* tile, const float* center, const float* halfExtents, dtQueryCallback* callback) const
{
    float qmin[3], qmax[3];
    dtVsub(qmin, center, halfExtents);
    dtVadd(qmax, center, halfExtents);
    NavPolyBatch batch;
    batch.tile = tile;
    batch.callback = callback;
    const dtRef base = getPolyRefBase(tile);
    const dtTileHeader& header = *tile->header;
    if (tile->bvTree)
    {
        const float factor = header.bvQuantFactor;
        unsigned short bmin[3], bmax[3];
        for (int a = 0; a < 3; ++a)
        {
            const float lo
                = qmin[a] < header.bmin[a] ? header.bmin[a] : (qmin[a] > header.bmax[a] ? header.bmax[a] : qmin[a]);
            const float hi
                = qmax[a] < header.bmin[a] ? header.bmin[a] : (qmax[a] > header.bmax[a] ? header.bmax[a] : qmax[a]);
            bmin[a] = static_cast<unsigned short>(QuantizeNavQueryBound(factor * (lo - header.bmin[a])) & 0xfffe);
            bmax[a] = static_cast<unsigned short>(QuantizeNavQueryBound(factor * (hi - header.bmin[a]) + 1) | 1);
        }
        for (int n = 0; n < header.bvNodeCount;)
        {
            const dtBoundsNode& node = tile->bvTree[n];
            const bool overlap = dtOverlapQuantBounds(bmin, bmax, node.bmin, node.bmax);
            const bool leaf = node.i >= 0;
            if (leaf && overlap)
                batch.add(base | dtRef(node.i), &tile->polys[node.i]);
            n += overlap || leaf ? 1 : -node.i;
        }
    }
    else
    {
        for (int p = 0; p < header.polyCount; ++p)
        {
            const dtPoly& poly = tile->polys[p];
            float pmin[3], pmax[3];
            dtVcopy(pmin, &tile->verts[poly.verts[0] * 3]);
            dtVcopy(pmax, pmin);
            for (int k = 1; k < poly.vertCount; ++k)
            {
                dtVmin(pmin, &tile->verts[poly.verts[k] * 3]);
                dtVmax(pmax, &tile->verts[poly.verts[k] * 3]);
            }
            if (dtOverlapBounds(qmin, qmax, pmin, pmax))
                batch.add(base | dtRef(p), &poly);
        }
    }
    batch.flush();
}

void dtNavMesh::closestPointOnPolyInTile(
    const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const
{
    const int polyIndex = int(poly - tile->polys);
    const dtDetailMesh& detail = tile->detailMeshes[polyIndex];
    float best = FLT_MAX;
    dtVcopy(closest, pos);
    for (int t = 0; t < detail.triCount; ++t)
    {
        const dtDetailTri& tri = tile->detailTris[detail.triBase + t];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = tri.v[k] < poly->vertCount ? &tile->verts[poly->verts[tri.v[k]] * 3]
                                              : &tile->detailVerts[(detail.vertBase + tri.v[k] - poly->vertCount) * 3];
        float point[3];
        dtClosestPtPointTriangle(point, pos, v[0], v[1], v[2]);
        const float d = dtVdistSqr(pos, point);
        if (d < best)
        {
            best = d;
            dtVcopy(closest, point);
        }
    }
}

dtRef dtNavMesh::findNearestPoly(const float* center, const float* halfExtents, float* nearest) const
{
    NavNearestPolyCallback callback(*this, center);
    queryPolygons(center, halfExtents, &callback);
    if (nearest && callback.m_Nearest.ref)
        dtVcopy(nearest, callback.m_Nearest.point);
    return callback.m_Nearest.ref;
}

dtRef dtNavMesh::addOffMeshConnection(const dtOffMeshConnectionParams& params)
{
    if (m_TileCount == 0)
        return 0;
    const int previousCapacity = m_OffMesh.capacity;
    const int index = m_OffMesh.alloc();
    if (index == -1)
        return 0;
    for (int i = previousCapacity; i < m_OffMesh.capacity; ++i)
        m_OffMesh.items[i].salt = 1;
    dtOffMeshConnection& connection = m_OffMesh.items[index];
    const unsigned salt = connection.salt;
    memset(&connection, 0, sizeof(connection));
    connection.salt = salt;
    connection.next = m_FirstOffMesh;
    m_FirstOffMesh = index;
    dtVcopy(connection.pos, params.startPos);
    dtVcopy(connection.endPos, params.endPos);
    connection.radius = params.radius;
    connection.costModifier = params.costModifier;
    connection.direction = params.direction;
    connection.flags = params.flags;
    connection.area = params.area;
    connection.linkType = params.linkType;
    connection.userId = params.userId;
    connection.firstLink = kNullLink;
    connectOffMeshConnection(index);
    bumpTimeStamp();
    return dtEncodeRef(salt, 0, kPolyTypeOffMeshConnection, unsigned(index));
}

void dtNavMesh::connectOffMeshConnection(int index)
{
    dtOffMeshConnection& connection = m_OffMesh.items[index];
    const dtRef connectionRef = dtEncodeRef(connection.salt, 0, kPolyTypeOffMeshConnection, unsigned(index));
    const float extents[3] = { m_Params.walkableRadius, m_Params.walkableClimb, m_Params.walkableRadius };
    for (int end = 0; end < 2; ++end)
    {
        dtRef& endRef = end == 0 ? connection.startRef : connection.endRef;
        if (endRef != 0)
            continue;
        const float* position = end == 0 ? connection.pos : connection.endPos;
        float nearest[3];
        const dtRef polyRef = findNearestPoly(position, extents, nearest);
        if (polyRef == 0 || dtVdist2DSqr(position, nearest) > m_Params.walkableRadius * m_Params.walkableRadius
            || std::fabs(position[1] - nearest[1]) > m_Params.walkableClimb)
            continue;
        dtVcopy(end == 0 ? connection.snappedPos : connection.snappedEndPos, nearest);
        endRef = polyRef;
        pushLink(&connection.firstLink, polyRef, uint8_t(end), kNoSide, 0, 0);
        if (end == 0 || (connection.direction & 1))
        {
            const dtMeshTile* tile;
            const dtPoly* poly;
            if (dtStatusSucceed(getTileAndPolyByRef(polyRef, &tile, &poly)))
                pushLink(&const_cast<dtMeshTile*>(tile)->polyFirstLink[dtDecodeRefIndex(polyRef)], connectionRef,
                    uint8_t(end), kNoSide, 0, 0);
        }
    }
}

void dtNavMesh::reattachOffMeshConnections()
{
    for (int c = m_FirstOffMesh; c != -1; c = m_OffMesh.items[c].next)
        if (m_OffMesh.items[c].startRef == 0 || m_OffMesh.items[c].endRef == 0)
            connectOffMeshConnection(c);
}

void dtNavMesh::unconnectOffMeshConnection(int index)
{
    dtOffMeshConnection& connection = m_OffMesh.items[index];
    const dtRef connectionRef = dtEncodeRef(connection.salt, 0, kPolyTypeOffMeshConnection, unsigned(index));
    for (int l = connection.firstLink; l != kNullLink;)
    {
        const int next = m_Links.items[l].next;
        removeLinkBetween(m_Links.items[l].ref, connectionRef);
        m_Links.release(l);
        l = next;
    }
    connection.firstLink = kNullLink;
    connection.startRef = 0;
    connection.endRef = 0;
}

void dtNavMesh::releaseOffMeshConnection(int index)
{
    unconnectOffMeshConnection(index);
    int* at = &m_FirstOffMesh;
    while (*at != -1 && *at != index)
        at = &m_OffMesh.items[*at].next;
    if (*at == index)
        *at = m_OffMesh.items[index].next;
    m_OffMesh.items[index].salt = dtNextSalt(m_OffMesh.items[index].salt);
    m_OffMesh.release(index);
}

dtStatus dtNavMesh::removeOffMeshConnection(dtRef ref)
{
    if (connectionOf(ref) == nullptr)
        return kStatusFailure | kStatusInvalidParam;
    releaseOffMeshConnection(int(dtDecodeRefIndex(ref)));
    bumpTimeStamp();
    return kStatusSuccess;
}

void dtNavMesh::clearAllOffMeshConnection()
{
    while (m_FirstOffMesh != -1)
        releaseOffMeshConnection(m_FirstOffMesh);
}

const dtOffMeshConnection* dtNavMesh::getOffMeshConnection(dtRef ref) const
{
    return connectionOf(ref);
}

const dtOffMeshConnection* dtNavMesh::getOffMeshConnectionUnsafe(dtRef ref) const
{
    return &m_OffMesh.items[dtDecodeRefIndex(ref)];
}

dtStatus dtNavMesh::getOffMeshConnectionUserId(dtRef ref, unsigned* userId) const
{
    const dtOffMeshConnection* connection = connectionOf(ref);
    if (connection == nullptr)
        return kStatusFailure | kStatusInvalidParam;
    *userId = connection->userId;
    return kStatusSuccess;
}

dtStatus dtNavMesh::getOffMeshConnectionEndPoints(dtRef prevRef, dtRef ref, float* start, float* end) const
{
    const dtOffMeshConnection* connection = connectionOf(ref);
    if (connection == nullptr)
        return kStatusFailure | kStatusInvalidParam;
    for (const dtLink* link = getLink(connection->firstLink); link; link = getNextLink(link))
    {
        if (link->ref != prevRef)
            continue;
        if (link->edge > 1)
            return kStatusFailure;
        dtVcopy(start, link->edge == 0 ? connection->pos : connection->endPos);
        dtVcopy(end, link->edge == 0 ? connection->endPos : connection->pos);
        return kStatusSuccess;
    }
    return kStatusFailure;
}

dtStatus dtNavMesh::setOffMeshConnectionFlags(dtRef ref, unsigned flags)
{
    dtOffMeshConnection* connection = connectionOf(ref);
    if (connection == nullptr)
        return kStatusFailure | kStatusInvalidParam;
    connection->flags = flags;
    bumpTimeStamp();
    return kStatusSuccess;
}

dtStatus dtNavMesh::setOffMeshConnectionCostModifier(dtRef ref, float cost)
{
    dtOffMeshConnection* connection = connectionOf(ref);
    if (connection == nullptr)
        return kStatusFailure | kStatusInvalidParam;
    connection->costModifier = cost >= 0 ? cost : -1.0f;
    bumpTimeStamp();
    return kStatusSuccess;
}

const dtOffMeshConnection* dtNavMesh::getFirstOffMeshConnection() const
{
    return m_FirstOffMesh == -1 ? nullptr : &m_OffMesh.items[m_FirstOffMesh];
}

const dtOffMeshConnection* dtNavMesh::getNextOffMeshConnection(const dtOffMeshConnection* connection) const
{
    return connection == nullptr || connection->next == -1 ? nullptr : &m_OffMesh.items[connection->next];
}
