#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Mesh;
class MeshGeometryData;
class VertexDeclaration;

enum ParticleSystemRenderMode
{
    kSRMBillboard = 0,
    kSRMStretch3D = 1,
    kSRMBillboardFixedHorizontal = 2,
    kSRMBillboardFixedVertical = 3,
    kSRMMesh = 4,
    kSRMCount = 5
};

enum ParticleSystemSortMode
{
    kSSMNone = 0,
    kSSMByDistance = 1,
    kSSMOldestInFront = 2,
    kSSMYoungestInFront = 3,
    kSSMCount = 4
};

enum ParticleSystemRenderSpace
{
    kRenderSpaceView = 0,
    kRenderSpaceWorld = 1,
    kRenderSpaceLocal = 2,
    kRenderSpaceCount = 3
};

enum
{
    kMaxNumParticleMeshes = 4,
    kMaxParticleMeshSegments = 8,
    // Mesh particle indices are 16-bit and relative to their segment.
    kMaxParticleSegmentVertices = 0x7FFF,
    // One shared index pattern serves this many quads; billboard draws are split there.
    kMaxParticleQuadsPerDraw = 16384
};

// Stored modes from scripts or files outside their enum would pick no generator, key or matrix:
// they act as the first value.
inline int ClampedParticleEnum(int value, int count)
{
    return value >= 0 && value < count ? value : 0;
}

// The renderer's settings as one job reads them: copied when the job is made, so the renderer may
// change while the job runs.
struct ParticleSystemRendererData
{
    std::uint16_t renderMode;
    std::uint16_t sortMode;
    float minParticleSize;
    float maxParticleSize;
    float cameraVelocityScale;
    float velocityScale;
    float lengthScale;
    float sortingFudge;
    float normalDirection;
    int renderAlignment;
    Vector3f pivot;
    float meshBoundsExtent;
    Mesh* cachedMeshes[kMaxNumParticleMeshes];
};

// The mesh-particle geometry of one frame: the output vertex format, the draw segments and each
// mesh's shared data (one reference per mesh, released by the job).
struct ParticleSystemTempMeshData
{
    struct MeshEntry
    {
        std::uint8_t uvDimension[4];
        int indexCount;
        const std::uint16_t* indices;
        MeshGeometryData* data;
        unsigned vertexCount;
    };

    std::uint16_t meshCount;
    std::uint16_t vertexStride;
    std::uint16_t uvChannelCount;
    std::uint16_t segmentCount;
    int maxMeshVertexCount;
    int normalTangentMask;
    std::uint32_t channelMask;
    VertexDeclaration* vertexDeclaration;
    int segmentParticleEnd[kMaxParticleMeshSegments];
    int segmentVertexEnd[kMaxParticleMeshSegments];
    int segmentIndexEnd[kMaxParticleMeshSegments];
    MeshEntry meshes[kMaxNumParticleMeshes];
    // Dimension of each texture-coordinate channel in the output format.
    std::uint8_t formatUVDimension[4];

    // The index of the mesh a particle of this seed draws, among meshCount meshes.
    unsigned PickMesh(std::uint32_t randomSeed) const;
};
