// The built form's packed skinning kernels (SSE2 on x86-64, NEON on the TV's ARMv7: Form.h), each
// against the reference per-vertex math of the general path (SkinningMath.h) on the same random
// meshes: 1, 2 and 4 bones; positions alone, with normals, and with normals and tangents (the
// packed strides 12, 24 and 40); several vertex counts.
//
// Tolerance: none, the bytes must be equal. Each kernel performs the reference's operations (one
// IEEE 754 single-precision multiply or add each, correctly rounded on both processors) in the
// reference's order, and nothing may fuse them (-ffp-contract=off). The one way NEON differs from
// IEEE 754, flushing subnormal values to zero, is kept out of reach by the value ranges: weights in
// [0, 1] (or exactly 0), poses of scale 0.5 to 2, coordinates within +-4, so every non-zero product
// and sum is above 1e-12, far from the smallest normal float (1.2e-38).
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Meshes/Skinning/SkinningKernels.h"
#include "Runtime/Meshes/Skinning/SkinningMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
const int kKernelTestBones = 6;

Matrix4x4f KernelTestPose(Rand& random)
{
    Matrix4x4f pose;
    pose.SetTRS(Vector3f(RangedRandom(random, -3.0f, 3.0f), RangedRandom(random, -3.0f, 3.0f),
                    RangedRandom(random, -3.0f, 3.0f)),
        EulerToQuaternion(Vector3f(
            RangedRandom(random, -3.0f, 3.0f), RangedRandom(random, -3.0f, 3.0f), RangedRandom(random, -3.0f, 3.0f))),
        Vector3f(RangedRandom(random, 0.5f, 2.0f), RangedRandom(random, 0.5f, 2.0f), RangedRandom(random, 0.5f, 2.0f)));
    return pose;
}

// A weight in [0, 1], now and then exactly 0 or 1.
float KernelTestWeight(Rand& random)
{
    const int kind = RangedRandom(random, 0, 8);
    return kind == 0 ? 0.0f : kind == 1 ? 1.0f : RangedRandom(random, 0.0f, 1.0f);
}

void KernelTestInfluence(Rand& random, int& out)
{
    out = RangedRandom(random, 0, kKernelTestBones);
}

void KernelTestInfluence(Rand& random, BoneInfluence2& out)
{
    out.weight[0] = KernelTestWeight(random);
    out.weight[1] = 1.0f - out.weight[0];
    for (int& bone : out.boneIndex)
        bone = RangedRandom(random, 0, kKernelTestBones);
}

void KernelTestInfluence(Rand& random, BoneInfluence& out)
{
    for (int s = 0; s < 4; ++s)
    {
        out.weight[s] = KernelTestWeight(random);
        out.boneIndex[s] = RangedRandom(random, 0, kKernelTestBones);
    }
}

// The general path's math for one packed vertex: position, then normal and tangent by the pose's
// upper 3x3, the tangent's w copied.
template<class Influence>
void ReferenceSkinVertex(const Matrix4x4f* poses, const Influence& influence, int stride, const float* in, float* out)
{
    Matrix4x4f pose;
    SkinningMath::BlendPose(poses, influence, pose);
    SkinningMath::TransformPoint(pose, in, out);
    if (stride >= 24)
        SkinningMath::TransformVector(pose, in + 3, out + 3);
    if (stride >= 40)
    {
        SkinningMath::TransformVector(pose, in + 6, out + 6);
        out[9] = in[9];
    }
}

template<class Influence>
void CheckKernelsOfOneBoneCount(
    void (*const kernels[3])(const Matrix4x4f*, const void*, const void*, const Influence*, void*), int bones,
    unsigned seed)
{
    const int strides[3] = { 12, 24, 40 };
    const int counts[4] = { 1, 2, 7, 129 };
    Rand random(seed);
    for (int channels = 0; channels < 3; ++channels)
        for (int count : counts)
        {
            const int stride = strides[channels];
            SCOPED_TRACE(testing::Message() << bones << " bones, stride " << stride << ", " << count << " vertices");
            alignas(16) Matrix4x4f poses[kKernelTestBones];
            for (Matrix4x4f& pose : poses)
                pose = KernelTestPose(random);
            const size_t floats = size_t(count) * stride / 4;
            std::vector<float> in(floats);
            for (float& value : in)
                value = RangedRandom(random, -4.0f, 4.0f);
            std::vector<Influence> skin(static_cast<size_t>(count));
            for (Influence& influence : skin)
                KernelTestInfluence(random, influence);

            std::vector<float> expected(floats);
            for (int v = 0; v < count; ++v)
                ReferenceSkinVertex(poses, skin[size_t(v)], stride, in.data() + size_t(v) * stride / 4,
                    expected.data() + size_t(v) * stride / 4);
            // Guard bytes after the output: a kernel writes exactly count * stride bytes.
            const size_t guard = 64;
            std::vector<uint8_t> out(floats * 4 + guard, 0xCD);
            kernels[channels](poses, in.data(), in.data() + floats, skin.data(), out.data());

            for (size_t i = 0; i < floats; ++i)
            {
                uint32_t got, want;
                memcpy(&got, out.data() + 4 * i, 4);
                memcpy(&want, &expected[i], 4);
                ASSERT_EQ(want, got) << "float " << i << " of vertex " << i * 4 / size_t(stride) << ": " << expected[i]
                                     << " expected";
            }
            for (size_t i = floats * 4; i < out.size(); ++i)
                ASSERT_EQ(0xCD, out[i]) << "byte " << i << " past the last vertex was written";
        }
}
} // namespace

TEST(SkinningKernelTest, EachKernelWritesTheGeneralPathsBytes)
{
    const SkinKernelTable* kernels = BuiltSkinKernels();
    if (kernels == nullptr)
        GTEST_SKIP() << "the plain form has no packed kernels: every record takes the general path";
    CheckKernelsOfOneBoneCount<int>(kernels->oneBone, 1, 101);
    CheckKernelsOfOneBoneCount<BoneInfluence2>(kernels->twoBones, 2, 202);
    CheckKernelsOfOneBoneCount<BoneInfluence>(kernels->fourBones, 4, 404);
}

TEST(SkinningKernelTest, AnEmptyRangeWritesNothing)
{
    const SkinKernelTable* kernels = BuiltSkinKernels();
    if (kernels == nullptr)
        GTEST_SKIP() << "the plain form has no packed kernels";
    alignas(16) Matrix4x4f poses[1];
    poses[0].SetIdentity();
    const float in[10] = {};
    uint8_t out[40];
    memset(out, 0xCD, sizeof(out));
    const BoneInfluence influence;
    for (int channels = 0; channels < 3; ++channels)
        kernels->fourBones[channels](poses, in, in, &influence, out);
    for (uint8_t byte : out)
        EXPECT_EQ(0xCD, byte);
}
