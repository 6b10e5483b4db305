#include "Runtime/Meshes/Processing/WeldVertices.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh/VertexData.h"

#include <algorithm>
#include <cstring>

namespace
{
// Positions are sorted along this direction, so that only neighbours within the tolerance window
// along it need comparing.
const float kWeldAxisX = 0.5546361f;
const float kWeldAxisY = 0.5866002f;
const float kWeldAxisZ = 0.5901517f;

struct WeldSortKey
{
    float key;
    uint32_t vertex;
    bool operator<(const WeldSortKey& other) const
    {
        return key < other.key || (key == other.key && vertex < other.vertex);
    }
};

const uint8_t* ChannelElement(const WeldVerticesChannel& channel, uint32_t vertex)
{
    return static_cast<const uint8_t*>(channel.data) + size_t(vertex) * size_t(channel.stride);
}

bool ChannelsMatch(const WeldVerticesInput& input, uint32_t a, uint32_t b)
{
    for (const WeldVerticesChannel& channel : input.channels)
    {
        const uint8_t* left = ChannelElement(channel, a);
        const uint8_t* right = ChannelElement(channel, b);
        if (channel.kind == WeldVerticesChannel::kFloat)
        {
            float sqrDistance = 0.0f;
            for (int i = 0; i < channel.dimension; ++i)
            {
                float x, y;
                memcpy(&x, left + 4 * i, 4);
                memcpy(&y, right + 4 * i, 4);
                sqrDistance += (x - y) * (x - y);
            }
            if (sqrDistance > channel.tolerance * channel.tolerance)
                return false;
        }
        else if (channel.kind == WeldVerticesChannel::kBytes || channel.kind == WeldVerticesChannel::kRawBytes)
        {
            if (memcmp(left, right, size_t(channel.dimension)) != 0)
                return false;
        }
        else
            ErrorString("Unsupported channel type in WeldVertices");
    }
    return true;
}
} // namespace

bool WeldVertices(const WeldVerticesInput& input, WeldVerticesOutput& output)
{
    if (input.channels.empty() || input.channels[0].kind != WeldVerticesChannel::kFloat
        || input.channels[0].dimension != 3)
    {
        ErrorString("WeldVertices expects float3 positions as first channel");
        return false;
    }
    const WeldVerticesChannel& positions = input.channels[0];
    const unsigned count = input.vertexCount;
    dynamic_array<WeldSortKey> sorted(kMemTempAlloc);
    sorted.resize_uninitialized(count);
    for (uint32_t v = 0; v < count; ++v)
    {
        float p[3];
        memcpy(p, ChannelElement(positions, v), 12);
        sorted[v].key = kWeldAxisX * p[0] + kWeldAxisY * p[1] + kWeldAxisZ * p[2];
        sorted[v].vertex = v;
    }
    std::sort(sorted.begin(), sorted.end());

    dynamic_array<uint8_t> claimed(kMemTempAlloc);
    claimed.resize_initialized(count, 0);
    dynamic_array<uint32_t> groupOf(kMemTempAlloc);
    groupOf.resize_initialized(count, 0);
    dynamic_array<uint32_t> representative(kMemTempAlloc);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (claimed[i])
            continue;
        const uint32_t group = static_cast<uint32_t>(representative.size());
        const uint32_t start = sorted[i].vertex;
        claimed[i] = 1;
        groupOf[start] = group;
        uint32_t smallest = start;
        // Entries of earlier groups are compared too: a matching one moves here.
        for (uint32_t j = i + 1; j < count && sorted[j].key - sorted[i].key <= positions.tolerance; ++j)
        {
            if (!ChannelsMatch(input, start, sorted[j].vertex))
                continue;
            claimed[j] = 1;
            groupOf[sorted[j].vertex] = group;
            smallest = std::min(smallest, sorted[j].vertex);
        }
        representative.push_back(smallest);
    }

    dynamic_array<uint32_t> groupsByRepresentative(kMemTempAlloc);
    groupsByRepresentative.resize_uninitialized(representative.size());
    for (uint32_t g = 0; g < representative.size(); ++g)
        groupsByRepresentative[g] = g;
    std::sort(groupsByRepresentative.begin(), groupsByRepresentative.end(),
        [&](uint32_t a, uint32_t b) { return representative[a] < representative[b]; });
    dynamic_array<uint32_t> newIndexOfGroup(kMemTempAlloc);
    newIndexOfGroup.resize_uninitialized(representative.size());
    output.keptVertices.resize_uninitialized(representative.size());
    for (uint32_t n = 0; n < groupsByRepresentative.size(); ++n)
    {
        newIndexOfGroup[groupsByRepresentative[n]] = n;
        output.keptVertices[n] = representative[groupsByRepresentative[n]];
    }
    output.remap.resize_uninitialized(count);
    for (uint32_t v = 0; v < count; ++v)
        output.remap[v] = newIndexOfGroup[groupOf[v]];
    return true;
}

bool WeldVertices(const VertexDataInfo& vertices, const dynamic_array<uint32_t>& extraKeys, float tolerance,
    WeldVerticesOutput& output)
{
    WeldVerticesInput input;
    input.vertexCount = vertices.GetVertexCount();
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!vertices.HasChannel(channel) || vertices.GetDataPtr() == nullptr)
            continue;
        const ChannelInfo& info = vertices.GetChannel(channel);
        WeldVerticesChannel weld;
        weld.kind = info.format;
        weld.dimension = info.dimension;
        weld.data = vertices.GetDataPtr() + vertices.GetChannelOffset(channel);
        weld.stride = vertices.GetChannelStride(channel);
        weld.tolerance = tolerance;
        input.channels.push_back(weld);
    }
    if (extraKeys.size() == input.vertexCount)
    {
        const WeldVerticesChannel keys = { WeldVerticesChannel::kRawBytes, 4, extraKeys.data(), 4, 0.0f };
        input.channels.push_back(keys);
    }
    return WeldVertices(input, output);
}
