#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"

#include <algorithm>

const void* MeshSkinningData::GetSkinInfluence(int bonesPerVertex)
{
    if (skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return skin.data();
    case 2:
        if (twoBoneCache.empty())
        {
            twoBoneCache.resize_uninitialized(skin.size());
            for (size_t v = 0; v < skin.size(); ++v)
            {
                const BoneInfluence& source = skin[v];
                BoneInfluence2& compact = twoBoneCache[v];
                const float sum = source.weight[0] + source.weight[1];
                // Two zero weights would divide by zero: such a vertex follows its first bone.
                compact.weight[0] = sum != 0.0f ? source.weight[0] / sum : 1.0f;
                compact.weight[1] = sum != 0.0f ? source.weight[1] / sum : 0.0f;
                compact.boneIndex[0] = source.boneIndex[0];
                compact.boneIndex[1] = source.boneIndex[1];
            }
        }
        return twoBoneCache.data();
    case 1:
        if (oneBoneCache.empty())
        {
            oneBoneCache.resize_uninitialized(skin.size());
            for (size_t v = 0; v < skin.size(); ++v)
                oneBoneCache[v] = skin[v].boneIndex[0];
        }
        return oneBoneCache.data();
    default:
        return nullptr;
    }
}

namespace
{
int GpuSkinSourceSlot(int bonesPerVertex)
{
    return bonesPerVertex == 4 ? 0 : bonesPerVertex == 2 ? 1 : 2;
}

unsigned GpuSkinRecordSize(int bonesPerVertex)
{
    return bonesPerVertex == 4 ? sizeof(BoneInfluence) : bonesPerVertex == 2 ? sizeof(BoneInfluence2) : sizeof(int);
}
} // namespace

GfxBuffer* Mesh::QueryGpuSkinSourceBuffer(int bonesPerVertex)
{
    const void* influence = GetSkinInfluence(bonesPerVertex);
    if (influence == nullptr || m_RenderingData == nullptr || m_RenderingData->GetVertexBuffer(0) == nullptr)
        return nullptr;
    GfxBuffer*& buffer = m_GpuSkinSourceBuffers[GpuSkinSourceSlot(bonesPerVertex)];
    if (buffer != nullptr)
        return buffer;
    GfxDevice& device = GetGfxDevice();
    buffer = device.CreateVertexBuffer();
    // A skin shorter than the vertices (never from the editing calls) is not read past its end.
    const unsigned records = std::min<unsigned>(GetVertexCount(), static_cast<unsigned>(GetBoneWeights().size()));
    if (buffer != nullptr)
        device.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault,
            records * GpuSkinRecordSize(bonesPerVertex), influence, 0);
    return buffer;
}

void Mesh::InvalidateGpuSkinSourceBuffers()
{
    for (GfxBuffer*& buffer : m_GpuSkinSourceBuffers)
    {
        if (buffer != nullptr)
            GetGfxDevice().DeleteBuffer(buffer);
        buffer = nullptr;
    }
}
