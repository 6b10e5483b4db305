#include "Runtime/Meshes/Processing/VertexCacheOptimizer.h"

VertexCacheSimulator::VertexCacheSimulator(unsigned vertexCount)
    : m_InCache(kMemTempAlloc)
    , m_Misses(0)
    , m_Hits(0)
{
    for (int32_t& entry : m_Entries)
        entry = -1;
    m_InCache.resize_initialized(vertexCount, 0);
}

int VertexCacheSimulator::Score(const uint32_t* triangle) const
{
    return 1 + IsCached(triangle[0]) + IsCached(triangle[1]) + IsCached(triangle[2]);
}

void VertexCacheSimulator::Add(uint32_t vertex)
{
    if (m_Entries[0] != -1 && static_cast<uint32_t>(m_Entries[0]) < m_InCache.size())
        m_InCache[static_cast<uint32_t>(m_Entries[0])] = 0;
    for (int i = 0; i + 1 < kCacheSize; ++i)
        m_Entries[i] = m_Entries[i + 1];
    m_Entries[kCacheSize - 1] = static_cast<int32_t>(vertex);
    if (vertex < m_InCache.size())
        m_InCache[vertex] = 1;
}

void VertexCacheSimulator::Emit(const uint32_t* triangle, uint32_t* out)
{
    for (int i = 0; i < 3; ++i)
    {
        out[i] = triangle[i];
        if (IsCached(triangle[i]))
            ++m_Hits;
        else
        {
            ++m_Misses;
            Add(triangle[i]);
        }
    }
}

namespace
{
// The greedy loop both directions share: wantHigh picks the best-cached triangle (first of equals,
// all three cached at once), otherwise the worst (last of equals, none cached at once).
void EmitTrianglesByCacheScore(
    VertexCacheSimulator& cache, bool wantHigh, uint32_t* out, const uint32_t* in, unsigned triangleCount)
{
    dynamic_array<uint8_t> emitted(kMemTempAlloc);
    emitted.resize_initialized(triangleCount, 0);
    for (unsigned written = 0; written < triangleCount; ++written)
    {
        int chosen = -1;
        int chosenScore = 0;
        for (unsigned t = 0; t < triangleCount; ++t)
        {
            if (emitted[t])
                continue;
            const int score = cache.Score(in + 3 * t);
            if (wantHigh ? score == 4 : score == 1)
            {
                chosen = static_cast<int>(t);
                break;
            }
            if (chosen < 0 || (wantHigh ? score > chosenScore : score <= chosenScore))
            {
                chosen = static_cast<int>(t);
                chosenScore = score;
            }
        }
        emitted[static_cast<unsigned>(chosen)] = 1;
        cache.Emit(in + 3 * static_cast<unsigned>(chosen), out + 3 * written);
    }
}
} // namespace

void VertexCacheOptimizer::OptimizeTriangles(uint32_t* out, unsigned, const uint32_t* in, unsigned triangleCount)
{
    EmitTrianglesByCacheScore(*this, true, out, in, triangleCount);
}

void VertexCacheDeOptimizer::DeOptimizeTriangles(uint32_t* out, unsigned, const uint32_t* in, unsigned triangleCount)
{
    EmitTrianglesByCacheScore(*this, false, out, in, triangleCount);
}
