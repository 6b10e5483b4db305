#include "Runtime/Lighting/SkyboxGenerator.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

#include <cmath>

namespace
{
using SkyboxGenerator::CubemapSkyboxVertex;

const uint32_t kSkyboxWhite = 0xFFFFFFFFu;
const float kSkyboxHorizonThresholds[2] = { 0.5f, 0.25f };
const int kSkyboxSubdivisions = 3;

GfxBuffer* s_SixFaceSkyboxVB = nullptr;
GfxBuffer* s_CubemapSkyboxVB = nullptr;
int s_CubemapSkyboxVertexCount = 0;

// A new buffer with the bytes in it, or null when the device makes none.
GfxBuffer* MakeSkyboxBuffer(const void* data, size_t bytes)
{
    GfxDevice& device = GetGfxDevice();
    GfxBuffer* buffer = device.CreateVertexBuffer();
    if (buffer != nullptr)
        device.UpdateBuffer(
            buffer, kGfxBufferModeImmutable, kGfxBufferLabelInternal, static_cast<unsigned>(bytes), data, 0);
    return buffer;
}

// Drops a cached buffer the device lost, so it is made again.
void ForgetLostSkyboxBuffer(GfxBuffer*& buffer)
{
    if (buffer != nullptr && buffer->IsLost())
    {
        GetGfxDevice().DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

CubemapSkyboxVertex SkyVertex(const Vector3f& position)
{
    const Vector3f unit = Normalize(position);
    CubemapSkyboxVertex vertex;
    vertex.position = unit;
    vertex.color = kSkyboxWhite;
    vertex.texCoord = unit;
    return vertex;
}

CubemapSkyboxVertex SubDivVert(const CubemapSkyboxVertex& a, const CubemapSkyboxVertex& b)
{
    return SkyVertex(0.5f * a.position + 0.5f * b.position);
}

void EmitSkyTriangle(dynamic_array<CubemapSkyboxVertex>& out, const CubemapSkyboxVertex& a,
    const CubemapSkyboxVertex& b, const CubemapSkyboxVertex& c)
{
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

void SubdivideSky(const dynamic_array<CubemapSkyboxVertex>& in, dynamic_array<CubemapSkyboxVertex>& out)
{
    out.clear();
    for (size_t i = 0; i + 2 < in.size(); i += 3)
    {
        const CubemapSkyboxVertex& a = in[i];
        const CubemapSkyboxVertex& b = in[i + 1];
        const CubemapSkyboxVertex& c = in[i + 2];
        const CubemapSkyboxVertex ab = SubDivVert(a, b);
        const CubemapSkyboxVertex bc = SubDivVert(b, c);
        const CubemapSkyboxVertex ac = SubDivVert(a, c);
        EmitSkyTriangle(out, a, ab, ac);
        EmitSkyTriangle(out, ab, b, bc);
        EmitSkyTriangle(out, bc, ac, ab);
        EmitSkyTriangle(out, c, ac, bc);
    }
}

// Splits the triangles lying wholly within threshold of the horizon: the apex opposite the side
// of least height change gets a triangle of its own, the rest is cut along its shorter diagonal.
void RefineSkyHorizon(
    const dynamic_array<CubemapSkyboxVertex>& in, float threshold, dynamic_array<CubemapSkyboxVertex>& out)
{
    out.clear();
    for (size_t i = 0; i + 2 < in.size(); i += 3)
    {
        const CubemapSkyboxVertex& A = in[i];
        const CubemapSkyboxVertex& B = in[i + 1];
        const CubemapSkyboxVertex& C = in[i + 2];
        if (std::fabs(A.position.y) > threshold || std::fabs(B.position.y) > threshold
            || std::fabs(C.position.y) > threshold)
        {
            EmitSkyTriangle(out, A, B, C);
            continue;
        }
        const float dAB = std::fabs(B.position.y - A.position.y);
        const float dBC = std::fabs(B.position.y - C.position.y);
        const float dAC = std::fabs(C.position.y - A.position.y);
        const CubemapSkyboxVertex* apex = &B;
        const CubemapSkyboxVertex* b = &C;
        const CubemapSkyboxVertex* c = &A;
        if (dAB < dBC && dAB < dAC)
        {
            apex = &C;
            b = &A;
            c = &B;
        }
        else if (dBC < dAB && dBC < dAC)
        {
            apex = &A;
            b = &B;
            c = &C;
        }
        const CubemapSkyboxVertex m1 = SubDivVert(*apex, *b);
        const CubemapSkyboxVertex m2 = SubDivVert(*apex, *c);
        EmitSkyTriangle(out, *apex, m1, m2);
        if (SqrMagnitude(m2.position - b->position) <= SqrMagnitude(m1.position - c->position))
        {
            EmitSkyTriangle(out, m2, m1, *b);
            EmitSkyTriangle(out, m2, *b, *c);
        }
        else
        {
            EmitSkyTriangle(out, m1, *b, *c);
            EmitSkyTriangle(out, m2, m1, *c);
        }
    }
}
} // namespace

namespace SkyboxGenerator
{
void BuildCubemapSkyboxVertices(dynamic_array<CubemapSkyboxVertex>& out, int horizonRounds)
{
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    const Vector3f octahedron[8][3] = { { py, nz, px }, { py, px, pz }, { py, pz, nx }, { py, nx, nz }, { ny, px, nz },
        { ny, pz, px }, { ny, nx, pz }, { ny, nz, nx } };
    dynamic_array<CubemapSkyboxVertex> current(kMemRenderer);
    for (const Vector3f(&triangle)[3] : octahedron)
        for (const Vector3f& corner : triangle)
            current.push_back(SkyVertex(corner));
    dynamic_array<CubemapSkyboxVertex> next(kMemRenderer);
    for (int round = 0; round < kSkyboxSubdivisions; ++round)
    {
        SubdivideSky(current, next);
        current.swap(next);
    }
    for (int round = 0; round < horizonRounds && round < 2; ++round)
    {
        RefineSkyHorizon(current, kSkyboxHorizonThresholds[round], next);
        current.swap(next);
    }
    out = current;
}

void BuildSixFaceSkyboxVertices(SixFaceSkyboxVertex (&out)[kSixFaceVertexCount])
{
    // Per face its corners top-left, top-right, bottom-right, bottom-left.
    static const float kCorners[6][4][3] = {
        { { -1, 1, 1 }, { 1, 1, 1 }, { 1, -1, 1 }, { -1, -1, 1 } },
        { { 1, 1, -1 }, { -1, 1, -1 }, { -1, -1, -1 }, { 1, -1, -1 } },
        { { 1, 1, 1 }, { 1, 1, -1 }, { 1, -1, -1 }, { 1, -1, 1 } },
        { { -1, 1, -1 }, { -1, 1, 1 }, { -1, -1, 1 }, { -1, -1, -1 } },
        { { -1, 1, -1 }, { 1, 1, -1 }, { 1, 1, 1 }, { -1, 1, 1 } },
        { { -1, -1, 1 }, { 1, -1, 1 }, { 1, -1, -1 }, { -1, -1, -1 } },
    };
    static const float kUV[4][2] = { { 0, 1 }, { 1, 1 }, { 1, 0 }, { 0, 0 } };
    // (TL, TR, BR) and (TL, BR, BL).
    static const int kOrder[kVerticesPerFace] = { 0, 1, 2, 0, 2, 3 };
    for (int face = 0; face < 6; ++face)
        for (int v = 0; v < kVerticesPerFace; ++v)
        {
            const int corner = kOrder[v];
            SixFaceSkyboxVertex& vertex = out[face * kVerticesPerFace + v];
            vertex.position = Vector3f(kCorners[face][corner][0], kCorners[face][corner][1], kCorners[face][corner][2]);
            vertex.color = kSkyboxWhite;
            vertex.texCoord = Vector2f(kUV[corner][0], kUV[corner][1]);
        }
}

GfxBuffer* GetSixFaceSkyboxVB()
{
    ForgetLostSkyboxBuffer(s_SixFaceSkyboxVB);
    if (s_SixFaceSkyboxVB == nullptr)
    {
        SixFaceSkyboxVertex vertices[kSixFaceVertexCount];
        BuildSixFaceSkyboxVertices(vertices);
        s_SixFaceSkyboxVB = MakeSkyboxBuffer(vertices, sizeof(vertices));
    }
    return s_SixFaceSkyboxVB;
}

GfxBuffer* GetCubemapSkyboxVB()
{
    ForgetLostSkyboxBuffer(s_CubemapSkyboxVB);
    if (s_CubemapSkyboxVB == nullptr)
    {
        dynamic_array<CubemapSkyboxVertex> vertices(kMemTempAlloc);
        BuildCubemapSkyboxVertices(vertices);
        s_CubemapSkyboxVB = MakeSkyboxBuffer(vertices.data(), vertices.size() * sizeof(CubemapSkyboxVertex));
        s_CubemapSkyboxVertexCount = s_CubemapSkyboxVB != nullptr ? static_cast<int>(vertices.size()) : 0;
    }
    return s_CubemapSkyboxVB;
}

int GetCubemapSkyboxVertexCount()
{
    return s_CubemapSkyboxVertexCount;
}

void ReleaseSkyboxVertexBuffers()
{
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        if (s_SixFaceSkyboxVB != nullptr)
            device.DeleteBuffer(s_SixFaceSkyboxVB);
        if (s_CubemapSkyboxVB != nullptr)
            device.DeleteBuffer(s_CubemapSkyboxVB);
    }
    s_SixFaceSkyboxVB = nullptr;
    s_CubemapSkyboxVB = nullptr;
    s_CubemapSkyboxVertexCount = 0;
}
} // namespace SkyboxGenerator
