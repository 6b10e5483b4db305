#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Skinning/SkinMeshInfo.h"
#include "Runtime/Meshes/Skinning/SkinningMath.h"

#include <cstring>

namespace
{
// The last vertex is skinned through two buffers of this size, so that the 16-byte field accesses
// stay inside memory the path owns.
const int kGenericSkinScratchBytes = 48;

struct GenericSkinLayout
{
    int normalOffset;
    int tangentOffset;
    bool normals;
    bool tangents;
};

// Writes a field as a whole 16-byte vector: lanes 0-2 as given, lane 3 carried over from the
// input, as a vector store would; the next field's store then overwrites what spilled.
void StoreField(uint8_t* out, const float* xyz, const uint8_t* in)
{
    float lanes[4] = { xyz[0], xyz[1], xyz[2], 0.0f };
    memcpy(&lanes[3], in + 12, 4);
    memcpy(out, lanes, 16);
}

template<class Influence>
void SkinOneVertexGeneric(const Matrix4x4f* poses, const Influence& influence, const GenericSkinLayout& layout,
    const uint8_t* in, uint8_t* out)
{
    Matrix4x4f pose;
    SkinningMath::BlendPose(poses, influence, pose);

    float position[3], result[3];
    memcpy(position, in, 12);
    SkinningMath::TransformPoint(pose, position, result);
    StoreField(out, result, in);
    if (layout.normals)
    {
        float normal[3];
        memcpy(normal, in + layout.normalOffset, 12);
        SkinningMath::TransformVector(pose, normal, result);
        StoreField(out + layout.normalOffset, result, in + layout.normalOffset);
    }
    if (layout.tangents)
    {
        float tangent[3];
        memcpy(tangent, in + layout.tangentOffset, 12);
        SkinningMath::TransformVector(pose, tangent, result);
        // A tangent's fourth lane is its handedness, copied as it is.
        StoreField(out + layout.tangentOffset, result, in + layout.tangentOffset);
    }
}

template<class Influence>
void SkinVerticesGeneric(const SkinMeshInfo& info, const GenericSkinLayout& layout)
{
    const Influence* skin = static_cast<const Influence*>(info.compactSkin);
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* out = static_cast<uint8_t*>(info.outVertices);
    const int last = info.vertexCount - 1;
    for (int v = 0; v < last; ++v)
        SkinOneVertexGeneric(
            info.cachedPose, skin[v], layout, in + size_t(v) * info.inStride, out + size_t(v) * info.outStride);

    alignas(16) uint8_t source[kGenericSkinScratchBytes] = {};
    alignas(16) uint8_t destination[kGenericSkinScratchBytes] = {};
    memcpy(source, in + size_t(last) * info.inStride, size_t(info.inStride));
    // Bytes of the last vertex that no field covers keep what the output held.
    memcpy(destination, out + size_t(last) * info.outStride, size_t(info.outStride));
    SkinOneVertexGeneric(info.cachedPose, skin[last], layout, source, destination);
    memcpy(out + size_t(last) * info.outStride, destination, size_t(info.outStride));
}

// A field of size bytes inside both vertices, whose 16-byte access stays inside the scratch buffers.
bool FieldFits(const SkinMeshInfo& info, int offset, int size)
{
    const int stride = info.inStride < info.outStride ? info.inStride : info.outStride;
    return offset >= 0 && offset + size <= stride && offset + 16 <= kGenericSkinScratchBytes;
}
} // namespace

bool SkinMeshMathLib(SkinMeshInfo& info)
{
    if (info.vertexCount <= 0 || info.compactSkin == nullptr || info.cachedPose == nullptr)
        return true;
    const GenericSkinLayout layout = { info.normalOffset, info.tangentOffset, info.skinNormals, info.skinTangents };
    const bool fits = info.inStride <= kGenericSkinScratchBytes && info.outStride <= kGenericSkinScratchBytes
        && FieldFits(info, 0, 12) && (!layout.normals || FieldFits(info, layout.normalOffset, 12))
        && (!layout.tangents || FieldFits(info, layout.tangentOffset, 16));
    if (!fits)
    {
        ErrorStringMsg("Cannot skin a mesh with vertex strides of %d and %d bytes: at most %d bytes a vertex.",
            info.inStride, info.outStride, kGenericSkinScratchBytes);
        return false;
    }
    switch (info.bonesPerVertex)
    {
    case 1:
        SkinVerticesGeneric<int>(info, layout);
        break;
    case 2:
        SkinVerticesGeneric<BoneInfluence2>(info, layout);
        break;
    case 4:
        SkinVerticesGeneric<BoneInfluence>(info, layout);
        break;
    default:
        break;
    }
    return true;
}
