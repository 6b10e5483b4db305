#include "Runtime/Core/Math/VertexWeld.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstring>

namespace
{
const int kNoVertex = -1;
// 16-bit indices address at most this many vertices.
const uint32_t kMaxAddressableVertices = 65536;

uint32_t FloatBits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint32_t PositionHash(const Vector3f& position)
{
    const uint32_t h
        = (FloatBits(position.x) + 11u * FloatBits(position.y) - 17u * FloatBits(position.z)) & 0x7fffffffu;
    return h ^ (h >> 12) ^ (h >> 22);
}

uint32_t BucketCountFor(uint32_t vertexCount)
{
    uint32_t count = 1;
    while (count < vertexCount)
        count <<= 1;
    return count;
}

bool SamePosition(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

bool WeldVertexArray(
    dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    const uint32_t vertexCount = positions.size();
    // The remap holds 16-bit new indices, and an index past the vertex count would read outside
    // the remap: such meshes are left alone.
    if (vertexCount > kMaxAddressableVertices)
        return false;
    for (uint32_t i = 0; i < indices.size(); ++i)
    {
        if (indices[i] >= vertexCount)
        {
            ErrorString("WeldVertexArray: an index is out of range of the vertex array; nothing was welded.");
            return false;
        }
    }

    remap.resize_uninitialized(vertexCount);
    const uint32_t bucketCount = BucketCountFor(vertexCount);
    const uint32_t bucketMask = bucketCount - 1;
    // Bucket heads first, then one chain link per surviving vertex (indexed by its new index).
    dynamic_array<int> table(bucketCount + vertexCount, kNoVertex, kMemTempAlloc);
    int* heads = table.data();
    int* next = table.data() + bucketCount;

    uint32_t survivors = 0;
    for (uint32_t j = 0; j < vertexCount; ++j)
    {
        const Vector3f position = positions[j];
        const uint32_t bucket = PositionHash(position) & bucketMask;
        int match = kNoVertex;
        for (int k = heads[bucket]; k != kNoVertex; k = next[k])
        {
            if (SamePosition(positions[k], position))
            {
                match = k;
                break;
            }
        }
        if (match != kNoVertex)
        {
            remap[j] = static_cast<uint16_t>(match);
            continue;
        }
        // Slot 'survivors' is at or before j: its old content was already read.
        remap[j] = static_cast<uint16_t>(survivors);
        positions[survivors] = position;
        next[survivors] = heads[bucket];
        heads[bucket] = static_cast<int>(survivors);
        ++survivors;
    }
    table.clear();

    if (survivors == vertexCount)
        return false;
    positions.resize_uninitialized(survivors);
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = remap[indices[i]];
    return true;
}
