#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// The triangle lists of one 17 x 17 patch (vertex (x, y) is 17x + y). A set edge bit draws that
// edge at full resolution; a clear one stitches it to a neighbour one level coarser by skipping
// the edge's odd vertices. Every list covers the 16 x 16 quads once, all in one winding.
namespace TerrainIndexGenerator
{
enum EdgeMask
{
    kEdgeLeft = 1,
    kEdgeRight = 2,
    kEdgeTop = 4,
    kEdgeBottom = 8,
    kEdgeAll = 15
};

// Replaces out with the list of the mask (taken modulo 16).
void GetIndexList(int edgeMask, dynamic_array<uint16_t>& out);
} // namespace TerrainIndexGenerator
