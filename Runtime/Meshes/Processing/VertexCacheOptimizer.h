#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// A 16-entry first-in-first-out vertex cache, simulated while triangles are emitted in a chosen
// order. The optimiser picks the triangle sharing most cached vertices next; the de-optimiser the
// one sharing fewest, to produce a cache-hostile order for comparison.
class VertexCacheSimulator
{
public:
    enum
    {
        kCacheSize = 16
    };

    explicit VertexCacheSimulator(unsigned vertexCount);

    bool IsCached(uint32_t vertex) const { return vertex < m_InCache.size() && m_InCache[vertex] != 0; }
    // 1 + the triangle's vertices in the cache.
    int Score(const uint32_t* triangle) const;
    // Writes the triangle's indices and runs them through the cache.
    void Emit(const uint32_t* triangle, uint32_t* out);

    int GetMisses() const { return m_Misses; }
    int GetHits() const { return m_Hits; }

private:
    void Add(uint32_t vertex);

    int32_t m_Entries[kCacheSize];
    dynamic_array<uint8_t> m_InCache;
    int m_Misses;
    int m_Hits;
};

class VertexCacheOptimizer : public VertexCacheSimulator
{
public:
    explicit VertexCacheOptimizer(unsigned vertexCount)
        : VertexCacheSimulator(vertexCount)
    {
    }
    void OptimizeTriangles(uint32_t* out, unsigned vertexCount, const uint32_t* in, unsigned triangleCount);
};

class VertexCacheDeOptimizer : public VertexCacheSimulator
{
public:
    explicit VertexCacheDeOptimizer(unsigned vertexCount)
        : VertexCacheSimulator(vertexCount)
    {
    }
    void DeOptimizeTriangles(uint32_t* out, unsigned vertexCount, const uint32_t* in, unsigned triangleCount);
};
