// The SSE2 forms of the packed skinning kernels, for x86-64.
#include "Runtime/Core/Math/Simd/Form.h"
#include "Runtime/Meshes/Skinning/SkinningKernels.h"

#if VELTO_SIMD_SSE2

#include <cstring>

namespace
{
// The blended pose as four column vectors; the products are rounded before each sum, in slot
// order, as the general path does component by component.
struct SkinPoseColumns
{
    __m128 c[4];
};

inline void LoadPose(const Matrix4x4f& pose, SkinPoseColumns& out)
{
    for (int i = 0; i < 4; ++i)
        out.c[i] = _mm_load_ps(pose.m_Data + 4 * i);
}

inline void BlendPoseSSE2(const Matrix4x4f* poses, const int& boneIndex, SkinPoseColumns& out)
{
    LoadPose(poses[boneIndex], out);
}

inline void BlendPoseSSE2(const Matrix4x4f* poses, const BoneInfluence2& influence, SkinPoseColumns& out)
{
    const float* a = poses[influence.boneIndex[0]].m_Data;
    const float* b = poses[influence.boneIndex[1]].m_Data;
    const __m128 w0 = _mm_set1_ps(influence.weight[0]);
    const __m128 w1 = _mm_set1_ps(influence.weight[1]);
    for (int i = 0; i < 4; ++i)
        out.c[i] = _mm_add_ps(_mm_mul_ps(_mm_load_ps(a + 4 * i), w0), _mm_mul_ps(_mm_load_ps(b + 4 * i), w1));
}

inline void BlendPoseSSE2(const Matrix4x4f* poses, const BoneInfluence& influence, SkinPoseColumns& out)
{
    const float* m[4];
    __m128 w[4];
    for (int s = 0; s < 4; ++s)
    {
        m[s] = poses[influence.boneIndex[s]].m_Data;
        w[s] = _mm_set1_ps(influence.weight[s]);
    }
    for (int i = 0; i < 4; ++i)
    {
        __m128 sum
            = _mm_add_ps(_mm_mul_ps(_mm_load_ps(m[0] + 4 * i), w[0]), _mm_mul_ps(_mm_load_ps(m[1] + 4 * i), w[1]));
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_load_ps(m[2] + 4 * i), w[2]));
        out.c[i] = _mm_add_ps(sum, _mm_mul_ps(_mm_load_ps(m[3] + 4 * i), w[3]));
    }
}

inline __m128 TransformVectorSSE2(const SkinPoseColumns& pose, const float* v)
{
    const __m128 sum = _mm_add_ps(_mm_mul_ps(pose.c[0], _mm_set1_ps(v[0])), _mm_mul_ps(pose.c[1], _mm_set1_ps(v[1])));
    return _mm_add_ps(sum, _mm_mul_ps(pose.c[2], _mm_set1_ps(v[2])));
}

// Twelve bytes, so that nothing past the vertex is written.
inline void Store3(uint8_t* out, __m128 value)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(out), value);
    _mm_store_ss(reinterpret_cast<float*>(out + 8), _mm_movehl_ps(value, value));
}

enum SkinChannels
{
    kSkinPositions = 12,
    kSkinPositionsNormals = 24,
    kSkinPositionsNormalsTangents = 40
};

template<class Influence, int kStride>
void SkinPackedVertices(
    const Matrix4x4f* poses, const void* inVertices, const void* inEnd, const Influence* skin, void* out)
{
    const uint8_t* in = static_cast<const uint8_t*>(inVertices);
    const uint8_t* end = static_cast<const uint8_t*>(inEnd);
    uint8_t* destination = static_cast<uint8_t*>(out);
    for (; in < end; in += kStride, destination += kStride, ++skin)
    {
        _mm_prefetch(reinterpret_cast<const char*>(in) + 256, _MM_HINT_T0);
        SkinPoseColumns pose;
        BlendPoseSSE2(poses, *skin, pose);
        const float* position = reinterpret_cast<const float*>(in);
        Store3(destination, _mm_add_ps(TransformVectorSSE2(pose, position), pose.c[3]));
        if (kStride >= kSkinPositionsNormals)
            Store3(destination + 12, TransformVectorSSE2(pose, position + 3));
        if (kStride >= kSkinPositionsNormalsTangents)
        {
            Store3(destination + 24, TransformVectorSSE2(pose, position + 6));
            memcpy(destination + 36, in + 36, 4);
        }
    }
}
} // namespace

#define VELTO_DEFINE_SKIN_KERNEL(name, Influence, stride)                                                              \
    void name(const Matrix4x4f* poses, const void* inVertices, const void* inEnd, const Influence* skin, void* out)    \
    {                                                                                                                  \
        SkinPackedVertices<Influence, stride>(poses, inVertices, inEnd, skin, out);                                    \
    }
VELTO_DEFINE_SKIN_KERNEL(SkinVertices_NoNormals_SSE2, int, kSkinPositions)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices_SSE2, int, kSkinPositionsNormals)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices_Tangents_SSE2, int, kSkinPositionsNormalsTangents)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices2Bones_NoNormals_SSE2, BoneInfluence2, kSkinPositions)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices2Bones_SSE2, BoneInfluence2, kSkinPositionsNormals)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices2Bones_Tangents_SSE2, BoneInfluence2, kSkinPositionsNormalsTangents)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices4Bones_NoNormals_SSE2, BoneInfluence, kSkinPositions)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices4Bones_SSE2, BoneInfluence, kSkinPositionsNormals)
VELTO_DEFINE_SKIN_KERNEL(SkinVertices4Bones_Tangents_SSE2, BoneInfluence, kSkinPositionsNormalsTangents)
#undef VELTO_DEFINE_SKIN_KERNEL

#endif
