#pragma once

#include "Modules/AI/NavMesh/ObstacleShapes.h"

// Outcome of carving one tile, as the carve results report it.
enum NavMeshCarveStatus
{
    kCarveTileCarved = 0, // a new blob, or none when nothing walkable is left (the tile goes)
    kCarveTileUnchanged = 1, // the source tile stays (or comes back)
    kCarveTileFailed = 2
};

// Carves the obstacles' volumes out of a tile blob into a newly allocated blob of the same
// format, allocated with dtAlloc and owned by the caller. A pure function of its inputs, so tiles
// may be carved on several threads at once. h and r are the agent's walkable height and radius.
int CarveNavMeshTile(unsigned char** data, int* dataSize, const unsigned char* source, int sourceSize, unsigned count,
    const NavMeshCarveData* records, float h, float r, float tileSize);
