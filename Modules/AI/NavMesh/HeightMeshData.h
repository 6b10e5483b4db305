#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// One node of a height mesh's tree: a leaf holds triangles [i, i + n); an inner node has i set to
// minus the number of nodes after it inside its subtree.
struct HeightMeshBVNode
{
    Vector3f min;
    Vector3f max;
    int i;
    int n;
};

// A detailed triangle soup that refines agent heights over one tile.
struct HeightMeshData
{
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<int> m_Indices; // three per triangle
    AABB m_Bounds;
    dynamic_array<HeightMeshBVNode> m_Nodes;
};

// A terrain whose heightmap refines agent heights: its world position and its terrain data.
struct HeightmapData
{
    Vector3f position;
    int terrainDataInstanceID = 0;
};
