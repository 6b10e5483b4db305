#include "Modules/Animation/Legacy/HierarchyMatching.h"

#include "Modules/Animation/Humanoid/Skeleton.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A skeleton of nodes {parent, path below the avatar root}.
struct MatchNode
{
    int parent;
    const char* path;
};

class HierarchyMatchingTest : public ::testing::Test
{
protected:
    kelvora::skeleton::Skeleton* MakeSkeleton(std::initializer_list<MatchNode> nodes)
    {
        kelvora::skeleton::Skeleton* skeleton = kelvora::skeleton::CreateSkeleton(int(nodes.size()), 0, m_Allocator);
        uint32_t i = 0;
        for (const MatchNode& node : nodes)
        {
            skeleton->m_Node[i].m_ParentId = node.parent;
            skeleton->m_ID[i] = kelvora::ProcessString(node.path);
            ++i;
        }
        m_Skeletons.push_back(skeleton);
        return skeleton;
    }
    void TearDown() override
    {
        for (kelvora::skeleton::Skeleton* skeleton : m_Skeletons)
            kelvora::skeleton::DestroySkeleton(skeleton, m_Allocator);
    }

    kelvora::memory::KelvoraAllocator m_Allocator { kMemAnimation };
    std::vector<kelvora::skeleton::Skeleton*> m_Skeletons;
    SceneNodeFactory m_Nodes;
};
} // namespace

TEST_F(HierarchyMatchingTest, ChildrenAreTriedFromTheStartIndexRoundAndPathsJoinWithASlash)
{
    TestSceneNode root = m_Nodes.Make("Root");
    const char* names[] = { "A", "B", "C", "B" };
    std::vector<TestSceneNode> children;
    for (const char* name : names)
        children.push_back(m_Nodes.Make(name, root.transform));
    EXPECT_EQ(
        ~kelvora::ProcessString("A/B"), AppendPathToHash(AppendPathToHash(kelvora::crc32::kFreshState, "A"), "B"));

    uint32_t crc = 0;
    // "B" is children 1 and 3: from index 2 the order is 2, 3, 0, 1.
    EXPECT_EQ(children[3].transform,
        FindChildWithID(*root.transform, kelvora::crc32::kFreshState, kelvora::ProcessString("B"), crc, 2));
    EXPECT_EQ(~kelvora::ProcessString("B"), crc);
    EXPECT_EQ(children[1].transform,
        FindChildWithID(*root.transform, kelvora::crc32::kFreshState, kelvora::ProcessString("B"), crc, 0));
    EXPECT_EQ(
        nullptr, FindChildWithID(*root.transform, kelvora::crc32::kFreshState, kelvora::ProcessString("D"), crc, 0));
}

TEST_F(HierarchyMatchingTest, MatchesCountSkeletonNodesWithATransformAtTheirPath)
{
    const kelvora::skeleton::Skeleton* skeleton
        = MakeSkeleton({ { -1, "" }, { 0, "Hips" }, { 0, "Prop" }, { 1, "Hips/Spine" }, { 3, "Hips/Spine/Head" } });
    TestSceneNode character = m_Nodes.Make("Character");
    // The root's two child nodes in the opposite order, and a missing head.
    TestSceneNode prop = m_Nodes.Make("Prop", character.transform);
    TestSceneNode hips = m_Nodes.Make("Hips", character.transform);
    m_Nodes.Make("Spine", hips.transform);
    EXPECT_EQ(3, HiearchyMatches(*character.transform, *skeleton, 0, kelvora::crc32::kFreshState));
    EXPECT_EQ(0, HiearchyMatches(*prop.transform, *skeleton, 0, kelvora::crc32::kFreshState));

    const uint32_t nameHashes[] = { kelvora::ProcessString("Character"), kelvora::ProcessString("Hips"),
        kelvora::ProcessString("Prop"), kelvora::ProcessString("Spine"), kelvora::ProcessString("Head") };
    EXPECT_EQ(2, HiearchyMatchesOpt(*character.transform, *skeleton, nameHashes));
    EXPECT_EQ(1, HiearchyMatchesOpt(*hips.transform, *skeleton, nameHashes));
}

TEST_F(HierarchyMatchingTest, TheAvatarRootIsTheBestScoringTransformAndTheSearchStopsWhenNoneCanBeatIt)
{
    const kelvora::skeleton::Skeleton* skeleton = MakeSkeleton({ { -1, "" }, { 0, "Hips" }, { 1, "Hips/Spine" } });
    TestSceneNode scene = m_Nodes.Make("Scene");
    TestSceneNode character = m_Nodes.Make("Character", scene.transform);
    TestSceneNode hips = m_Nodes.Make("Hips", character.transform);
    m_Nodes.Make("Spine", hips.transform);
    EXPECT_EQ(character.transform, FindAvatarRoot(*skeleton, nullptr, *scene.transform, true));
    EXPECT_EQ(nullptr, FindAvatarRoot(*skeleton, nullptr, *hips.transform, true));

    // The first of three scores 2: no later one can score more.
    TestSceneNode top = m_Nodes.Make("Top");
    TestSceneNode topHips = m_Nodes.Make("Hips", top.transform);
    m_Nodes.Make("Spine", topHips.transform);
    EXPECT_EQ(top.transform, FindAvatarRoot(*skeleton, nullptr, *top.transform, true));
}
