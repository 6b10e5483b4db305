#include "Modules/Animation/Humanoid/Skeleton.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

using namespace kelvora::skeleton;

class SkeletonTest : public HumanoidRecordTest
{
};

TEST_F(SkeletonTest, CreateFillsDefaultsAndZeroCountsAllocateNothing)
{
    Skeleton* skeleton = CreateSkeleton(3, 2, m_Allocator);
    ASSERT_NE(nullptr, skeleton);
    EXPECT_EQ(3u, skeleton->m_Count);
    EXPECT_EQ(2u, skeleton->m_AxesCount);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(-1, skeleton->m_Node[i].m_ParentId);
        EXPECT_EQ(-1, skeleton->m_Node[i].m_AxesId);
        EXPECT_EQ(0u, skeleton->m_ID[i]);
    }
    EXPECT_EQ(3u, skeleton->m_AxesArray[1].m_Type);
    EXPECT_FLOAT_EQ(1.0f, skeleton->m_AxesArray[1].m_Limit.m_Min.x);
    EXPECT_FLOAT_EQ(-1.0f, skeleton->m_AxesArray[1].m_Limit.m_Max.z);
    DestroySkeleton(skeleton, m_Allocator);

    Skeleton* empty = CreateSkeleton(0, 0, m_Allocator);
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->m_Node.IsNull());
    EXPECT_TRUE(empty->m_ID.IsNull());
    EXPECT_TRUE(empty->m_AxesArray.IsNull());
    EXPECT_EQ(-1, SkeletonFindNode(empty, 0));
    DestroySkeleton(empty, m_Allocator);
    DestroySkeleton(nullptr, m_Allocator);
}

TEST_F(SkeletonTest, FindNodeGivesTheLowestIndexAndFindNodeUpStartsAtItsNode)
{
    Skeleton* skeleton = MakeSkeleton({ -1, 0, 1, 1, 3 }, { 10, 20, 30, 20, 40 });
    EXPECT_EQ(1, SkeletonFindNode(skeleton, 20));
    EXPECT_EQ(4, SkeletonFindNode(skeleton, 40));
    EXPECT_EQ(-1, SkeletonFindNode(skeleton, 99));
    EXPECT_EQ(4, SkeletonFindNodeUp(skeleton, 4, 40));
    EXPECT_EQ(3, SkeletonFindNodeUp(skeleton, 4, 20)); // node 3 is met before node 1
    EXPECT_EQ(0, SkeletonFindNodeUp(skeleton, 4, 10));
    EXPECT_EQ(-1, SkeletonFindNodeUp(skeleton, 2, 40)); // not on the way up
    DestroySkeleton(skeleton, m_Allocator);
}

TEST_F(SkeletonTest, IndexArraysMapByIdAndTheReverseLeavesUnmappedNodesAtMinusOne)
{
    Skeleton* src = MakeSkeleton({ -1, 0, 1, 0 }, { 1, 2, 3, 2 });
    Skeleton* dst = MakeSkeleton({ -1, 0, 1, 2, 0 }, { 7, 1, 2, 8, 3 });
    int32_t index[4];
    SkeletonBuildIndexArray(index, src, dst);
    EXPECT_EQ(1, index[0]);
    EXPECT_EQ(2, index[1]);
    EXPECT_EQ(4, index[2]);
    EXPECT_EQ(2, index[3]);
    int32_t reverse[5];
    SkeletonBuildReverseIndexArray(reverse, index, src, dst);
    const int32_t expected[5] = { -1, 0, 3, -1, 2 }; // source 3 wins over source 1 on node 2
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], reverse[i]) << i;
    DestroySkeleton(src, m_Allocator);
    DestroySkeleton(dst, m_Allocator);
}

TEST_F(SkeletonTest, SetDirtyMarksTheWayUpToTheStopOrTheRoot)
{
    Skeleton* skeleton = MakeSkeleton({ -1, 0, 1, 2, 0 }, {});
    struct Case
    {
        int index;
        int stop;
        uint32_t expected[5];
    };
    const Case cases[] = { { 3, 3, { 0, 0, 0, 4, 0 } }, { 3, 1, { 0, 4, 4, 4, 0 } }, { 3, 4, { 4, 4, 4, 4, 0 } },
        { 4, 0, { 4, 0, 0, 0, 4 } } };
    for (const Case& c : cases)
    {
        uint32_t dirty[5] = { 0, 0, 0, 0, 0 };
        dirty[0] = 1; // other flags stay
        SkeletonPoseSetDirty(skeleton, dirty, c.index, c.stop, 4);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.expected[i] | (i == 0 ? 1u : 0u), dirty[i]) << c.index << "/" << c.stop << " node " << i;
    }
    DestroySkeleton(skeleton, m_Allocator);
}

TEST_F(SkeletonTest, CopyAndMaskCarryEveryField)
{
    Skeleton* src = MakeSkeleton({ -1, 0, 1 }, { 5, 6, 7 }, true);
    src->m_AxesArray[2].m_Length = 0.25f;
    Skeleton* dst = CreateSkeleton(4, 3, m_Allocator);
    SkeletonCopy(src, dst);
    EXPECT_EQ(3u, dst->m_Count);
    EXPECT_EQ(1, dst->m_Node[2].m_ParentId);
    EXPECT_EQ(2, dst->m_Node[2].m_AxesId);
    EXPECT_EQ(7u, dst->m_ID[2]);
    EXPECT_FLOAT_EQ(0.25f, dst->m_AxesArray[2].m_Length);
    // Copying shrank the count; the arrays keep their size and are freed whole.
    DestroySkeleton(src, m_Allocator);
    DestroySkeleton(dst, m_Allocator);

    const SkeletonMaskElement elements[2] = { { 11, 0.5f }, { 12, 1.0f } };
    SkeletonMask* mask = CreateSkeletonMask(2, elements, m_Allocator);
    ASSERT_NE(nullptr, mask);
    EXPECT_EQ(2u, mask->m_Count);
    EXPECT_EQ(12u, mask->m_Data[1].m_PathHash);
    EXPECT_FLOAT_EQ(0.5f, mask->m_Data[0].m_Weight);
    DestroySkeletonMask(mask, m_Allocator);
    SkeletonMask* none = CreateSkeletonMask(0, nullptr, m_Allocator);
    EXPECT_TRUE(none->m_Data.IsNull());
    DestroySkeletonMask(none, m_Allocator);
    DestroySkeletonMask(nullptr, m_Allocator);
}
