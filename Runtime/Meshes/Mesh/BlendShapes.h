#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialization/ConstantString.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <vector>

// The offsets of one vertex in one blend-shape frame.
struct BlendShapeVertex
{
    Vector3f vertex = Vector3f(0, 0, 0);
    Vector3f normal = Vector3f(0, 0, 0);
    Vector3f tangent = Vector3f(0, 0, 0);
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertex, "vertex");
        transfer.Transfer(normal, "normal");
        transfer.Transfer(tangent, "tangent");
        transfer.Transfer(index, "index");
    }
};

typedef dynamic_array<BlendShapeVertex> BlendShapeVertices;

// One frame: a run of consecutive entries of the vertices array.
struct BlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    // Recomputes both flags from the frame's entries.
    void UpdateFlags(const BlendShapeVertices& vertices);

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents");
        transfer.Align();
    }
};

// A named channel: its frames are consecutive in the shapes and full weights.
struct BlendShapeChannel
{
    ConstantString name;
    uint32_t nameHash = 0;
    int frameIndex = 0;
    int frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Align();
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(frameIndex, "frameIndex");
        transfer.Transfer(frameCount, "frameCount");
    }
};

struct BlendShapeData
{
    BlendShapeVertices vertices { kMemGeometry };
    dynamic_array<BlendShape> shapes { kMemGeometry };
    std::vector<BlendShapeChannel, stl_allocator<BlendShapeChannel, kMemGeometry>> channels;
    dynamic_array<float> fullWeights { kMemGeometry };

    static const char* GetTypeString() { return "BlendShapeData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(shapes, "shapes");
        transfer.Transfer(channels, "channels");
        transfer.Transfer(fullWeights, "fullWeights");
    }
};

// Appends one frame's moving vertices (any offset longer than 1e-5) and fills the frame.
void SetBlendShapeVertices(const Vector3f* deltaVertices, const Vector3f* deltaNormals, const Vector3f* deltaTangents,
    BlendShapeVertices& vertices, BlendShape& frame, int vertexCount);
// Expands one frame into full per-vertex arrays of vertexCount entries.
void GetBlendShapeVertices(Vector3f* deltaVertices, Vector3f* deltaNormals, Vector3f* deltaTangents,
    const BlendShapeVertices& vertices, const BlendShape& frame, int vertexCount);
void InitializeChannel(const char* name, int frameIndex, int frameCount, BlendShapeChannel& channel);
// The empty string for an index outside the channels.
const char* GetChannelName(const BlendShapeData& data, int index);
int GetChannelIndex(const BlendShapeData& data, const char* name);
int GetChannelIndex(const BlendShapeData& data, uint32_t nameHash);
void ClearBlendShapes(BlendShapeData& data);

// The vertices a blend-shape pass reads and writes: the blend-shape part of a skinning record.
struct BlendShapeTarget
{
    const void* inputVertices = nullptr;
    int inputStride = 0;
    int vertexCount = 0;
    int normalOffset = 0;
    int tangentOffset = 0;
    bool skinNormals = false;
    bool skinTangents = false;
    const float* weights = nullptr;
    int blendShapeCount = 0;
    const BlendShapeData* blendShapes = nullptr;
};

// Adds one frame's offsets, scaled by weight (at most 1), to interleaved vertices.
void ApplyBlendShape(const BlendShape& frame, const BlendShapeVertices& vertices, float weight,
    const BlendShapeTarget& target, void* destination);
// Copies the input vertices to destination, then adds every weighted channel.
void ApplyBlendShapes(const BlendShapeTarget& target, void* destination);
