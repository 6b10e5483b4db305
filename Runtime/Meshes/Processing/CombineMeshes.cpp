#include "Runtime/Meshes/Processing/CombineMeshes.h"

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const float kCombineNormalMinLength = 1e-5f;
const float kCombineTransformTolerance = 1e-5f;
const int kCombineTexCoordSets = 4;

bool IsUsable(const CombineInstance& input)
{
    const Mesh* mesh = input.mesh;
    return mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr && input.subMeshIndex >= 0
        && input.subMeshIndex < mesh->GetSubMeshCount()
        && (input.additionalStreamsMesh == nullptr
            || input.additionalStreamsMesh->GetVertexCount() == mesh->GetVertexCount());
}

const Mesh& ChannelSource(const CombineInstance& input, int channel)
{
    const Mesh* extra = input.additionalStreamsMesh;
    return extra != nullptr && extra->HasChannel(channel) ? *extra : *input.mesh;
}

bool IsIdentityScaleOffset(const Vector4f& scaleOffset)
{
    return scaleOffset.x == 1.0f && scaleOffset.y == 1.0f && scaleOffset.z == 0.0f && scaleOffset.w == 0.0f;
}

// The highest set at or below set that the mesh has, or -1.
int NearestTexCoordSet(const Mesh& mesh, int set)
{
    for (; set >= 0; --set)
        if (mesh.HasChannel(kShaderChannelTexCoord0 + set))
            return set;
    return -1;
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > kCombineNormalMinLength ? v / length : Vector3f::zero;
}

struct CombinedLayout
{
    unsigned vertexCount = 0;
    unsigned channels = 1u << kShaderChannelVertex;
    VertexChannelsLayout formats = VertexLayouts::kVertexChannelsDefault;
    bool skin = false;
    unsigned bindPoseCount = 0;
};

CombinedLayout CalculateCombinedLayout(const CombineInstances& inputs)
{
    CombinedLayout layout;
    int dimensions[kCombineTexCoordSets];
    for (int s = 0; s < kCombineTexCoordSets; ++s)
        dimensions[s] = layout.formats.channels[kShaderChannelTexCoord0 + s].dimension;
    for (const CombineInstance& input : inputs)
    {
        if (!IsUsable(input))
            continue;
        layout.vertexCount += input.mesh->GetVertexCount();
        layout.channels |= input.mesh->GetAvailableChannels();
        if (input.additionalStreamsMesh != nullptr)
            layout.channels |= input.additionalStreamsMesh->GetAvailableChannels();
        int inputDimensions[kCombineTexCoordSets] = {};
        for (int s = 0; s < kCombineTexCoordSets; ++s)
        {
            const int channel = kShaderChannelTexCoord0 + s;
            const Mesh& source = ChannelSource(input, channel);
            if (source.HasChannel(channel))
                inputDimensions[s] = source.GetChannelType(channel).dimension;
        }
        // A lightmap scale-offset generates the lightmap set from set 0 when the mesh lacks it.
        const Vector4f* generators[2] = { &input.lightmapScaleOffset, &input.realtimeLightmapScaleOffset };
        for (int g = 0; g < 2; ++g)
            if (inputDimensions[0] != 0 && inputDimensions[1 + g] == 0 && !IsIdentityScaleOffset(*generators[g]))
            {
                layout.channels |= 1u << (kShaderChannelTexCoord1 + g);
                inputDimensions[1 + g] = inputDimensions[0];
            }
        for (int s = 0; s < kCombineTexCoordSets; ++s)
            dimensions[s] = std::max(dimensions[s], inputDimensions[s]);
        if (!input.mesh->GetBoneWeights().empty() && !input.mesh->GetBindposes().empty())
            layout.skin = true;
        layout.bindPoseCount += static_cast<unsigned>(input.mesh->GetBindposes().size());
    }
    for (int s = 1; s < kCombineTexCoordSets; ++s)
        dimensions[s] = std::max(dimensions[s], dimensions[s - 1]);
    for (int s = 0; s < kCombineTexCoordSets; ++s)
        layout.formats.channels[kShaderChannelTexCoord0 + s].dimension = static_cast<uint8_t>(dimensions[s]);
    return layout;
}

bool RefuseTooManyCombinedVertices(unsigned vertexCount)
{
    if (vertexCount <= kMaxCombinedVertexCount)
        return false;
    ErrorStringMsg("Cannot combine meshes into %u vertices: 16-bit indices address at most %u.", vertexCount,
        kMaxCombinedVertexCount);
    return true;
}

void CombinePositions(const CombineInstance& input, bool useMatrices, StrideIterator<Vector3f> out)
{
    const unsigned count = input.mesh->GetVertexCount();
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    positions.resize_uninitialized(count);
    input.mesh->ExtractVertexArray(positions.data());
    for (unsigned v = 0; v < count; ++v)
        out[static_cast<int>(v)] = useMatrices ? input.transform.MultiplyPoint3(positions[v]) : positions[v];
}

// How normals and tangents follow the transform: the inverse transpose (renormalised) under
// non-uniform scale, the rotation with the scale divided out under uniform scale.
struct CombineVectorTransform
{
    Matrix3x3f forNormals;
    Matrix3x3f forTangents;
    bool renormalize;

    CombineVectorTransform(const Matrix4x4f& transform, bool useMatrices)
    {
        forNormals = forTangents = useMatrices ? Matrix3x3f(transform) : Matrix3x3f(Matrix4x4f::identity);
        renormalize = false;
        if (!useMatrices)
            return;
        const int type = ComputeTransformType(transform, kCombineTransformTolerance);
        if (type == kNonUniformScaleTransform)
        {
            forNormals.InvertTranspose();
            renormalize = true;
        }
        else if (type == kUniformScaleTransform)
        {
            const float inverse = 1.0f / ComputeUniformScale(transform);
            for (float& value : forNormals.m_Data)
                value *= inverse;
            forTangents = forNormals;
        }
    }
};

void CombineNormals(const CombineInstance& input, const CombineVectorTransform& vectors, StrideIterator<Vector3f> out)
{
    const unsigned count = input.mesh->GetVertexCount();
    const Mesh& source = ChannelSource(input, kShaderChannelNormal);
    if (!source.HasChannel(kShaderChannelNormal))
    {
        for (unsigned v = 0; v < count; ++v)
            out[static_cast<int>(v)] = Vector3f(0, 1, 0);
        return;
    }
    dynamic_array<Vector3f> normals(kMemTempAlloc);
    normals.resize_uninitialized(count);
    source.ExtractNormalArray(normals.data());
    for (unsigned v = 0; v < count; ++v)
    {
        const Vector3f moved = vectors.forNormals.MultiplyVector3(normals[v]);
        out[static_cast<int>(v)] = vectors.renormalize ? NormalizeOrZero(moved) : moved;
    }
}

void CombineTangents(const CombineInstance& input, const CombineVectorTransform& vectors, StrideIterator<Vector4f> out)
{
    const unsigned count = input.mesh->GetVertexCount();
    const Mesh& source = ChannelSource(input, kShaderChannelTangent);
    if (!source.HasChannel(kShaderChannelTangent))
    {
        for (unsigned v = 0; v < count; ++v)
            out[static_cast<int>(v)] = Vector4f(1, 0, 0, 1);
        return;
    }
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    tangents.resize_uninitialized(count);
    source.ExtractTangentArray(tangents.data());
    for (unsigned v = 0; v < count; ++v)
    {
        const Vector4f& t = tangents[v];
        Vector3f moved = vectors.forTangents.MultiplyVector3(Vector3f(t.x, t.y, t.z));
        if (vectors.renormalize)
            moved = NormalizeOrZero(moved);
        out[static_cast<int>(v)] = Vector4f(moved.x, moved.y, moved.z, t.w);
    }
}

void CombineTexCoords(const CombineInstance& input, int set, int dimension, StrideIterator<float> out)
{
    const unsigned count = input.mesh->GetVertexCount();
    const Mesh& source = ChannelSource(input, kShaderChannelTexCoord0 + set);
    const int found = NearestTexCoordSet(source, set);
    const int sourceDimension = found < 0 ? 0 : source.GetChannelType(kShaderChannelTexCoord0 + found).dimension;
    dynamic_array<float> values(kMemTempAlloc);
    if (found >= 0)
    {
        values.resize_uninitialized(size_t(count) * sourceDimension);
        source.ExtractUvArray(found, values.data(), sourceDimension);
    }
    const Vector4f* scaleOffset = set == 1 ? &input.lightmapScaleOffset
        : set == 2                         ? &input.realtimeLightmapScaleOffset
                                           : nullptr;
    const bool applyScaleOffset = scaleOffset != nullptr && dimension > 1 && !IsIdentityScaleOffset(*scaleOffset);
    for (unsigned v = 0; v < count; ++v)
    {
        float* element = &out[static_cast<int>(v)];
        for (int c = 0; c < dimension; ++c)
            element[c] = c < sourceDimension ? values[size_t(v) * sourceDimension + c] : 0.0f;
        if (applyScaleOffset)
        {
            element[0] = element[0] * scaleOffset->x + scaleOffset->z;
            element[1] = element[1] * scaleOffset->y + scaleOffset->w;
        }
    }
}

void CombineColors(const CombineInstance& input, StrideIterator<ColorRGBA32> out)
{
    const unsigned count = input.mesh->GetVertexCount();
    const Mesh& source = ChannelSource(input, kShaderChannelColor);
    if (!source.HasChannel(kShaderChannelColor))
    {
        for (unsigned v = 0; v < count; ++v)
            out[static_cast<int>(v)] = ColorRGBA32(255, 255, 255, 255);
        return;
    }
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    colors.resize_uninitialized(count);
    source.ExtractColorArray(colors.data());
    for (unsigned v = 0; v < count; ++v)
        out[static_cast<int>(v)] = colors[v];
}

void CombineSkin(const CombineInstances& inputs, Mesh& target)
{
    MeshGeometryData& geometry = target.GetGeometry();
    dynamic_array<BoneInfluence>& skin = geometry.skinning.skin;
    dynamic_array<Matrix4x4f, 16>& bindPoses = geometry.skinning.bindPose;
    dynamic_array<uint32_t>& hashes = target.GetBoneNameHashes();
    skin.resize_initialized(target.GetVertexCount(), BoneInfluence());
    bindPoses.clear();
    hashes.clear();
    unsigned vertexOffset = 0;
    bool first = true;
    for (const CombineInstance& input : inputs)
    {
        if (!IsUsable(input))
            continue;
        const Mesh& mesh = *input.mesh;
        const int boneBase = static_cast<int>(bindPoses.size());
        const dynamic_array<BoneInfluence>& source = mesh.GetBoneWeights();
        const unsigned count = mesh.GetVertexCount();
        if (source.size() >= count)
            for (unsigned v = 0; v < count; ++v)
            {
                BoneInfluence influence = source[v];
                for (int& bone : influence.boneIndex)
                    bone += boneBase;
                skin[vertexOffset + v] = influence;
            }
        const dynamic_array<Matrix4x4f, 16>& poses = mesh.GetBindposes();
        bindPoses.insert(bindPoses.end(), poses.begin(), poses.end());
        if (mesh.GetBoneNameHashes().size() == poses.size())
            hashes.insert(hashes.end(), mesh.GetBoneNameHashes().begin(), mesh.GetBoneNameHashes().end());
        else
            hashes.resize_initialized(hashes.size() + poses.size(), 0);
        if (first)
            target.SetRootBoneNameHash(mesh.GetRootBoneNameHash());
        first = false;
        vertexOffset += count;
    }
    target.ClearSkinCache();
}
} // namespace

bool CombineMeshVerticesForStaticBatching(
    const CombineInstances& inputs, const char* name, Mesh& target, bool useMatrices)
{
    const CombinedLayout layout = CalculateCombinedLayout(inputs);
    if (RefuseTooManyCombinedVertices(layout.vertexCount))
        return false;

    target.Clear(false);
    target.ResizeVertices(
        layout.vertexCount, layout.channels, layout.channels, layout.formats, VertexLayouts::kVertexStreamsDefault);
    target.SetName(name);
    target.SetStateFlags(static_cast<uint8_t>(target.GetStateFlags() & ~Mesh::kColorsInDeviceOrder));

    const VertexData& vertices = target.GetVertexData();
    int offset = 0;
    for (const CombineInstance& input : inputs)
    {
        if (!IsUsable(input))
            continue;
        CombinePositions(input, useMatrices, vertices.MakeStrideIterator<Vector3f>(kShaderChannelVertex, offset));
        const CombineVectorTransform vectors(input.transform, useMatrices);
        if (layout.channels & (1u << kShaderChannelNormal))
            CombineNormals(input, vectors, vertices.MakeStrideIterator<Vector3f>(kShaderChannelNormal, offset));
        if (layout.channels & (1u << kShaderChannelTangent))
            CombineTangents(input, vectors, vertices.MakeStrideIterator<Vector4f>(kShaderChannelTangent, offset));
        for (int s = 0; s < kCombineTexCoordSets; ++s)
        {
            const int channel = kShaderChannelTexCoord0 + s;
            if (layout.channels & (1u << channel))
                CombineTexCoords(input, s, layout.formats.channels[channel].dimension,
                    vertices.MakeStrideIterator<float>(channel, offset));
        }
        if (layout.channels & (1u << kShaderChannelColor))
            CombineColors(input, vertices.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor, offset));
        offset += static_cast<int>(input.mesh->GetVertexCount());
    }
    if (layout.channels & (1u << kShaderChannelColor))
        target.SwizzleVertexColorsIfNeeded(true);
    if (layout.skin)
        CombineSkin(inputs, target);
    target.SetChannelsDirty(layout.channels, false);
    return true;
}

unsigned ExtractMeshIndices(dynamic_array<uint32_t>& scratch, const CombineInstance& input, bool useVertexOffset,
    uint32_t& runningVertexOffset, dynamic_array<uint16_t>& out)
{
    const Mesh& mesh = *input.mesh;
    if (input.subMeshIndex < 0 || input.subMeshIndex >= mesh.GetSubMeshCount())
        return 0;
    uint32_t base = input.vertexOffset;
    if (!useVertexOffset)
    {
        base = runningVertexOffset;
        runningVertexOffset += mesh.GetVertexCount();
    }
    mesh.GetTriangles(scratch, input.subMeshIndex);
    const Matrix4x4f& m = input.transform;
    const bool mirrored = Dot(Cross(m.GetAxisX(), m.GetAxisY()), m.GetAxisZ()) < 0.0f;
    const size_t count = scratch.size();
    const size_t start = out.size();
    out.resize_uninitialized(start + count);
    for (size_t i = 0; i < count; ++i)
        out[start + i] = static_cast<uint16_t>(base + scratch[mirrored ? count - 1 - i : i]);
    return static_cast<unsigned>(count);
}

bool CombineMeshIndicesForStaticBatching(
    const CombineInstances& inputs, Mesh& target, bool mergeSubMeshes, bool useVertexOffsets)
{
    size_t scratchSize = 0;
    unsigned vertexEnd = 0;
    for (const CombineInstance& input : inputs)
    {
        if (!IsUsable(input))
            continue;
        const SubMesh& subMesh = input.mesh->GetSubMesh(input.subMeshIndex);
        const size_t indices = std::max(subMesh.indexCount, subMesh.convertedIndexCount);
        scratchSize = mergeSubMeshes ? scratchSize + indices : std::max(scratchSize, indices);
        const unsigned count = input.mesh->GetVertexCount();
        vertexEnd = useVertexOffsets ? std::max(vertexEnd, input.vertexOffset + count) : vertexEnd + count;
    }
    if (RefuseTooManyCombinedVertices(vertexEnd))
        return false;

    dynamic_array<uint32_t> scratch(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    indices.reserve(scratchSize + 1);
    uint32_t running = 0;
    if (mergeSubMeshes)
    {
        target.SetSubMeshCount(1);
        for (const CombineInstance& input : inputs)
        {
            if (IsUsable(input))
                ExtractMeshIndices(scratch, input, useVertexOffsets, running, indices);
        }
        target.SetIndices(indices.data(), static_cast<unsigned>(indices.size()), 0, kPrimitiveTriangles);
        return true;
    }
    target.SetSubMeshCount(static_cast<unsigned>(inputs.size()));
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        if (!IsUsable(inputs[i]))
            continue;
        indices.clear();
        ExtractMeshIndices(scratch, inputs[i], useVertexOffsets, running, indices);
        target.SetIndices(
            indices.data(), static_cast<unsigned>(indices.size()), static_cast<int>(i), kPrimitiveTriangles);
    }
    return true;
}

bool CombineMeshes(const CombineInstances& inputs, Mesh& target, bool mergeSubMeshes, bool useMatrices)
{
    if (!target.CanAccessFromScript())
    {
        ErrorStringMsg("Cannot combine into mesh that does not allow access: %s", target.GetName());
        return false;
    }
    CombineInstances kept(kMemTempAlloc);
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const CombineInstance& input = inputs[i];
        Mesh* mesh = input.mesh;
        if (mesh == nullptr)
        {
            WarningStringMsg("Combine mesh instance %zu is null.", i);
            continue;
        }
        if (mesh == &target)
        {
            ErrorStringMsg(
                "Cannot combine into a mesh that is also in the CombineInstances input: %s", mesh->GetName());
            return false;
        }
        if (input.subMeshIndex < 0 || input.subMeshIndex >= mesh->GetSubMeshCount())
        {
            WarningStringMsg("Submesh index %d is invalid for mesh %s.", input.subMeshIndex, mesh->GetName());
            continue;
        }
        if (!mesh->CanAccessFromScript())
        {
            WarningStringMsg("Cannot combine mesh that does not allow access: %s", mesh->GetName());
            continue;
        }
        if (mesh->GetVertexCount() == 0)
            continue;
        if (!IsUsable(input))
        {
            WarningStringMsg("Cannot combine mesh: %s", mesh->GetName());
            continue;
        }
        kept.push_back(input);
    }

    unsigned vertexCount = 0;
    for (const CombineInstance& input : kept)
        vertexCount += input.mesh->GetVertexCount();
    if (RefuseTooManyCombinedVertices(vertexCount))
        return false;
    // The name is read before the target is cleared, as the vertices are rebuilt under it.
    const VeltoStr name = target.GetName();
    CombineMeshVerticesForStaticBatching(kept, name.c_str(), target, useMatrices);
    CombineMeshIndicesForStaticBatching(kept, target, mergeSubMeshes, false);
    target.RecalculateBounds();
    target.UpdateVertexFormat();
    return true;
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    if (&source == this)
        return;
    UnshareMeshData();
    const VertexData& from = source.GetVertexData();
    VertexData copy(from, from.GetChannelMask(), from.GetStreamsLayout(), from.GetChannelsLayout());
    m_Geometry->vertexData.Swap(copy);

    const VertexData& vertices = GetVertexData();
    const int count = static_cast<int>(vertices.GetVertexCount());
    StrideIterator<Vector3f> positions = vertices.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    if (!positions.IsNull() && GetChannelType(kShaderChannelVertex).format == kVertexFormatFloat)
        for (int v = 0; v < count; ++v)
            positions[v] = matrix.MultiplyPoint3(positions[v]);
    Matrix3x3f normalMatrix(matrix);
    normalMatrix.InvertTranspose();
    const Matrix3x3f tangentMatrix(matrix);
    StrideIterator<Vector3f> normals = vertices.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    if (!normals.IsNull() && GetChannelType(kShaderChannelNormal).format == kVertexFormatFloat)
        for (int v = 0; v < count; ++v)
            normals[v] = NormalizeOrZero(normalMatrix.MultiplyVector3(normals[v]));
    StrideIterator<Vector4f> tangents = vertices.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    if (!tangents.IsNull() && GetChannelType(kShaderChannelTangent).format == kVertexFormatFloat
        && GetChannelType(kShaderChannelTangent).dimension == 4)
        for (int v = 0; v < count; ++v)
        {
            const Vector4f t = tangents[v];
            const Vector3f moved = NormalizeOrZero(tangentMatrix.MultiplyVector3(Vector3f(t.x, t.y, t.z)));
            tangents[v] = Vector4f(moved.x, moved.y, moved.z, t.w);
        }

    if (m_Geometry != source.m_Geometry)
    {
        m_Geometry->indexBuffer = source.m_Geometry->indexBuffer;
        m_Geometry->subMeshes = source.m_Geometry->subMeshes;
        m_Geometry->skinning.skin = source.m_Geometry->skinning.skin;
    }
    m_StateFlags
        = static_cast<uint8_t>((m_StateFlags & ~kColorsInDeviceOrder) | (source.m_StateFlags & kColorsInDeviceOrder));
    m_LocalAABB = source.m_LocalAABB;
    SetChannelsDirty(GetAvailableChannels(), true);
    ClearSkinCache();
}
