#include "Modules/Animation/Animator/AnimatorSkinMatrices.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Runtime/Meshes/Skinning/CalculateSkinMatricesTask.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Column-major 4x4 matrices in double precision: the reference the engine's float path is held to.
struct SkinReference
{
    double m[16];
    double& At(int row, int column) { return m[column * 4 + row]; }
    double At(int row, int column) const { return m[column * 4 + row]; }
};

SkinReference SkinReferenceFrom(const math::affineX& x)
{
    SkinReference r {};
    const math::_float4* columns[4] = { &x.c0, &x.c1, &x.c2, &x.t };
    for (int c = 0; c < 4; ++c)
    {
        r.At(0, c) = columns[c]->x;
        r.At(1, c) = columns[c]->y;
        r.At(2, c) = columns[c]->z;
        r.At(3, c) = c == 3 ? 1.0 : 0.0;
    }
    return r;
}

SkinReference SkinReferenceMul(const SkinReference& a, const SkinReference& b)
{
    SkinReference r {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.At(i, j) += a.At(i, k) * b.At(k, j);
    return r;
}

// Rotation about y by angle, scaled uniformly, then translated.
math::affineX SkinTransform(double angle, double scale, float tx, float ty, float tz)
{
    math::affineX x;
    const float c = float(std::cos(angle) * scale);
    const float s = float(std::sin(angle) * scale);
    x.c0 = math::_float4(c, 0.0f, -s, 0.0f);
    x.c1 = math::_float4(0.0f, float(scale), 0.0f, 0.0f);
    x.c2 = math::_float4(s, 0.0f, c, 0.0f);
    x.t = math::_float4(tx, ty, tz, 0.0f);
    return x;
}

// The inverse of a rotation about y by angle followed by translation t.
SkinReference SkinRigidInverse(double angle, float tx, float ty, float tz)
{
    SkinReference rotation = SkinReferenceFrom(SkinTransform(-angle, 1.0, 0.0f, 0.0f, 0.0f));
    SkinReference translation = SkinReferenceFrom(SkinTransform(0.0, 1.0, -tx, -ty, -tz));
    return SkinReferenceMul(rotation, translation);
}

::testing::AssertionResult SkinMatrixNear(const SkinReference& expected, const Matrix4x4f& actual, double tolerance)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(expected.m[i] - actual.m_Data[i]) > tolerance)
            return ::testing::AssertionFailure()
                << "element " << i << ": expected " << expected.m[i] << ", got " << actual.m_Data[i];
    return ::testing::AssertionSuccess();
}

const math::affineX* s_SkinPose = nullptr;
uint32_t s_SkinPoseCount = 0;
int s_SkinPoseReleases = 0;

const math::affineX* GetSkinTestPose(Velto::Component&, uint32_t& count, void*& toFree)
{
    count = s_SkinPoseCount;
    toFree = &s_SkinPoseReleases;
    return s_SkinPose;
}

void ReleaseSkinTestPose(void* toFree)
{
    if (toFree == &s_SkinPoseReleases)
        ++s_SkinPoseReleases;
}
} // namespace

TEST(AnimatorSkinMatricesTest, BonesAreRelativeToTheRootsRotationAndTranslationOnly)
{
    const double angle = 0.6;
    const math::affineX bones[] = { SkinTransform(0.0, 1.0, 0.0f, 0.0f, 0.0f),
        SkinTransform(1.1, 1.0, 1.0f, 2.0f, 3.0f), SkinTransform(-0.4, 1.5, -2.0f, 0.5f, 1.0f) };
    const uint16_t indices[] = { 2, 1 };
    const struct
    {
        const char* what;
        double rootScale;
        bool degenerate;
    } cases[] = { { "unscaled root", 1.0, false }, { "root scaled by 3", 3.0, false },
        { "root scaled by 0.001: determinant 1e-9", 0.001, true }, { "flat root", 0.0, true } };
    for (const auto& c : cases)
    {
        math::affineX pose[4] = { bones[0], bones[1], bones[2], SkinTransform(angle, c.rootScale, 4.0f, -1.0f, 2.0f) };
        CalculateSkinMatricesTask task;
        task.m_BoneIndices = indices;
        task.m_RootBoneIndex = 3;
        task.m_BoneCount = 2;
        Matrix4x4f out[2];
        CalculateAnimatorSkinMatrices(pose, 4, task, nullptr, out);
        // A degenerate root keeps only its translation to take off.
        const SkinReference inverse = SkinRigidInverse(c.degenerate ? 0.0 : angle, 4.0f, -1.0f, 2.0f);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(SkinMatrixNear(SkinReferenceMul(inverse, SkinReferenceFrom(pose[indices[i]])), out[i], 1e-4))
                << c.what << " bone " << i;
    }
}

TEST(AnimatorSkinMatricesTest, BindPosesFollowTheBoneAndTheGlobalPoseComesOutAsItIs)
{
    const math::affineX pose[2]
        = { SkinTransform(0.3, 1.0, 1.0f, 0.0f, 0.0f), SkinTransform(0.9, 2.0, 0.0f, 1.0f, 0.5f) };
    const uint16_t indices[] = { 1, 9 }; // the second names no node
    Matrix4x4f bind[2];
    const SkinReference bindReference = SkinReferenceFrom(SkinTransform(-0.2, 0.5, 0.0f, -1.0f, 0.0f));
    for (int i = 0; i < 16; ++i)
        bind[0].m_Data[i] = bind[1].m_Data[i] = float(bindReference.m[i]);
    CalculateSkinMatricesTask task;
    task.m_BoneIndices = indices;
    task.m_RootBoneIndex = 0;
    task.m_BoneCount = 2;
    Matrix4x4f out[2];
    CalculateAnimatorSkinMatrices(pose, 2, task, bind, out);
    const SkinReference expected = SkinReferenceMul(
        SkinReferenceMul(SkinRigidInverse(0.3, 1.0f, 0.0f, 0.0f), SkinReferenceFrom(pose[1])), bindReference);
    EXPECT_TRUE(SkinMatrixNear(expected, out[0], 1e-4));
    EXPECT_TRUE(SkinMatrixNear(SkinReferenceFrom(math::affineX()), out[1], 0.0));

    task.m_OutputGlobalPose = true;
    CalculateAnimatorSkinMatrices(pose, 2, task, bind, out);
    EXPECT_TRUE(SkinMatrixNear(SkinReferenceFrom(pose[1]), out[0], 0.0));
}

TEST(AnimatorSkinMatricesTest, TheTaskIsFilledFromTheAnimatorsPoseThenReleasedAndFreed)
{
    const math::affineX pose[2]
        = { SkinTransform(0.0, 1.0, 0.0f, 0.0f, 0.0f), SkinTransform(0.5, 1.0, 0.0f, 2.0f, 0.0f) };
    s_SkinPose = pose;
    s_SkinPoseCount = 2;
    s_SkinPoseReleases = 0;
    SetAnimatorGlobalPoseSource(&GetSkinTestPose, &ReleaseSkinTestPose);

    MeshGeometryData* geometry = VELTO_NEW(MeshGeometryData, kMemVertexData)();
    geometry->skinning.bindPose.resize_initialized(1, Matrix4x4f::identity);
    geometry->AddRef(); // the test's own reference, beside the task's
    const uint16_t indices[] = { 1 };
    Matrix4x4f out[1];
    CalculateSkinMatricesTask* task = VELTO_NEW(CalculateSkinMatricesTask, kMemTempJobAlloc)();
    task->m_Animator = reinterpret_cast<Velto::Component*>(&s_SkinPoseCount); // only handed back to the source
    task->m_BoneIndices = indices;
    task->m_BoneCount = 1;
    task->m_SharedMeshData = geometry;
    task->m_OutMatrices = out;
    DoCalculateAnimatorSkinMatrices(task);
    SetAnimatorGlobalPoseSource(nullptr, nullptr);

    EXPECT_TRUE(SkinMatrixNear(SkinReferenceFrom(pose[1]), out[0], 1e-5));
    EXPECT_EQ(1, s_SkinPoseReleases);
    EXPECT_EQ(1, geometry->GetRefCount());
    geometry->Release();
}
