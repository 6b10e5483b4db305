#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class VertexDataInfo;

// Merging vertices whose positions lie within a tolerance and whose other channels agree. Not to
// be confused with WeldVertexArray, which merges exactly equal positions only.

struct WeldVerticesChannel
{
    enum Kind
    {
        kFloat = 0,
        kBytes = 2,
        kRawBytes = 3
    };
    // kFloat: dimension floats compared by distance; the byte kinds: dimension bytes compared exactly.
    int kind;
    int dimension;
    const void* data;
    int stride;
    float tolerance;
};

struct WeldVerticesInput
{
    // The first channel is the positions, three floats.
    dynamic_array<WeldVerticesChannel> channels { kMemTempAlloc };
    unsigned vertexCount = 0;
};

struct WeldVerticesOutput
{
    // The input index of each kept vertex, ascending.
    dynamic_array<uint32_t> keptVertices { kMemTempAlloc };
    // The new index of every input vertex.
    dynamic_array<uint32_t> remap { kMemTempAlloc };
};

// False (with an error, output untouched) when the first channel is not float3 positions.
bool WeldVertices(const WeldVerticesInput& input, WeldVerticesOutput& output);
// Over a mesh's vertex data: every present channel at tolerance; extraKeys, when it holds one
// value per vertex, keeps vertices with different keys apart.
bool WeldVertices(const VertexDataInfo& vertices, const dynamic_array<uint32_t>& extraKeys, float tolerance,
    WeldVerticesOutput& output);
