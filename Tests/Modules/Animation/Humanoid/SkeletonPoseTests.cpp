#include "Modules/Animation/Humanoid/SkeletonPose.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

using namespace kelvora::skeleton;
using math::_float4;
using math::trsX;

class SkeletonPoseTest : public HumanoidRecordTest
{
protected:
    // A branching skeleton: 0 root, 1-2-3 one chain, 4-5 another from the root, 6 below 2.
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        m_Skeleton = MakeSkeleton({ -1, 0, 1, 2, 0, 4, 2 }, {});
        m_Local = CreateSkeletonPose<trsX>(m_Skeleton, m_Allocator);
        m_Global = CreateSkeletonPose<trsX>(m_Skeleton, m_Allocator);
        for (uint32_t i = 0; i < m_Skeleton->m_Count; ++i)
        {
            const float f = float(i);
            m_Local->m_X[i] = trsX(_float4(0.1f * f, 1.0f - 0.2f * f, 0.3f, 0.0f),
                HumanoidToFloat4(HumanoidRefAxisAngle(0.6, 0.0, 0.8, 0.4 + 0.3 * f)),
                _float4(1.0f + 0.1f * f, 1.0f, 0.9f, 1.0f));
        }
    }
    void TearDown() override
    {
        DestroySkeletonPose(m_Local, m_Allocator);
        DestroySkeletonPose(m_Global, m_Allocator);
        DestroySkeleton(m_Skeleton, m_Allocator);
        HumanoidRecordTest::TearDown();
    }

    Skeleton* m_Skeleton = nullptr;
    SkeletonPose* m_Local = nullptr;
    SkeletonPose* m_Global = nullptr;
};

TEST_F(SkeletonPoseTest, GlobalComposesDownTheParentsAndLocalGivesItBack)
{
    SkeletonPoseComputeGlobal(m_Skeleton, m_Local, m_Global);
    // Node 3 by hand: root ⊗ 1 ⊗ 2 ⊗ 3.
    const trsX expected3 = math::xformMul(
        math::xformMul(math::xformMul(m_Local->m_X[0], m_Local->m_X[1]), m_Local->m_X[2]), m_Local->m_X[3]);
    EXPECT_TRUE(HumanoidTrsNear(expected3, m_Global->m_X[3], 1e-6));

    SkeletonPose* local = CreateSkeletonPose<trsX>(m_Skeleton, m_Allocator);
    SkeletonPoseComputeLocal(m_Skeleton, m_Global, local);
    SkeletonPose* again = CreateSkeletonPose<trsX>(m_Skeleton, m_Allocator);
    SkeletonPoseComputeGlobal(m_Skeleton, local, again);
    for (uint32_t i = 0; i < m_Skeleton->m_Count; ++i)
    {
        EXPECT_TRUE(HumanoidTrsNear(m_Local->m_X[i], local->m_X[i], 1e-5)) << i;
        EXPECT_TRUE(HumanoidTrsNear(m_Global->m_X[i], again->m_X[i], 1e-5)) << i;
        EXPECT_NEAR(1.0f, float(math::length(local->m_X[i].q)), 1e-6f) << i;
    }

    // In place: the local pose turned global equals the separate result exactly.
    SkeletonPoseComputeGlobal(m_Skeleton, local, local);
    for (uint32_t i = 0; i < m_Skeleton->m_Count; ++i)
        EXPECT_TRUE(HumanoidTrsNear(again->m_X[i], local->m_X[i], 0.0)) << i;
    DestroySkeletonPose(local, m_Allocator);
    DestroySkeletonPose(again, m_Allocator);
}

TEST_F(SkeletonPoseTest, ChainFormsRecomputeOnlyTheirPath)
{
    SkeletonPose* full = CreateSkeletonPose<trsX>(m_Skeleton, m_Allocator);
    SkeletonPoseComputeGlobal(m_Skeleton, m_Local, full);
    const trsX untouched(_float4(9, 9, 9, 0), math::quatIdentity(), _float4(9, 9, 9, 1));
    for (uint32_t i = 0; i < m_Skeleton->m_Count; ++i)
        m_Global->m_X[i] = untouched;
    SkeletonPoseComputeGlobal(m_Skeleton, m_Local, m_Global, 3, 0);
    for (uint32_t i = 0; i < m_Skeleton->m_Count; ++i)
        EXPECT_TRUE(HumanoidTrsNear(i <= 3 ? full->m_X[i] : untouched, m_Global->m_X[i], 0.0)) << i;

    // A stop below the root composes with what its parent already holds in the output.
    m_Global->m_X[1] = untouched;
    SkeletonPoseComputeGlobal(m_Skeleton, m_Local, m_Global, 3, 2);
    EXPECT_TRUE(HumanoidTrsNear(untouched, m_Global->m_X[1], 0.0));
    EXPECT_TRUE(HumanoidTrsNear(math::xformMul(untouched, m_Local->m_X[2]), m_Global->m_X[2], 1e-6));

    // The local chain, in place on a copy of the global pose, converts node 6 and its ancestors only.
    SkeletonPose* inPlace = CreateSkeletonPose<trsX>(m_Skeleton, m_Allocator);
    SkeletonPoseCopy(full, inPlace);
    SkeletonPoseComputeLocal(m_Skeleton, inPlace, inPlace, 6, 0);
    for (uint32_t i = 0; i < m_Skeleton->m_Count; ++i)
    {
        const bool onPath = i == 0 || i == 1 || i == 2 || i == 6;
        EXPECT_TRUE(HumanoidTrsNear(onPath ? m_Local->m_X[i] : full->m_X[i], inPlace->m_X[i], 1e-5)) << i;
    }
    DestroySkeletonPose(full, m_Allocator);
    DestroySkeletonPose(inPlace, m_Allocator);
}

TEST_F(SkeletonPoseTest, RotationFormsWriteOnlyRotations)
{
    SkeletonPose* full = CreateSkeletonPose<trsX>(m_Skeleton, m_Allocator);
    SkeletonPoseComputeGlobal(m_Skeleton, m_Local, full);
    SkeletonPoseComputeGlobalQ(m_Skeleton, m_Local, m_Global);
    for (uint32_t i = 0; i < m_Skeleton->m_Count; ++i)
    {
        EXPECT_TRUE(HumanoidRotationNear(full->m_X[i].q, m_Global->m_X[i].q, 1e-6)) << i;
        EXPECT_TRUE(HumanoidFloat4Near(_float4(0, 0, 0, 0), m_Global->m_X[i].t, 0.0)) << i;
    }
    // Whole-pose local rotations in place.
    SkeletonPoseComputeLocalQ(m_Skeleton, m_Global, m_Global);
    for (uint32_t i = 0; i < m_Skeleton->m_Count; ++i)
        EXPECT_TRUE(HumanoidRotationNear(m_Local->m_X[i].q, m_Global->m_X[i].q, 1e-5)) << i;
    // Chain forms.
    SkeletonPoseComputeGlobalQ(m_Skeleton, m_Local, m_Global, 5, 0);
    EXPECT_TRUE(HumanoidRotationNear(full->m_X[5].q, m_Global->m_X[5].q, 1e-6));
    SkeletonPoseComputeLocalQ(m_Skeleton, full, full, 5, 5);
    EXPECT_TRUE(HumanoidRotationNear(m_Local->m_X[5].q, full->m_X[5].q, 1e-5));
    DestroySkeletonPose(full, m_Allocator);
}

TEST_F(SkeletonPoseTest, AffinePosesMatchTheConvertedTransforms)
{
    // Matrices shear under non-uniform scales where the transforms do not: uniform scales here.
    for (uint32_t i = 0; i < m_Skeleton->m_Count; ++i)
        m_Local->m_X[i].s = math::float4One() * math::_float1(1.0f + 0.1f * float(i));
    SkeletonPoseComputeGlobal(m_Skeleton, m_Local, m_Global);
    SkeletonPoseAffine* affine = CreateSkeletonPose<math::affineX>(m_Skeleton, m_Allocator);
    SkeletonPoseCopy(m_Local, affine);
    SkeletonPoseComputeGlobal(m_Skeleton, affine, affine);
    SkeletonPoseAffine* local = CreateSkeletonPose<math::affineX>(m_Skeleton, m_Allocator);
    SkeletonPoseComputeLocal(m_Skeleton, affine, local);
    for (uint32_t i = 0; i < m_Skeleton->m_Count; ++i)
    {
        math::affineX expected;
        math::convert(m_Global->m_X[i], expected);
        EXPECT_TRUE(HumanoidFloat4Near(expected.c0, affine->m_X[i].c0, 1e-5)) << i;
        EXPECT_TRUE(HumanoidFloat4Near(expected.c2, affine->m_X[i].c2, 1e-5)) << i;
        EXPECT_TRUE(HumanoidFloat4Near(expected.t, affine->m_X[i].t, 1e-5)) << i;
        math::convert(m_Local->m_X[i], expected);
        EXPECT_TRUE(HumanoidFloat4Near(expected.c1, local->m_X[i].c1, 1e-5)) << i;
        EXPECT_TRUE(HumanoidFloat4Near(expected.t, local->m_X[i].t, 1e-5)) << i;
    }
    DestroySkeletonPose(affine, m_Allocator);
    DestroySkeletonPose(local, m_Allocator);
}

TEST_F(SkeletonPoseTest, CopiesTakeThePrefixTheIndexOrTheMatchingIds)
{
    Skeleton* small = MakeSkeleton({ -1, 0, 1 }, { 1002, 1005, 77 });
    SkeletonPose* pose = CreateSkeletonPose<trsX>(small, m_Allocator);
    SkeletonPoseCopy(m_Local, pose); // 7 nodes into 3
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(HumanoidTrsNear(m_Local->m_X[i], pose->m_X[i], 0.0)) << i;

    const int32_t index[3] = { 6, -1, 4 };
    SkeletonPoseCopy(pose, m_Global, 3, index);
    EXPECT_TRUE(HumanoidTrsNear(m_Local->m_X[0], m_Global->m_X[6], 0.0));
    EXPECT_TRUE(HumanoidTrsNear(m_Local->m_X[2], m_Global->m_X[4], 0.0));
    EXPECT_TRUE(HumanoidTrsNear(trsX(), m_Global->m_X[1], 0.0)); // the -1 entry is passed over

    // Ids 1002 and 1005 are nodes 2 and 5 of the large skeleton; 77 matches nothing.
    for (uint32_t i = 0; i < 3; ++i)
        pose->m_X[i] = trsX(_float4(float(i) + 1.0f, 0, 0, 0), math::quatIdentity(), math::float4One());
    SkeletonPoseCopy(small, pose, m_Skeleton, m_Local);
    EXPECT_FLOAT_EQ(1.0f, m_Local->m_X[2].t.x);
    EXPECT_FLOAT_EQ(2.0f, m_Local->m_X[5].t.x);
    EXPECT_FLOAT_EQ(0.3f, m_Local->m_X[3].t.z);
    SkeletonPoseAffine* affine = CreateSkeletonPose<math::affineX>(m_Skeleton, m_Allocator);
    SkeletonPoseCopy(small, pose, m_Skeleton, affine);
    EXPECT_FLOAT_EQ(2.0f, affine->m_X[5].t.x);
    EXPECT_FLOAT_EQ(0.0f, affine->m_X[3].t.x);
    DestroySkeletonPose(affine, m_Allocator);
    DestroySkeletonPose(pose, m_Allocator);
    DestroySkeleton(small, m_Allocator);
}

TEST_F(SkeletonPoseTest, ASkeletonOfNoNodesHasAnEmptyPoseAndConvertsNothing)
{
    Skeleton* empty = CreateSkeleton(0, 0, m_Allocator);
    SkeletonPose* pose = CreateSkeletonPose<trsX>(empty, m_Allocator);
    ASSERT_NE(nullptr, pose);
    EXPECT_EQ(0u, pose->m_Count);
    EXPECT_TRUE(pose->m_X.IsNull());
    SkeletonPoseComputeGlobal(empty, pose, pose);
    SkeletonPoseComputeLocal(empty, pose, pose);
    SkeletonPoseComputeGlobalQ(empty, pose, pose);
    SkeletonPoseComputeLocalQ(empty, pose, pose);
    DestroySkeletonPose(pose, m_Allocator);
    DestroySkeletonPose<trsX>(nullptr, m_Allocator);
    DestroySkeleton(empty, m_Allocator);
}
