#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"

// The blended pose of one vertex, as every skinning path computes it: the 16 matrix components
// summed weight by weight in slot order, each product rounded before it is added. Both paths
// then transform by columns, x then y then z then translation.
namespace SkinningMath
{
inline void BlendPose(const Matrix4x4f* poses, const int& boneIndex, Matrix4x4f& out)
{
    out = poses[boneIndex];
}

inline void BlendPose(const Matrix4x4f* poses, const BoneInfluence2& influence, Matrix4x4f& out)
{
    const float* a = poses[influence.boneIndex[0]].m_Data;
    const float* b = poses[influence.boneIndex[1]].m_Data;
    for (int k = 0; k < 16; ++k)
        out.m_Data[k] = a[k] * influence.weight[0] + b[k] * influence.weight[1];
}

inline void BlendPose(const Matrix4x4f* poses, const BoneInfluence& influence, Matrix4x4f& out)
{
    const float* a = poses[influence.boneIndex[0]].m_Data;
    const float* b = poses[influence.boneIndex[1]].m_Data;
    const float* c = poses[influence.boneIndex[2]].m_Data;
    const float* d = poses[influence.boneIndex[3]].m_Data;
    for (int k = 0; k < 16; ++k)
    {
        float sum = a[k] * influence.weight[0] + b[k] * influence.weight[1];
        sum = sum + c[k] * influence.weight[2];
        out.m_Data[k] = sum + d[k] * influence.weight[3];
    }
}

// Column-wise: ((c0 x + c1 y) + c2 z) (+ c3 for a point).
inline void TransformPoint(const Matrix4x4f& m, const float* in, float* out)
{
    for (int r = 0; r < 3; ++r)
    {
        const float sum = m.m_Data[r] * in[0] + m.m_Data[4 + r] * in[1];
        out[r] = (sum + m.m_Data[8 + r] * in[2]) + m.m_Data[12 + r];
    }
}

inline void TransformVector(const Matrix4x4f& m, const float* in, float* out)
{
    for (int r = 0; r < 3; ++r)
    {
        const float sum = m.m_Data[r] * in[0] + m.m_Data[4 + r] * in[1];
        out[r] = sum + m.m_Data[8 + r] * in[2];
    }
}
} // namespace SkinningMath
