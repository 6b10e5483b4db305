#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/Processing/Adjacencies.h"

#include <cstdint>

struct STRIPERCREATE
{
    unsigned triangleCount = 0;
    const uint32_t* indices32 = nullptr;
    // Used instead of indices32 when set.
    const uint16_t* indices16 = nullptr;
};

struct STRIPERRESULT
{
    unsigned stripCount = 0;
    const uint32_t* stripLengths = nullptr;
    const uint32_t* stripIndices = nullptr;
};

// A greedy strip builder: from the least connected triangle left, the longest strip over its three
// start edges; all strips are then joined by repeated indices into one that keeps every winding.
class Striper
{
public:
    bool Init(const STRIPERCREATE& create);
    // The result points into the striper and lives until the next Init or Compute.
    bool Compute(STRIPERRESULT& result);

private:
    unsigned ComputeBestStrip(uint32_t triangle);
    unsigned TrackStrip(uint32_t triangle, uint32_t a, uint32_t b, uint32_t* vertices, uint32_t* triangles,
        dynamic_array<uint8_t>& tags, bool flag) const;
    void ConnectAllStrips();

    Velto::Adjacencies m_Adjacencies;
    dynamic_array<uint8_t> m_Tags { kMemTempAlloc };
    dynamic_array<uint32_t> m_StripLengths { kMemTempAlloc };
    dynamic_array<uint32_t> m_StripIndices { kMemTempAlloc };
    dynamic_array<uint32_t> m_Connected { kMemTempAlloc };
    uint32_t m_ConnectedLength = 0;
    // Working arrays of the three trials, allocated once per Compute.
    struct BestStripCache
    {
        dynamic_array<uint32_t> vertices[3] = { dynamic_array<uint32_t>(kMemTempAlloc),
            dynamic_array<uint32_t>(kMemTempAlloc), dynamic_array<uint32_t>(kMemTempAlloc) };
        dynamic_array<uint32_t> triangles[3] = { dynamic_array<uint32_t>(kMemTempAlloc),
            dynamic_array<uint32_t>(kMemTempAlloc), dynamic_array<uint32_t>(kMemTempAlloc) };
        dynamic_array<uint8_t> tags { kMemTempAlloc };
    } m_Cache;
};
