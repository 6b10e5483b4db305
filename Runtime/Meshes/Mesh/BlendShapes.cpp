#include "Runtime/Meshes/Mesh/BlendShapes.h"

#include "Runtime/Core/Hash/CRC32.h"

#include <cstring>

namespace
{
const float kBlendShapeEpsilon = 1e-5f;
const float kNegligibleWeight = 0.0001f;

bool Moves(const Vector3f& offset)
{
    return Magnitude(offset) > kBlendShapeEpsilon;
}

void AddScaled(uint8_t* vertex, int offset, const Vector3f& delta, float weight)
{
    Vector3f value;
    memcpy(&value, vertex + offset, sizeof(value));
    value += delta * weight;
    memcpy(vertex + offset, &value, sizeof(value));
}
} // namespace

void BlendShape::UpdateFlags(const BlendShapeVertices& vertices)
{
    hasNormals = false;
    hasTangents = false;
    for (uint32_t i = firstVertex; i < firstVertex + vertexCount && i < vertices.size(); ++i)
    {
        hasNormals = hasNormals || Moves(vertices[i].normal);
        hasTangents = hasTangents || Moves(vertices[i].tangent);
    }
}

void SetBlendShapeVertices(const Vector3f* deltaVertices, const Vector3f* deltaNormals, const Vector3f* deltaTangents,
    BlendShapeVertices& vertices, BlendShape& frame, int vertexCount)
{
    frame.firstVertex = vertices.size();
    vertices.reserve(vertices.size() + static_cast<uint32_t>(vertexCount));
    frame.hasNormals = false;
    frame.hasTangents = false;
    const Vector3f zero(0, 0, 0);
    for (int i = 0; i < vertexCount; ++i)
    {
        const bool normalMoves = deltaNormals != nullptr && Moves(deltaNormals[i]);
        const bool tangentMoves = deltaTangents != nullptr && Moves(deltaTangents[i]);
        frame.hasNormals = frame.hasNormals || normalMoves;
        frame.hasTangents = frame.hasTangents || tangentMoves;
        if (!Moves(deltaVertices[i]) && !normalMoves && !tangentMoves)
            continue;
        BlendShapeVertex entry;
        entry.vertex = deltaVertices[i];
        entry.normal = deltaNormals != nullptr ? deltaNormals[i] : zero;
        entry.tangent = deltaTangents != nullptr ? deltaTangents[i] : zero;
        entry.index = static_cast<uint32_t>(i);
        vertices.push_back(entry);
    }
    frame.vertexCount = vertices.size() - frame.firstVertex;
}

void GetBlendShapeVertices(Vector3f* deltaVertices, Vector3f* deltaNormals, Vector3f* deltaTangents,
    const BlendShapeVertices& vertices, const BlendShape& frame, int vertexCount)
{
    const Vector3f zero(0, 0, 0);
    for (int i = 0; i < vertexCount; ++i)
    {
        if (deltaVertices != nullptr)
            deltaVertices[i] = zero;
        if (deltaNormals != nullptr)
            deltaNormals[i] = zero;
        if (deltaTangents != nullptr)
            deltaTangents[i] = zero;
    }
    for (uint32_t e = frame.firstVertex; e < frame.firstVertex + frame.vertexCount && e < vertices.size(); ++e)
    {
        const BlendShapeVertex& entry = vertices[e];
        if (entry.index >= static_cast<uint32_t>(vertexCount))
            continue;
        if (deltaVertices != nullptr)
            deltaVertices[entry.index] = entry.vertex;
        if (deltaNormals != nullptr && frame.hasNormals)
            deltaNormals[entry.index] = entry.normal;
        if (deltaTangents != nullptr && frame.hasTangents)
            deltaTangents[entry.index] = entry.tangent;
    }
}

void InitializeChannel(const char* name, int frameIndex, int frameCount, BlendShapeChannel& channel)
{
    channel.name.assign(name, kMemGeometry);
    channel.nameHash = CRCDone(CRCFeed(CRCBegin(), name, strlen(name)));
    channel.frameIndex = frameIndex;
    channel.frameCount = frameCount;
}

const char* GetChannelName(const BlendShapeData& data, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= data.channels.size())
        return "";
    const char* name = data.channels[static_cast<size_t>(index)].name.c_str();
    return name != nullptr ? name : "";
}

int GetChannelIndex(const BlendShapeData& data, const char* name)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (strcmp(GetChannelName(data, static_cast<int>(i)), name) == 0)
            return static_cast<int>(i);
    return -1;
}

int GetChannelIndex(const BlendShapeData& data, uint32_t nameHash)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (data.channels[i].nameHash == nameHash)
            return static_cast<int>(i);
    return -1;
}

void ClearBlendShapes(BlendShapeData& data)
{
    data.vertices.clear();
    data.shapes.clear();
    decltype(data.channels)().swap(data.channels);
    data.fullWeights.clear();
}

void ApplyBlendShape(const BlendShape& frame, const BlendShapeVertices& vertices, float weight,
    const BlendShapeTarget& target, void* destination)
{
    if (weight <= kNegligibleWeight)
        return;
    if (weight > 1.0f)
        weight = 1.0f;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const bool normals = target.skinNormals && frame.hasNormals;
    const bool tangents = normals && target.skinTangents && frame.hasTangents;
    for (uint32_t e = frame.firstVertex; e < frame.firstVertex + frame.vertexCount && e < vertices.size(); ++e)
    {
        const BlendShapeVertex& entry = vertices[e];
        // Indices come from the mesh's data: one past the vertices would write past the copy.
        if (entry.index >= static_cast<uint32_t>(target.vertexCount))
            continue;
        uint8_t* vertex = out + static_cast<size_t>(entry.index) * target.inputStride;
        AddScaled(vertex, 0, entry.vertex, weight);
        if (normals)
            AddScaled(vertex, target.normalOffset, entry.normal, weight);
        if (tangents)
            AddScaled(vertex, target.tangentOffset, entry.tangent, weight);
    }
}

void ApplyBlendShapes(const BlendShapeTarget& target, void* destination)
{
    memcpy(destination, target.inputVertices, static_cast<size_t>(target.vertexCount) * target.inputStride);
    if (target.blendShapes == nullptr)
        return;
    const BlendShapeData& data = *target.blendShapes;
    const int channelCount = std::min<int>(target.blendShapeCount, static_cast<int>(data.channels.size()));
    for (int c = 0; c < channelCount; ++c)
    {
        const float weight = target.weights[c];
        if (weight <= kNegligibleWeight)
            continue;
        const BlendShapeChannel& channel = data.channels[static_cast<size_t>(c)];
        const uint32_t first = static_cast<uint32_t>(channel.frameIndex);
        if (channel.frameIndex < 0 || channel.frameCount <= 0 || first + channel.frameCount > data.shapes.size()
            || first + channel.frameCount > data.fullWeights.size())
            continue;
        const float* fullWeights = data.fullWeights.data() + first;
        const BlendShape* frames = data.shapes.data() + first;
        if (weight < fullWeights[0] || channel.frameCount == 1)
        {
            ApplyBlendShape(frames[0], data.vertices, weight / fullWeights[0], target, destination);
            continue;
        }
        // A weight past the last frame stops at the channel's last pair, so the last frame
        // applies fully and no other channel's frames are read.
        int j = 0;
        while (j + 2 < channel.frameCount && weight > fullWeights[j + 1])
            ++j;
        const float t = (weight - fullWeights[j]) / (fullWeights[j + 1] - fullWeights[j]);
        ApplyBlendShape(frames[j], data.vertices, 1.0f - t, target, destination);
        ApplyBlendShape(frames[j + 1], data.vertices, t, target, destination);
    }
}
