#pragma once

#include "Modules/AI/NavMesh/NavMeshStatus.h"
#include "Modules/AI/NavMesh/NavMeshTileFormat.h"

#include <cstdint>

// A reference names a polygon, a tile or an off-mesh connection and carries the salt of its slot,
// so it stops resolving once the slot is reused. Bits 0-15 index, 16-19 type, 20-47 tile slot,
// 48-63 salt; 0 names nothing.
typedef uint64_t dtRef;

static const int kPolyTypeGround = 0;
static const int kPolyTypeOffMeshConnection = 1;
static const int kNullLink = -1;
static const unsigned char kNoSide = 255;
static const int kTileFreeData = 1; // the mesh owns the blob and frees it on removal

inline dtRef dtEncodeRef(unsigned salt, unsigned tileIndex, unsigned type, unsigned index)
{
    return dtRef(salt & 0xffff) << 48 | dtRef(tileIndex & 0xfffffff) << 20 | dtRef(type & 0xf) << 16
        | dtRef(index & 0xffff);
}
inline unsigned dtDecodeRefSalt(dtRef ref)
{
    return unsigned(ref >> 48) & 0xffff;
}
inline unsigned dtDecodeRefTile(dtRef ref)
{
    return unsigned(ref >> 20) & 0xfffffff;
}
inline unsigned dtDecodeRefType(dtRef ref)
{
    return unsigned(ref >> 16) & 0xf;
}
inline unsigned dtDecodeRefIndex(dtRef ref)
{
    return unsigned(ref) & 0xffff;
}

// Salts are 16 bits and never 0: 65535 goes round to 1.
inline unsigned dtNextSalt(unsigned salt)
{
    const unsigned next = (salt + 1) & 0xffff;
    return next == 0 ? 1 : next;
}

// The five bake parameters, in the order the data stores them.
struct dtNavMeshParams
{
    float tileSize;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float cellSize;
};

struct dtLink
{
    dtRef ref; // the polygon or connection reached
    int next; // next link of the same owner, kNullLink ends
    unsigned char edge; // edge of the owning polygon, or connection end 0 or 1
    unsigned char side; // direction of an external portal, kNoSide otherwise
    unsigned char bmin; // portal sub-segment of the edge, 0-255 of its length
    unsigned char bmax;
};
static_assert(sizeof(dtLink) == 16, "links are 16 bytes in the pool");

struct dtMeshTile
{
    int layer;
    unsigned salt;
    dtTileHeader* header; // null marks a free slot
    int* polyFirstLink;
    dtPoly* polys;
    float* verts;
    dtDetailMesh* detailMeshes;
    float* detailVerts;
    dtDetailTri* detailTris;
    dtBoundsNode* bvTree;
    unsigned char* data;
    int dataSize;
    int flags;
    int next;
};

struct dtOffMeshConnection
{
    float pos[3];
    float snappedPos[3];
    dtRef startRef;
    float endPos[3];
    float snappedEndPos[3];
    dtRef endRef;
    float radius;
    float costModifier; // -1: the filter's area cost
    unsigned char direction; // bit 0: two-way
    unsigned flags; // 0 disables it
    unsigned char area;
    unsigned short linkType;
    unsigned userId;
    int firstLink;
    unsigned salt;
    int next;
};

struct dtOffMeshConnectionParams
{
    float startPos[3];
    float endPos[3];
    float radius;
    float costModifier;
    unsigned char direction;
    unsigned flags;
    unsigned char area;
    unsigned short linkType;
    unsigned userId;
};

// A pool of records that grows to 4 entries and then doubles; released entries are reused first.
// Growth moves the array, so pointers into it last until the next allocation.
template<typename T>
struct dtFreeList
{
    int firstFree = -1;
    int capacity = 0;
    T* items = nullptr;

    int alloc();
    void release(int index);
    void destroy();
};

// Receives polygons of a spatial query in batches of up to 32.
class dtQueryCallback
{
public:
    virtual ~dtQueryCallback() { }
    virtual void process(const dtMeshTile* tile, const dtPoly* const* polys, const dtRef* refs, int count) = 0;
};

// Keeps the polygon whose closest point lies strictly nearest a centre: the first one wins ties.
struct dtNearestPolyTracker
{
    dtRef ref = 0;
    float point[3] = { 0, 0, 0 };
    float distanceSqr = 3.402823466e+38f;

    void offer(dtRef candidate, const float* closest, const float* center)
    {
        const float dx = closest[0] - center[0], dy = closest[1] - center[1], dz = closest[2] - center[2];
        const float d = dx * dx + dy * dy + dz * dz;
        if (d >= distanceSqr)
            return;
        distanceSqr = d;
        ref = candidate;
        point[0] = closest[0];
        point[1] = closest[1];
        point[2] = closest[2];
    }
};

class dtNavMesh
{
public:
    static const int kLookupSize = 1024;
    static const int kMaxTilesPerCell = 32;

    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    dtStatus init(const dtNavMeshParams& params);
    const dtNavMeshParams& getParams() const { return m_Params; }

    dtStatus addTile(unsigned char* data, int dataSize, int flags, int layer, dtRef* result);
    dtStatus removeTile(dtRef ref, unsigned char** data, int* dataSize);

    void calcTileLoc(const float* pos, int* tx, int* ty) const;
    static unsigned lookupBucket(int x, int y);
    const dtMeshTile* getTileAt(int layer, int x, int y) const;
    int getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const;
    int getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int maxTiles) const;
    dtRef getTileRefAt(int layer, int x, int y) const;
    const dtMeshTile* getTileByRef(dtRef ref) const;
    dtRef getTileRef(const dtMeshTile* tile) const;
    dtRef getPolyRefBase(const dtMeshTile* tile) const;
    const dtMeshTile* getTile(int i) const { return &m_Tiles[i]; }
    int getMaxTiles() const { return m_TileCapacity; }
    int getTileCount() const { return m_TileCount; }

    dtStatus getTileAndPolyByRef(dtRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    void getTileAndPolyByRefUnsafe(dtRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    bool isValidPolyRef(dtRef ref) const;

    const dtLink* getFirstLink(dtRef ref) const;
    const dtLink* getNextLink(const dtLink* link) const;
    const dtLink* getLink(int index) const { return index == kNullLink ? nullptr : &m_Links.items[index]; }

    unsigned getPolyFlags(dtRef ref) const;
    unsigned char getPolyArea(dtRef ref) const;
    void getPolyFlagsAndArea(dtRef ref, unsigned* flags, unsigned char* area) const;
    int getPolyGeometry(dtRef ref, float* verts, dtRef* neighbourRefs, int maxPerEdge) const;

    dtStatus queryPolygons(const float* center, const float* halfExtents, dtQueryCallback* callback) const;
    // queryPolygons over the cells of a range that hold tiles, visited in the same order as the
    // cell walk; for ranges with more cells than the mesh has tiles.
    dtStatus queryPolygonsInOccupiedCells(int minX, int minY, int maxX, int maxY, const float* center,
        const float* halfExtents, dtQueryCallback* callback) const;
    void queryPolygonsInTile(
        const dtMeshTile* tile, const float* center, const float* halfExtents, dtQueryCallback* callback) const;
    dtRef findNearestPoly(const float* center, const float* halfExtents, float* nearest) const;
    void closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const;

    dtRef addOffMeshConnection(const dtOffMeshConnectionParams& params);
    dtStatus removeOffMeshConnection(dtRef ref);
    void clearAllOffMeshConnection();
    const dtOffMeshConnection* getOffMeshConnection(dtRef ref) const;
    const dtOffMeshConnection* getOffMeshConnectionUnsafe(dtRef ref) const;
    dtStatus getOffMeshConnectionUserId(dtRef ref, unsigned* userId) const;
    dtStatus getOffMeshConnectionEndPoints(dtRef prevRef, dtRef ref, float* start, float* end) const;
    dtStatus setOffMeshConnectionFlags(dtRef ref, unsigned flags);
    dtStatus setOffMeshConnectionCostModifier(dtRef ref, float cost);
    const dtOffMeshConnection* getFirstOffMeshConnection() const;
    const dtOffMeshConnection* getNextOffMeshConnection(const dtOffMeshConnection* connection) const;

    void bumpTimeStamp() { ++m_TimeStamp; }
    int getTimeStamp() const { return m_TimeStamp; }

    // The corners of a polygon's detail surface along an edge, at most maxPoints of them.
    void getPolyEdgeDetailPoints(
        const dtMeshTile* tile, int polyIndex, int edge, float* points, int* count, int maxPoints) const;

private:
    dtMeshTile* tileOf(dtRef ref) const;
    bool isValidConnectionRef(dtRef ref) const;
    dtOffMeshConnection* connectionOf(dtRef ref) const;
    bool growTilePool();
    void connectIntLinks(dtMeshTile* tile);
    void connectExtLinks(dtMeshTile* tile, const dtMeshTile* target, int side);
    int findConnectingPolys(const float* points, int count, const dtMeshTile* target, int side, dtRef* refs,
        float* intervals, int maxRefs) const;
    void pushLink(int* head, dtRef ref, unsigned char edge, unsigned char side, unsigned char bmin, unsigned char bmax);
    void removeLinkBetween(dtRef from, dtRef to);
    void connectOffMeshConnection(int index);
    void unconnectOffMeshConnection(int index);
    void reattachOffMeshConnections();
    void releaseOffMeshConnection(int index);

    dtNavMeshParams m_Params;
    int m_Lookup[kLookupSize];
    dtMeshTile* m_Tiles;
    int m_TileCapacity;
    int m_NextFreeTile;
    int m_TileCount;
    dtFreeList<dtLink> m_Links;
    dtFreeList<dtOffMeshConnection> m_OffMesh;
    int m_FirstOffMesh;
    int m_TimeStamp;
    int m_MinX, m_MinY, m_MaxX, m_MaxY;
};

// Inline: the searches resolve every reference they meet.
inline dtMeshTile* dtNavMesh::tileOf(dtRef ref) const
{
    if (ref == 0)
        return nullptr;
    const unsigned index = dtDecodeRefTile(ref);
    if (index >= unsigned(m_TileCapacity) || m_Tiles[index].salt != dtDecodeRefSalt(ref))
        return nullptr;
    return &m_Tiles[index];
}

inline dtStatus dtNavMesh::getTileAndPolyByRef(dtRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    if (ref == 0)
        return kStatusFailure;
    // Off-mesh connections have no tile or polygon: callers resolve them as connections.
    const dtMeshTile* found = dtDecodeRefType(ref) == kPolyTypeGround ? tileOf(ref) : nullptr;
    if (found == nullptr || found->header == nullptr)
        return kStatusFailure | kStatusInvalidParam;
    const unsigned index = dtDecodeRefIndex(ref);
    if (index >= unsigned(found->header->polyCount))
        return kStatusFailure | kStatusInvalidParam;
    *tile = found;
    *poly = &found->polys[index];
    return kStatusSuccess;
}

inline dtOffMeshConnection* dtNavMesh::connectionOf(dtRef ref) const
{
    if (ref == 0 || dtDecodeRefType(ref) != kPolyTypeOffMeshConnection)
        return nullptr;
    const unsigned index = dtDecodeRefIndex(ref);
    if (index >= unsigned(m_OffMesh.capacity) || m_OffMesh.items[index].salt != dtDecodeRefSalt(ref))
        return nullptr;
    return &m_OffMesh.items[index];
}

inline bool dtNavMesh::isValidConnectionRef(dtRef ref) const
{
    return dtDecodeRefType(ref) == kPolyTypeOffMeshConnection && connectionOf(ref) != nullptr;
}

inline void dtNavMesh::getTileAndPolyByRefUnsafe(dtRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    *tile = &m_Tiles[dtDecodeRefTile(ref)];
    *poly = &(*tile)->polys[dtDecodeRefIndex(ref)];
}

inline bool dtNavMesh::isValidPolyRef(dtRef ref) const
{
    if (dtDecodeRefType(ref) != kPolyTypeGround)
        return isValidConnectionRef(ref);
    const dtMeshTile* tile = tileOf(ref);
    return tile && tile->header && dtDecodeRefIndex(ref) < unsigned(tile->header->polyCount);
}

inline const dtLink* dtNavMesh::getFirstLink(dtRef ref) const
{
    if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        const dtOffMeshConnection* connection = connectionOf(ref);
        return connection ? getLink(connection->firstLink) : nullptr;
    }
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return nullptr;
    return getLink(tile->polyFirstLink[dtDecodeRefIndex(ref)]);
}

inline const dtLink* dtNavMesh::getNextLink(const dtLink* link) const
{
    return link ? getLink(link->next) : nullptr;
}

inline unsigned dtNavMesh::getPolyFlags(dtRef ref) const
{
    unsigned flags;
    unsigned char area;
    getPolyFlagsAndArea(ref, &flags, &area);
    return flags;
}

inline unsigned char dtNavMesh::getPolyArea(dtRef ref) const
{
    unsigned flags;
    unsigned char area;
    getPolyFlagsAndArea(ref, &flags, &area);
    return area;
}

inline void dtNavMesh::getPolyFlagsAndArea(dtRef ref, unsigned* flags, unsigned char* area) const
{
    *flags = 0;
    *area = 0;
    if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        if (const dtOffMeshConnection* connection = connectionOf(ref))
        {
            *flags = connection->flags;
            *area = connection->area;
        }
        return;
    }
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return;
    *flags = poly->flags;
    *area = poly->area;
}

dtNavMesh* dtAllocNavMesh();
void dtFreeNavMesh(dtNavMesh* mesh);
