#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>

// One node of a height mesh's tree: a leaf holds triangles [i, i + n); an inner node has i set to
// minus the number of nodes after it inside its subtree.
struct HeightMeshBVNode
{
    DECLARE_SERIALIZE(HeightMeshBVNode)
    Vector3f min;
    Vector3f max;
    int i;
    int n;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(i, "i");
        transfer.Transfer(n, "n");
    }
};

// A detailed triangle soup that refines agent heights over one tile.
struct HeightMeshData
{
    DECLARE_SERIALIZE(HeightMeshData)
    HeightMeshData()
        : m_Vertices(kMemAI)
        , m_Indices(kMemAI)
        , m_Nodes(kMemAI)
    {
    }

    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<int> m_Indices; // three per triangle
    AABB m_Bounds;
    dynamic_array<HeightMeshBVNode> m_Nodes;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_Indices, "m_Indices");
        transfer.Transfer(m_Bounds, "m_Bounds");
        transfer.Transfer(m_Nodes, "m_Nodes");
    }
};

// A terrain whose heightmap refines agent heights: its world position and its terrain data.
struct HeightmapData
{
    DECLARE_SERIALIZE(HeightmapData)
    Vector3f position;
    PPtr<Object> terrainData;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(terrainData, "terrainData");
    }
};
