// Bone index checks and the per-bone bounds of a skinned mesh.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

bool Mesh::VerifyBoneIndices(int boneCount)
{
    if (m_MaxBoneIndex == -1)
    {
        int largest = 0;
        for (const BoneInfluence& influence : m_Geometry->skinning.skin)
        {
            for (int slot = 0; slot < 4; ++slot)
            {
                if (influence.boneIndex[slot] < 0)
                {
                    m_MaxBoneIndex = -2;
                    return false;
                }
                largest = std::max(largest, influence.boneIndex[slot]);
            }
        }
        m_MaxBoneIndex = largest;
    }
    return m_MaxBoneIndex != -2 && m_MaxBoneIndex < boneCount;
}

const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const MeshSkinningData& skinning = m_Geometry->skinning;
    const uint32_t boneCount = skinning.bindPose.size();
    if (m_CachedBonesAABB.size() == boneCount)
        return m_CachedBonesAABB;
    if (!VerifyBoneIndices(static_cast<int>(boneCount)))
    {
        DebugStringToFile("Bone influences index is not within the number of bones.", 0, __FILE__, __LINE__,
            kLogModeScriptingError, GetInstanceID());
        m_CachedBonesAABB.clear();
        return m_CachedBonesAABB;
    }
    m_CachedBonesAABB.clear();
    m_CachedBonesAABB.resize_initialized(boneCount, MinMaxAABB());

    const VertexData& vertices = GetVertexData();
    StrideIterator<Vector3f> position = GetVertexBegin();
    // Bone weights and vertices come from a file apart: never step past either.
    const uint32_t vertexCount = position.IsNull() ? 0 : std::min(vertices.GetVertexCount(), skinning.skin.size());

    // With blend shapes each vertex spans the box of its base and every moved position.
    dynamic_array<MinMaxAABB> spans(kMemTempAlloc);
    const BlendShapeVertices& shapeVertices = m_Shapes.vertices;
    if (!shapeVertices.empty())
    {
        spans.resize_initialized(vertexCount, MinMaxAABB());
        for (uint32_t v = 0; v < vertexCount; ++v)
            spans[v].Encapsulate(position[static_cast<int>(v)]);
        for (const BlendShapeVertex& moved : shapeVertices)
            if (moved.index < vertexCount)
                spans[moved.index].Encapsulate(position[static_cast<int>(moved.index)] + moved.vertex);
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const BoneInfluence& influence = skinning.skin[v];
        for (int slot = 0; slot < 4; ++slot)
        {
            if (influence.weight[slot] <= 0.0f)
                continue;
            const uint32_t bone = static_cast<uint32_t>(influence.boneIndex[slot]);
            const Matrix4x4f& pose = skinning.bindPose[bone];
            if (spans.empty())
            {
                m_CachedBonesAABB[bone].Encapsulate(pose.MultiplyPoint3(position[static_cast<int>(v)]));
                continue;
            }
            m_CachedBonesAABB[bone].Encapsulate(pose.MultiplyPoint3(spans[v].m_Min));
            m_CachedBonesAABB[bone].Encapsulate(pose.MultiplyPoint3(spans[v].m_Max));
        }
    }
    return m_CachedBonesAABB;
}
