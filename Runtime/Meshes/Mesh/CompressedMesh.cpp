#include "Runtime/Meshes/Mesh/CompressedMesh.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

#include <cmath>
#include <type_traits>

namespace
{
const CompressedMeshQuality kQualities[] = {
    { -1, -1, -1, -1 },
    { 20, 8, 16, 8 },
    { 16, 8, 10, 6 },
    { 10, 6, 8, 4 },
};
const int kHighestLevel = 3;
// A vector of bit size 0 holds no data that would bound its count.
const uint32_t kMostValuesWithoutData = 1u << 24;

template<class Packed>
bool CountFitsData(const Packed& packed)
{
    if (packed.GetBitSize() == 0)
        return packed.Count() <= kMostValuesWithoutData;
    return uint64_t(packed.Count()) * packed.GetBitSize() <= uint64_t(packed.GetData().size()) * 8;
}

// Logs once per decompression, however many vectors fall short.
struct CorruptionReport
{
    bool reported = false;
    void Check(bool ok)
    {
        if (ok || reported)
            return;
        reported = true;
        ErrorString("Corrupt compressed mesh");
    }
};

void EncodeWeights(
    const dynamic_array<BoneInfluence>& skin, dynamic_array<uint32_t>& weights, dynamic_array<uint32_t>& bones)
{
    for (const BoneInfluence& influence : skin)
    {
        int last = 0;
        for (int slot = 3; slot > 0; --slot)
            if (influence.weight[slot] != 0.0f)
            {
                last = slot;
                break;
            }
        uint32_t total = 0;
        int written = 0;
        for (int slot = 0; slot < 3 && slot <= last && total <= 30; ++slot, ++written)
        {
            const uint32_t q = static_cast<uint32_t>(influence.weight[slot] * 31.0f);
            weights.push_back(q);
            bones.push_back(static_cast<uint32_t>(influence.boneIndex[slot]));
            total += q;
        }
        if (total > 30)
            continue;
        if (last == 3 && written == 3)
            bones.push_back(static_cast<uint32_t>(influence.boneIndex[3]));
        else
            weights[weights.size() - 1] += 31 - total;
    }
}

// Walks the weights once; stops at the last vertex and at the last bone index.
bool DecodeWeights(
    const dynamic_array<uint32_t>& weights, const dynamic_array<uint32_t>& bones, dynamic_array<BoneInfluence>& skin)
{
    uint32_t vertex = 0;
    uint32_t bone = 0;
    int slot = 0;
    uint32_t total = 0;
    for (uint32_t w = 0; w < weights.size(); ++w)
    {
        if (vertex >= skin.size() || bone >= bones.size())
            return false;
        BoneInfluence& influence = skin[vertex];
        influence.weight[slot] = static_cast<float>(weights[w] / 31.0);
        influence.boneIndex[slot] = static_cast<int>(bones[bone++]);
        ++slot;
        total += weights[w];
        if (total > 30)
        {
            for (; slot < 4; ++slot)
            {
                influence.weight[slot] = 0.0f;
                influence.boneIndex[slot] = 0;
            }
        }
        else if (slot == 3)
        {
            if (bone >= bones.size())
                return false;
            influence.boneIndex[3] = static_cast<int>(bones[bone++]);
            influence.weight[3] = static_cast<float>((31 - total) / 31.0);
            slot = 4;
        }
        if (slot == 4)
        {
            ++vertex;
            slot = 0;
            total = 0;
        }
    }
    return true;
}

// Normals and tangents keep x and y; z (and a tangent's w) keep only their signs.
template<class Direction>
void PackDirections(
    const dynamic_array<Direction>& directions, int bits, PackedFloatVector& xyOut, PackedIntVector& signsOut)
{
    dynamic_array<float> xy(kMemTempAlloc);
    dynamic_array<uint32_t> signs(kMemTempAlloc);
    for (const Direction& direction : directions)
    {
        xy.push_back(direction.x);
        xy.push_back(direction.y);
        signs.push_back(direction.z > 0.0f ? 1 : 0);
        if constexpr (std::is_same<Direction, Vector4f>::value)
            signs.push_back(direction.w > 0.0f ? 1 : 0);
    }
    xyOut.PackFloats(xy.data(), 2, 8, static_cast<int>(directions.size()), bits, false);
    signsOut.PackInts(signs.data(), static_cast<int>(signs.size()));
}

bool UnpackDirections(const PackedFloatVector& xyPacked, const PackedIntVector& signsPacked, uint32_t vertexCount,
    uint32_t signsPerVertex, dynamic_array<float>& xy, dynamic_array<uint32_t>& signs)
{
    xy.resize_initialized(2 * vertexCount, 0.0f);
    signs.resize_initialized(signsPerVertex * vertexCount, 0);
    const bool xyComplete = xyPacked.UnpackFloats(xy.data(), 2, 8, 0, static_cast<int>(vertexCount));
    return signsPacked.UnpackInts(signs.data()) && xyComplete;
}

// z from a unit vector's x and y; a length past 1 leaves z at 0 and scales x and y back.
Vector3f RebuildUnitVector(float x, float y, bool positiveZ)
{
    const float zz = 1.0f - x * x - y * y;
    Vector3f v(x, y, 0.0f);
    if (zz >= 0.0f)
        v.z = std::sqrt(zz);
    else
        v = Normalize(v);
    if (!positiveZ)
        v.z = -v.z;
    return v;
}
} // namespace

CompressedMeshQuality CompressedMesh::GetQuality(int level)
{
    if (level < 0)
        level = 0;
    return kQualities[level > kHighestLevel ? kHighestLevel : level];
}

bool CompressedMesh::Validate() const
{
    const uint32_t v = m_Vertices.Count() / 3;
    if (m_Vertices.Count() != 3 * v)
        return false;
    if (!m_Normals.IsEmpty() && (m_Normals.Count() != 2 * v || m_NormalSigns.Count() != v))
        return false;
    if (!m_Tangents.IsEmpty() && (m_Tangents.Count() != 2 * v || m_TangentSigns.Count() != m_Tangents.Count()))
        return false;
    if (!m_FloatColors.IsEmpty() && m_FloatColors.Count() != 4 * v)
        return false;
    // Counts the stored bits cannot hold are outside input: nothing is sized by them.
    return CountFitsData(m_Vertices) && CountFitsData(m_UV) && CountFitsData(m_Normals) && CountFitsData(m_NormalSigns)
        && CountFitsData(m_Tangents) && CountFitsData(m_TangentSigns) && CountFitsData(m_FloatColors)
        && CountFitsData(m_Weights) && CountFitsData(m_BoneIndices) && CountFitsData(m_Triangles);
}

void CompressedMesh::Compress(const Mesh& mesh, const CompressedMeshQuality& quality)
{
    const unsigned n = mesh.GetVertexCount();
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    positions.resize_initialized(n, Vector3f(0, 0, 0));
    mesh.ExtractVertexArray(positions.data());
    m_Vertices.PackFloats(
        reinterpret_cast<const float*>(positions.data()), 3, 12, static_cast<int>(n), quality.positionBits, false);

    const MeshGeometryData& geometry = mesh.GetGeometry();
    m_Triangles.PackInts(geometry.GetIndices(), static_cast<int>(geometry.GetIndexCount()));

    m_UVInfo = 0;
    dynamic_array<float> uv(kMemTempAlloc);
    for (int set = 0; set < 4; ++set)
    {
        const int dimension = mesh.GetChannelType(kShaderChannelTexCoord0 + set).dimension;
        if (dimension == 0)
            continue;
        m_UVInfo |= static_cast<uint32_t>((dimension - 1) | 4) << (4 * set);
        const uint32_t first = uv.size();
        uv.resize_initialized(first + n * static_cast<uint32_t>(dimension), 0.0f);
        mesh.ExtractUvArray(set, uv.data() + first, dimension);
    }
    if (!uv.empty())
        m_UV.PackFloats(uv.data(), static_cast<int>(uv.size()), 0, 1, quality.uvBits, true);

    if (mesh.HasChannel(kShaderChannelNormal))
    {
        dynamic_array<Vector3f> normals(kMemTempAlloc);
        normals.resize_initialized(n, Vector3f(0, 0, 0));
        mesh.ExtractNormalArray(normals.data());
        PackDirections(normals, quality.normalBits, m_Normals, m_NormalSigns);
    }
    if (mesh.HasChannel(kShaderChannelTangent))
    {
        dynamic_array<Vector4f> tangents(kMemTempAlloc);
        tangents.resize_initialized(n, Vector4f(0, 0, 0, 0));
        mesh.ExtractTangentArray(tangents.data());
        PackDirections(tangents, quality.normalBits, m_Tangents, m_TangentSigns);
    }
    if (mesh.HasChannel(kShaderChannelColor))
    {
        dynamic_array<ColorRGBAf> colors(kMemTempAlloc);
        colors.resize_initialized(n, ColorRGBAf(0, 0, 0, 0));
        mesh.ExtractColorArray(colors.data());
        m_FloatColors.PackFloats(
            reinterpret_cast<const float*>(colors.data()), 4, 16, static_cast<int>(n), quality.colorBits, false);
    }
    const dynamic_array<BoneInfluence>& skin = mesh.GetBoneWeights();
    if (!skin.empty())
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc);
        dynamic_array<uint32_t> bones(kMemTempAlloc);
        EncodeWeights(skin, weights, bones);
        m_Weights.PackInts(weights.data(), static_cast<int>(weights.size()));
        m_BoneIndices.PackInts(bones.data(), static_cast<int>(bones.size()));
    }
}

void CompressedMesh::Decompress(Mesh& mesh) const
{
    if (!Validate())
    {
        ErrorString("Corrupt compressed mesh");
        return;
    }
    CorruptionReport report;
    mesh.UnshareMeshData();
    MeshGeometryData& geometry = mesh.GetGeometry();
    geometry.indexBuffer.clear();
    geometry.indexBuffer.resize_initialized(m_Triangles.Count() * 2, 0);
    report.Check(m_Triangles.UnpackInts(geometry.GetIndices()));

    const uint32_t n = m_Vertices.Count() / 3;
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    unsigned mask = 0;
    mask |= m_Vertices.IsEmpty() ? 0 : 1u << kShaderChannelVertex;
    mask |= m_Normals.IsEmpty() ? 0 : 1u << kShaderChannelNormal;
    int uvDimensions[4] = {};
    if (m_UVInfo != 0)
    {
        for (int set = 0; set < 4; ++set)
        {
            const uint32_t bits = (m_UVInfo >> (4 * set)) & 0xF;
            if ((bits & 4) == 0)
                continue;
            uvDimensions[set] = static_cast<int>(bits & 3) + 1;
        }
    }
    else if (!m_UV.IsEmpty())
    {
        uvDimensions[0] = 2;
        uvDimensions[1] = m_UV.Count() == 4 * n ? 2 : 0;
    }
    for (int set = 0; set < 4; ++set)
    {
        if (uvDimensions[set] == 0)
            continue;
        mask |= 1u << (kShaderChannelTexCoord0 + set);
        layout.channels[kShaderChannelTexCoord0 + set]
            = { kVertexFormatFloat, static_cast<uint8_t>(uvDimensions[set]) };
    }
    mask |= m_Tangents.IsEmpty() ? 0 : 1u << kShaderChannelTangent;
    const bool floatColors
        = m_FloatColors.GetStart() < 0.0f || m_FloatColors.GetStart() + m_FloatColors.GetRange() > 1.0f;
    if (!m_FloatColors.IsEmpty())
    {
        mask |= 1u << kShaderChannelColor;
        if (floatColors)
            layout.channels[kShaderChannelColor] = { kVertexFormatFloat, 4 };
    }
    mesh.ResizeVertices(n, mask, mask, layout, mesh.CalculateStreamsLayout());
    mesh.UnswizzleVertexColors(false);
    const VertexData& vertices = mesh.GetVertexData();
    if (vertices.GetVertexCount() != n)
        return;
    // A mesh of no vertex has no vertex buffer: its channels have no address to unpack into.
    auto channelData = [&vertices](int channel) -> uint8_t*
    {
        uint8_t* data = vertices.GetDataPtr();
        return data != nullptr ? data + vertices.GetChannelOffset(channel) : nullptr;
    };

    if (!m_Vertices.IsEmpty())
        report.Check(m_Vertices.UnpackFloats(reinterpret_cast<float*>(channelData(kShaderChannelVertex)), 3,
            vertices.GetChannelStride(kShaderChannelVertex), 0, static_cast<int>(n)));

    int uvStart = 0;
    for (int set = 0; set < 4; ++set)
    {
        const int channel = kShaderChannelTexCoord0 + set;
        if (uvDimensions[set] == 0 || !vertices.HasChannel(channel))
            continue;
        report.Check(m_UV.UnpackFloats(reinterpret_cast<float*>(channelData(channel)), uvDimensions[set],
            vertices.GetChannelStride(channel), uvStart, static_cast<int>(n)));
        uvStart += static_cast<int>(n) * uvDimensions[set];
    }

    if (!m_Normals.IsEmpty())
    {
        dynamic_array<float> xy(kMemTempAlloc);
        dynamic_array<uint32_t> signs(kMemTempAlloc);
        report.Check(UnpackDirections(m_Normals, m_NormalSigns, n, 1, xy, signs));
        StrideIterator<Vector3f> normal = vertices.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        for (uint32_t v = 0; v < n && !normal.IsNull(); ++v, ++normal)
            *normal = RebuildUnitVector(xy[2 * v], xy[2 * v + 1], signs[v] != 0);
    }
    if (!m_Tangents.IsEmpty())
    {
        dynamic_array<float> xy(kMemTempAlloc);
        dynamic_array<uint32_t> signs(kMemTempAlloc);
        report.Check(UnpackDirections(m_Tangents, m_TangentSigns, n, 2, xy, signs));
        StrideIterator<Vector4f> tangent = vertices.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
        for (uint32_t v = 0; v < n && !tangent.IsNull(); ++v, ++tangent)
        {
            const Vector3f xyz = RebuildUnitVector(xy[2 * v], xy[2 * v + 1], signs[2 * v] != 0);
            *tangent = Vector4f(xyz.x, xyz.y, xyz.z, signs[2 * v + 1] != 0 ? 1.0f : -1.0f);
        }
    }
    if (!m_FloatColors.IsEmpty())
    {
        dynamic_array<ColorRGBAf> colors(kMemTempAlloc);
        colors.resize_initialized(n, ColorRGBAf(0, 0, 0, 0));
        report.Check(
            m_FloatColors.UnpackFloats(reinterpret_cast<float*>(colors.data()), 4, 16, 0, static_cast<int>(n)));
        const ChannelInfo& color = vertices.GetChannel(kShaderChannelColor);
        uint8_t* out = channelData(kShaderChannelColor);
        const int stride = vertices.GetChannelStride(kShaderChannelColor);
        for (uint32_t v = 0; v < n; ++v, out += stride)
        {
            if (color.format == kVertexFormatColor && color.dimension == 4)
            {
                const ColorRGBA32 bytes(colors[v]);
                memcpy(out, &bytes, 4);
            }
            else
                memcpy(out, &colors[v], 16);
        }
        if (color.format == kVertexFormatColor)
            mesh.SwizzleVertexColorsIfNeeded(true);
    }
    dynamic_array<BoneInfluence>& skin = geometry.skinning.skin;
    if (!m_Weights.IsEmpty())
    {
        skin.clear();
        skin.resize_initialized(n, BoneInfluence());
        dynamic_array<uint32_t> weights(kMemTempAlloc);
        weights.resize_initialized(m_Weights.Count(), 0);
        dynamic_array<uint32_t> bones(kMemTempAlloc);
        bones.resize_initialized(m_BoneIndices.Count(), 0);
        report.Check(m_Weights.UnpackInts(weights.data()));
        report.Check(m_BoneIndices.UnpackInts(bones.data()));
        report.Check(DecodeWeights(weights, bones, skin));
    }
}
