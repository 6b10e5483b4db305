#pragma once

#include "Modules/AI/NavMesh/NavMeshStatus.h"

#include <cstddef>
#include <cstdint>

// The byte layout of one navigation tile blob: a 72-byte header and six packed sections, read in
// place. Every element size is a multiple of 4, so no section needs padding.

static const int kNavMeshMagic = 'D' << 24 | 'N' << 16 | 'A' << 8 | 'V';
static const int kNavMeshVersion = 16;
static const int kNavMeshVertsPerPoly = 6;
static const int kNavMeshAreaCount = 32;

// Neighbour code of a polygon edge: 0 a wall, 1..0x7FFF polygon code - 1 of the same tile, or
// kExternalLink plus the direction of the neighbouring tile in the low byte.
static const uint16_t kExternalLink = 0x8000;
static const uint16_t kInternalLinkMax = 0x7fff;
static const int kTileDirectionCount = 8;

struct dtTileHeader
{
    int magic;
    int version;
    int x;
    int y;
    int reserved;
    int polyCount;
    int vertCount;
    int detailMeshCount;
    int detailVertCount;
    int detailTriCount;
    int bvNodeCount;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};

struct dtPoly
{
    uint16_t verts[kNavMeshVertsPerPoly];
    uint16_t neis[kNavMeshVertsPerPoly];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t area;
    uint8_t padding[2];
};

struct dtDetailMesh
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};

// A detail triangle: three vertex indices and a word the runtime does not interpret.
struct dtDetailTri
{
    uint16_t v[4];
};

struct dtBoundsNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int i; // >= 0: leaf holding polygon i; < 0: inner node, its subtree spans the next -i nodes
};

static_assert(sizeof(dtTileHeader) == 72, "the tile header is 72 bytes on every target");
static_assert(sizeof(dtPoly) == 32, "a tile polygon is 32 bytes");
static_assert(sizeof(dtDetailMesh) == 12, "a detail mesh record is 12 bytes");
static_assert(sizeof(dtDetailTri) == 8, "a detail triangle is 8 bytes");
static_assert(sizeof(dtBoundsNode) == 16, "a bounding-volume node is 16 bytes");

// Pointers to the sections of a blob whose size has been checked against its header.
struct dtTileSections
{
    dtTileHeader* header;
    float* verts;
    dtPoly* polys;
    dtDetailMesh* detailMeshes;
    float* detailVerts;
    dtDetailTri* detailTris;
    dtBoundsNode* bvTree; // null when the tile has no tree
};

// The blob size the header's counts call for; -1 when a count is negative.
int64_t dtComputeTileDataSize(const dtTileHeader& header);

// Checks a blob before the runtime reads it in place: magic, version, size, and that every index
// stays inside its section (polygon vertex counts and indices, neighbour codes, areas, detail
// ranges and triangle indices, leaves and escape offsets of the tree). Plain kStatusFailure for
// anything but wrong magic or version. The data must be 4-byte aligned.
dtStatus dtValidateTileData(const void* data, size_t dataSize);

// Section pointers of a blob dtValidateTileData accepted.
dtTileSections dtGetTileSections(void* data);
