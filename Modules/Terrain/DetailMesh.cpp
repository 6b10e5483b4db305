// Detail patch meshes: every object of a cell at a reproducible spot, sized and tinted by noise.
#include "Modules/Terrain/TerrainData.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/PerlinNoise.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>

namespace
{
const int kDetailMeshHideFlags = 61;
const int kDetailTriangleList = 0;

// Ordered dither: a cell's fractional object count becomes whole without randomness or banding.
const int kDetailDither[8][8] = { { 1, 49, 13, 61, 4, 52, 16, 64 }, { 33, 17, 45, 29, 36, 20, 48, 32 },
    { 9, 57, 5, 53, 12, 60, 8, 56 }, { 41, 25, 37, 21, 44, 28, 40, 24 }, { 3, 51, 15, 63, 2, 50, 14, 62 },
    { 35, 19, 47, 31, 34, 18, 46, 30 }, { 11, 59, 7, 55, 10, 58, 6, 54 }, { 43, 27, 39, 23, 42, 26, 38, 22 } };

int DitheredCount(int column, int row, float count, float density)
{
    // Densities outside 0..1 (or no number) would make counts the arrays were not sized for.
    density = density >= 0.0f ? std::min(density, 1.0f) : 0.0f;
    return static_cast<int>((kDetailDither[column & 7][row & 7] - 0.5f) / 64.0f + count * density);
}

uint8_t DetailNormalizedToByte(float value)
{
    return static_cast<uint8_t>(std::min(std::max(value, 0.0f), 1.0f) * 255.0f + 0.5f);
}

uint8_t DetailModulate(uint8_t a, uint8_t b)
{
    return static_cast<uint8_t>((a * (b + 1)) >> 8);
}

const char* const kVertexLimitWarning
    = "The combined number of detail object vertices in one single patch is exceeding "
      "the limit (65k). Try decreasing detail density or detail resolution per patch.";
} // namespace

void DetailDatabase::ComputeVertexAndTriangleCount(
    const DetailPatch& patch, int mode, float density, int& vertexCount, int& indexCount) const
{
    vertexCount = 0;
    indexCount = 0;
    const int S = m_PatchSamples;
    for (size_t local = 0; local < patch.layerIndices.size(); ++local)
    {
        const size_t index = patch.layerIndices[local];
        if (index >= m_DetailPrototypes.size() || index >= m_Geometry.size()
            || m_DetailPrototypes[index].renderMode != mode || m_Geometry[index].vertices.empty())
            continue;
        const DetailPrototypeGeometry& g = m_Geometry[index];
        const unsigned V = static_cast<unsigned>(g.vertices.size());
        const uint8_t* counts = patch.numberOfObjects.data() + local * S * S;
        unsigned sum = 0;
        for (int r = 0; r < S; ++r)
            for (int c = 0; c < S; ++c)
                if (counts[r * S + c] != 0)
                    sum += static_cast<unsigned>(std::max(DitheredCount(c, r, counts[r * S + c], density), 0));
        const unsigned limit = static_cast<unsigned>(kMaxPatchVertices - vertexCount) / V;
        if (sum > limit)
        {
            WarningString(kVertexLimitWarning);
            sum = limit;
        }
        vertexCount += static_cast<int>(sum * V);
        indexCount += static_cast<int>(sum * g.triangles.size());
    }
}

Mesh* DetailDatabase::BuildMesh(int x, int z, const Vector3f& size, int mode, float density)
{
    const DetailPatch* patch = PatchAt(x, z);
    if (patch == nullptr)
        return nullptr;
    int vertexCount = 0;
    int indexCount = 0;
    ComputeVertexAndTriangleCount(*patch, mode, density, vertexCount, indexCount);
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;
    Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(mesh);
    mesh->Reset();
    mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
    mesh->SetHideFlags(kDetailMeshHideFlags);
    GenerateMesh(*mesh, x, z, size, mode, density, vertexCount, indexCount);
    return mesh;
}

void DetailDatabase::GenerateMesh(
    Mesh& mesh, int x, int z, const Vector3f& size, int mode, float density, int vertexCount, int indexCount)
{
    const DetailPatch* patch = PatchAt(x, z);
    if (patch == nullptr || m_Owner == nullptr || vertexCount <= 0)
        return;
    const Heightmap& heightmap = m_Owner->GetHeightmap();
    const int S = m_PatchSamples;
    const int P = m_PatchCount;
    const float cellsAcross = static_cast<float>(P) * static_cast<float>(S);
    const size_t vertexCapacity = static_cast<size_t>(vertexCount);
    dynamic_array<Vector3f> positions(vertexCapacity, kMemTempAlloc);
    dynamic_array<Vector3f> normals(vertexCapacity, kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(vertexCapacity, kMemTempAlloc);
    dynamic_array<Vector2f> uvs(vertexCapacity, kMemTempAlloc);
    dynamic_array<Vector2f> uvs2(vertexCapacity, kMemTempAlloc);
    dynamic_array<Vector4f> tangents(mode == 0 ? vertexCapacity : 0, kMemTempAlloc);
    dynamic_array<uint16_t> indices(static_cast<size_t>(std::max(indexCount, 0)), kMemTempAlloc);
    unsigned B = 0;
    size_t I = 0;
    float largestWidth = 0.0f;
    float largestHeight = 0.0f;

    for (size_t k = 0; k < patch->layerIndices.size(); ++k)
    {
        const size_t index = patch->layerIndices[k];
        if (index >= m_DetailPrototypes.size() || index >= m_Geometry.size()
            || m_DetailPrototypes[index].renderMode != mode || m_Geometry[index].vertices.empty())
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[index];
        const DetailPrototypeGeometry& g = m_Geometry[index];
        const unsigned V = static_cast<unsigned>(g.vertices.size());
        const float hw0 = prototype.minWidth * 0.5f;
        const float hwr = (prototype.maxWidth - prototype.minWidth) * 0.5f;
        const float hr = prototype.maxHeight - prototype.minHeight;
        const uint8_t* counts = patch->numberOfObjects.data() + k * S * S;
        for (int r = 0; r < S; ++r)
            for (int c = 0; c < S; ++c)
            {
                const int N = counts[r * S + c];
                if (N == 0)
                    continue;
                m_Random.SetSeed(static_cast<uint32_t>((x * P + z) * 1013 + static_cast<int>(k) * S * S + r * S + c));
                const float uc = static_cast<float>(x) / P + static_cast<float>(c) / cellsAcross;
                const float vc = static_cast<float>(z) / P + static_cast<float>(r) / cellsAcross;
                const int room = static_cast<int>((static_cast<unsigned>(kMaxPatchVertices) - std::min(B, 65000u)) / V);
                const int objects = DitheredCount(c, r, static_cast<float>(std::min(N, room)), density);
                for (int o = 0; o < objects; ++o)
                {
                    // The counting capped the same objects; this keeps the arrays' sizes whatever
                    // rounding did.
                    if (B + V > vertexCapacity || I + g.triangles.size() > indices.size())
                        break;
                    const float u = uc + m_Random.GetFloat() / cellsAcross;
                    const float v = vc + m_Random.GetFloat() / cellsAcross;
                    const Vector3f p(u * size.x, heightmap.GetInterpolatedHeight(u, v), v * size.z);
                    const float t
                        = (PerlinNoise::Noise(p.x * prototype.noiseSpread, p.z * prototype.noiseSpread) + 0.69f)
                        / 1.483f;
                    const ColorRGBAf tint = prototype.healthyColor * t + prototype.dryColor * (1.0f - t);
                    const ColorRGBA32 objectColor(DetailNormalizedToByte(tint.r), DetailNormalizedToByte(tint.g),
                        DetailNormalizedToByte(tint.b), DetailNormalizedToByte(tint.a));
                    const Vector3f terrainNormal = heightmap.GetInterpolatedNormal(u, v);
                    if (mode == 0)
                    {
                        const float w = hw0 + hwr * t;
                        const float h = prototype.minHeight + hr * t;
                        largestWidth = std::max(largestWidth, w);
                        largestHeight = std::max(largestHeight, h);
                        const Vector4f corners[4] = { Vector4f(-w, 0, 0, 0), Vector4f(-w, h, 0, 0),
                            Vector4f(w, h, 0, 0), Vector4f(w, 0, 0, 0) };
                        for (unsigned i = 0; i < V; ++i)
                        {
                            positions[B + i] = p;
                            normals[B + i] = terrainNormal;
                            // Corners exist for the quad's four vertices; any more sit at the foot.
                            tangents[B + i] = i < 4 ? corners[i] : Vector4f(0, 0, 0, 0);
                        }
                    }
                    else
                    {
                        const float angle = 3.14159265358979f * m_Random.GetFloat();
                        const Quaternionf q(0.0f, std::sin(angle), 0.0f, std::cos(angle));
                        const float w = (1.0f - t) * prototype.minWidth + t * prototype.maxWidth;
                        const float h = (1.0f - t) * prototype.minHeight + t * prototype.maxHeight;
                        Matrix4x4f matrix;
                        matrix.SetTRS(p, q, Vector3f(w, h, w));
                        for (unsigned i = 0; i < V; ++i)
                        {
                            positions[B + i] = matrix.MultiplyPoint3(g.vertices[i]);
                            if (mode == 2 || g.normals.empty())
                                normals[B + i] = terrainNormal;
                            else
                                normals[B + i] = RotateVectorByQuat(q, g.normals[i]);
                        }
                    }
                    for (unsigned i = 0; i < V; ++i)
                    {
                        uvs[B + i] = g.uvs[i];
                        uvs2[B + i] = Vector2f(u, v);
                        const ColorRGBA32& own = g.colors[i];
                        colors[B + i]
                            = ColorRGBA32(DetailModulate(own.r, objectColor.r), DetailModulate(own.g, objectColor.g),
                                DetailModulate(own.b, objectColor.b), DetailModulate(own.a, objectColor.a));
                    }
                    for (uint16_t triangle : g.triangles)
                        indices[I++] = static_cast<uint16_t>(triangle + B);
                    B += V;
                }
            }
    }

    mesh.Clear(false);
    mesh.SetVertices(positions.data(), B);
    mesh.SetNormals(normals.data(), B);
    mesh.SetColors(colors.data(), B);
    mesh.SetUv(0, uvs.data(), B);
    mesh.SetUv(1, uvs2.data(), B);
    if (mode == 0)
        mesh.SetTangents(tangents.data(), B);
    mesh.SetIndices(indices.data(), static_cast<unsigned>(I), 0, kDetailTriangleList);
    mesh.RecalculateBounds();
    if (mode == 0)
    {
        // Billboard vertices sit at the objects' feet; the quads rise and spread from there.
        const AABB& feet = mesh.GetBounds();
        const float reach = std::max(largestWidth, largestHeight);
        mesh.SetBounds(AABB(feet.GetCenter() + Vector3f(0.0f, largestHeight * 0.5f, 0.0f),
            feet.GetExtent() + Vector3f(reach, largestHeight * 0.5f, reach)));
    }
}
