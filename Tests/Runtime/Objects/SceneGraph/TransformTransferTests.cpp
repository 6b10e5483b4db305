#include "Runtime/Objects/ObjectModel/CollectPPtrs.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Velto;

namespace
{
class TransformTransferTest : public ::testing::Test
{
protected:
    SceneNodeFactory m_Factory;
};

std::vector<std::string> FieldNames(const TypeTreeIterator& root)
{
    std::vector<std::string> names;
    for (TypeTreeIterator it = root.Children(); !it.IsNull(); it = it.Next())
        names.push_back(it.Name().text);
    return names;
}
} // namespace

TEST_F(TransformTransferTest, TypeTreeListsTheLocalValuesThenTheHierarchy)
{
    TestSceneNode node = m_Factory.Make("node");
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(*node.transform, &tree);
    EXPECT_EQ((std::vector<std::string> {
                  "m_GameObject", "m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_Children", "m_Father" }),
        FieldNames(tree.Root()));
    const TypeTreeIterator rotation = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_LocalRotation");
    EXPECT_EQ(rotation.Type(), "Quaternionf");
    EXPECT_EQ(0x200800u, rotation.GetNode().m_MetaFlag & 0x200800u);
    const TypeTreeIterator children = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Children");
    EXPECT_EQ(children.Type(), "vector");
    EXPECT_EQ(0x10041u, children.GetNode().m_MetaFlag & 0x10041u);
    const TypeTreeIterator father = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Father");
    EXPECT_EQ(father.Type(), "PPtr<Transform>");
    EXPECT_EQ(0x10001u, father.GetNode().m_MetaFlag & 0x10041u);

    // A copy between objects never carries the hierarchy.
    GenerateTypeTree(*node.transform, &tree, kDontReadObjectsFromDiskBeforeWriting);
    EXPECT_EQ(
        (std::vector<std::string> { "m_LocalRotation", "m_LocalPosition", "m_LocalScale" }), FieldNames(tree.Root()));
}

TEST_F(TransformTransferTest, CollectedReferencesFollowChildrenNotTheFather)
{
    TestSceneNode root = m_Factory.Make("root");
    TestSceneNode child = m_Factory.Make("child", root.transform);
    TestSceneNode grandChild = m_Factory.Make("grandChild", child.transform);
    std::set<int> ids;
    CollectPPtrs(*child.transform, &ids);
    EXPECT_EQ(1u, ids.count(child.transform->GetInstanceID()));
    EXPECT_EQ(1u, ids.count(grandChild.transform->GetInstanceID()));
    EXPECT_EQ(0u, ids.count(root.transform->GetInstanceID()));
}
