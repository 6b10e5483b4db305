// The NEON forms of the packed skinning kernels, for the TV's ARMv7 processor. The
// blended pose sums the 16 components weight by weight in slot order and the vertex is transformed
// by columns, x then y then z then translation, each product and sum one NEON operation: the order
// of SkinningMath.h, whose general path they match byte for byte (NEON's multiply and add round as
// IEEE 754 does; ARMv7's NEON flushes subnormal values to zero, so the bytes agree wherever none is
// met). Built with -ffp-contract=off; no estimate is used.
#include "Runtime/Core/Math/Simd/Form.h"
#include "Runtime/Meshes/Skinning/SkinningKernels.h"

#if VELTO_SIMD_NEON

#include <cstring>

namespace
{
struct NeonPose
{
    float32x4_t c[4];
};

inline void LoadPoseNEON(const Matrix4x4f& pose, NeonPose& out)
{
    for (int i = 0; i < 4; ++i)
        out.c[i] = vld1q_f32(pose.m_Data + 4 * i);
}

inline void BlendPoseNEON(const Matrix4x4f* poses, const int& boneIndex, NeonPose& out)
{
    LoadPoseNEON(poses[boneIndex], out);
}

inline void BlendPoseNEON(const Matrix4x4f* poses, const BoneInfluence2& influence, NeonPose& out)
{
    const float* a = poses[influence.boneIndex[0]].m_Data;
    const float* b = poses[influence.boneIndex[1]].m_Data;
    for (int i = 0; i < 4; ++i)
        out.c[i] = vaddq_f32(vmulq_n_f32(vld1q_f32(a + 4 * i), influence.weight[0]),
            vmulq_n_f32(vld1q_f32(b + 4 * i), influence.weight[1]));
}

inline void BlendPoseNEON(const Matrix4x4f* poses, const BoneInfluence& influence, NeonPose& out)
{
    const float* m[4];
    for (int s = 0; s < 4; ++s)
        m[s] = poses[influence.boneIndex[s]].m_Data;
    for (int i = 0; i < 4; ++i)
    {
        float32x4_t sum = vaddq_f32(vmulq_n_f32(vld1q_f32(m[0] + 4 * i), influence.weight[0]),
            vmulq_n_f32(vld1q_f32(m[1] + 4 * i), influence.weight[1]));
        sum = vaddq_f32(sum, vmulq_n_f32(vld1q_f32(m[2] + 4 * i), influence.weight[2]));
        out.c[i] = vaddq_f32(sum, vmulq_n_f32(vld1q_f32(m[3] + 4 * i), influence.weight[3]));
    }
}

// (c0 x + c1 y) + c2 z, the vector read as x and y in one d register and z alone.
inline float32x4_t TransformVectorNEON(const NeonPose& pose, const uint8_t* v)
{
    float xyz[3];
    memcpy(xyz, v, 12);
    const float32x2_t xy = vld1_f32(xyz);
    const float32x4_t sum = vaddq_f32(vmulq_lane_f32(pose.c[0], xy, 0), vmulq_lane_f32(pose.c[1], xy, 1));
    return vaddq_f32(sum, vmulq_n_f32(pose.c[2], xyz[2]));
}

// Twelve bytes, so that nothing past the field is written.
inline void Store3NEON(uint8_t* out, float32x4_t value)
{
    float lanes[4];
    vst1q_f32(lanes, value);
    memcpy(out, lanes, 12);
}

enum NeonSkinStride
{
    kNeonPositions = 12,
    kNeonPositionsNormals = 24,
    kNeonPositionsNormalsTangents = 40
};

// The next vertex's pose is blended before the current vertex is stored, so its loads overlap the
// stores; the input is prefetched 256 bytes ahead.
template<class Influence, int kStride>
void SkinPackedVerticesNEON(
    const Matrix4x4f* poses, const void* inVertices, const void* inEnd, const Influence* skin, void* out)
{
    const uint8_t* in = static_cast<const uint8_t*>(inVertices);
    const uint8_t* end = static_cast<const uint8_t*>(inEnd);
    uint8_t* destination = static_cast<uint8_t*>(out);
    if (in >= end)
        return;
    NeonPose pose;
    BlendPoseNEON(poses, *skin, pose);
    for (;;)
    {
        __builtin_prefetch(in + 256);
        const float32x4_t position = vaddq_f32(TransformVectorNEON(pose, in), pose.c[3]);
        float32x4_t normal = position, tangent = position;
        if (kStride >= kNeonPositionsNormals)
            normal = TransformVectorNEON(pose, in + 12);
        if (kStride >= kNeonPositionsNormalsTangents)
            tangent = TransformVectorNEON(pose, in + 24);
        const uint8_t* next = in + kStride;
        if (next < end)
            BlendPoseNEON(poses, skin[1], pose);
        Store3NEON(destination, position);
        if (kStride >= kNeonPositionsNormals)
            Store3NEON(destination + 12, normal);
        if (kStride >= kNeonPositionsNormalsTangents)
        {
            Store3NEON(destination + 24, tangent);
            memcpy(destination + 36, in + 36, 4);
        }
        if (next >= end)
            return;
        in = next;
        destination += kStride;
        ++skin;
    }
}
} // namespace

#define VELTO_DEFINE_SKIN_KERNEL(name, Influence, stride)                                                              \
    void name(const Matrix4x4f* poses, const void* inVertices, const void* inEnd, const Influence* skin, void* out)    \
    {                                                                                                                  \
        SkinPackedVerticesNEON<Influence, stride>(poses, inVertices, inEnd, skin, out);                                \
    }
VELTO_DEFINE_SKIN_KERNEL(SkinVertices_NoNormals_NEON, int, kNeonPositions)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices_NEON, int, kNeonPositionsNormals)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices_Tangents_NEON, int, kNeonPositionsNormalsTangents)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices2Bones_NoNormals_NEON, BoneInfluence2, kNeonPositions)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices2Bones_NEON, BoneInfluence2, kNeonPositionsNormals)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices2Bones_Tangents_NEON, BoneInfluence2, kNeonPositionsNormalsTangents)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices4Bones_NoNormals_NEON, BoneInfluence, kNeonPositions)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices4Bones_NEON, BoneInfluence, kNeonPositionsNormals)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices4Bones_Tangents_NEON, BoneInfluence, kNeonPositionsNormalsTangents)
#undef VELTO_DEFINE_SKIN_KERNEL

#endif
