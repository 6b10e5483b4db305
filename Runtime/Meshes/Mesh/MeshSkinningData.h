#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Serialization/SerializeTraits.h"

// Up to four bones moving one vertex.
struct BoneInfluence
{
    float weight[4] = {};
    int boneIndex[4] = {};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(weight[0], "weight[0]");
        transfer.Transfer(weight[1], "weight[1]");
        transfer.Transfer(weight[2], "weight[2]");
        transfer.Transfer(weight[3], "weight[3]");
        transfer.Transfer(boneIndex[0], "boneIndex[0]");
        transfer.Transfer(boneIndex[1], "boneIndex[1]");
        transfer.Transfer(boneIndex[2], "boneIndex[2]");
        transfer.Transfer(boneIndex[3], "boneIndex[3]");
    }
};

// Two bones moving one vertex: the skinning cache's compact form.
struct BoneInfluence2
{
    float weight[2];
    int boneIndex[2];
};

// The skin of a mesh: bind poses and one bone influence per vertex (the stored form), with the
// compact forms derived for CPU skinning, built on first request and dropped on every change.
struct MeshSkinningData
{
    dynamic_array<Matrix4x4f, 16> bindPose { kMemGeometry };
    dynamic_array<BoneInfluence> skin { kMemVertexData };
    dynamic_array<BoneInfluence2> twoBoneCache { kMemVertexData };
    dynamic_array<int> oneBoneCache { kMemVertexData };

    void ClearCaches()
    {
        twoBoneCache.clear();
        oneBoneCache.clear();
    }

    // The skin as 1 bone index, 2 (BoneInfluence2, first two weights normalised) or 4 bone
    // influences a vertex; null without a skin or for another count. The compact forms are built
    // on the first request.
    const void* GetSkinInfluence(int bonesPerVertex);
};
