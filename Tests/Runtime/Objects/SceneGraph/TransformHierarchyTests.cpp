#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace Velto;

namespace
{
class TransformHierarchyTest : public ::testing::Test
{
protected:
    SceneNodeFactory m_Factory;
};

bool NearIdentity(const Matrix4x4f& m, float epsilon = 1e-4f)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::fabs(m.Get(row, column) - (row == column ? 1.0f : 0.0f)) > epsilon)
                return false;
    return true;
}

int Count(const std::string& text, const char* needle)
{
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

dynamic_array<uint8_t> WriteTransform(Transform& transform)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    transform.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

void ReadTransform(Transform& transform, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<false> reader;
    reader.Init(0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    transform.VirtualRedirectTransfer(reader);
}

// Rewrites every stored reference to one instance id (references are written as plain ids here).
void ReplaceReference(dynamic_array<uint8_t>& bytes, int from, int to)
{
    for (size_t i = 0; i + sizeof(int) <= bytes.size(); ++i)
    {
        int value;
        std::memcpy(&value, &bytes[i], sizeof value);
        if (value == from)
            std::memcpy(&bytes[i], &to, sizeof to);
    }
}
} // namespace

TEST_F(TransformHierarchyTest, CheckConsistencyRepairsChildLinks)
{
    TestSceneNode father = m_Factory.Make("father");
    TestSceneNode first = m_Factory.Make("first", father.transform);
    TestSceneNode second = m_Factory.Make("second", father.transform);
    TestSceneNode third = m_Factory.Make("third", father.transform);
    TestSceneNode fourth = m_Factory.Make("fourth", father.transform);
    TestSceneNode stranger = m_Factory.Make("stranger");
    TestSceneNode strangerChild = m_Factory.Make("strangerChild", stranger.transform);

    // As loaded: [first, first, strangerChild, (missing)]; second lost its entry.
    dynamic_array<uint8_t> bytes = WriteTransform(*father.transform);
    ReplaceReference(bytes, second.transform->GetInstanceID(), first.transform->GetInstanceID());
    ReplaceReference(bytes, third.transform->GetInstanceID(), strangerChild.transform->GetInstanceID());
    ReplaceReference(bytes, fourth.transform->GetInstanceID(), 0);
    ReadTransform(*father.transform, bytes);
    ASSERT_EQ(4, father.transform->GetChildrenCount());

    ConsoleCapture console;
    father.transform->CheckConsistency();
    const std::string log = console.Get();
    EXPECT_EQ(1, Count(log, "CheckConsistency: Transform child can't be loaded"));
    EXPECT_EQ(1, Count(log, "CheckConsistency: Transform child has another parent"));
    EXPECT_EQ(1,
        Count(log,
            "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links "
            "from parent"));
    ASSERT_EQ(1, father.transform->GetChildrenCount());
    EXPECT_EQ(first.transform, &father.transform->GetChild(0));

    // A child whose father forgot it puts itself back.
    second.transform->CheckConsistency();
    ASSERT_EQ(2, father.transform->GetChildrenCount());
    EXPECT_EQ(second.transform, &father.transform->GetChild(1));
    // Put the remaining children back so the hierarchy is whole again.
    third.transform->CheckConsistency();
    fourth.transform->CheckConsistency();
    EXPECT_EQ(4, father.transform->GetChildrenCount());
}

TEST_F(TransformHierarchyTest, CheckConsistencyOpensALoopOfFathersAtTheFirstTransformChecked)
{
    TestSceneNode grand = m_Factory.Make("grand");
    TestSceneNode first = m_Factory.Make("first", grand.transform);
    TestSceneNode second = m_Factory.Make("second", first.transform);
    TestSceneNode leaf = m_Factory.Make("leaf", second.transform);

    // As loaded: first's father is second, second's is first; leaf only leads into the loop.
    dynamic_array<uint8_t> bytes = WriteTransform(*first.transform);
    ReplaceReference(bytes, grand.transform->GetInstanceID(), second.transform->GetInstanceID());
    ReadTransform(*first.transform, bytes);
    ASSERT_EQ(second.transform, first.transform->GetParent());

    ConsoleCapture console;
    leaf.transform->CheckConsistency();
    EXPECT_EQ(second.transform, leaf.transform->GetParent());
    EXPECT_EQ(0, Count(console.Get(), "its own ancestor"));

    first.transform->CheckConsistency();
    EXPECT_EQ(1, Count(console.Get(), "CheckConsistency: Transform is its own ancestor; detached it from its parent"));
    EXPECT_EQ(nullptr, first.transform->GetParent());
    second.transform->CheckConsistency();
    grand.transform->CheckConsistency();
    EXPECT_EQ(first.transform, second.transform->GetParent());
    EXPECT_EQ(0, grand.transform->GetChildrenCount());
    EXPECT_EQ(1, Count(console.Get(), "its own ancestor"));
    // A walk down the repaired hierarchy ends.
    EXPECT_TRUE(leaf.transform->SetParent(grand.transform));
    EXPECT_EQ(0, second.transform->GetChildrenCount());
    EXPECT_EQ(1, grand.transform->GetChildrenCount());
}

TEST_F(TransformHierarchyTest, ATransformItsGameObjectForgotRepairsItsSubtreeBeforeRejoining)
{
    TestSceneNode father = m_Factory.Make("father");
    TestSceneNode child = m_Factory.Make("child", father.transform);
    TestSceneNode lost = m_Factory.Make("lost", father.transform);
    TestSceneNode borrowed = m_Factory.Make("borrowed", father.transform);
    TestSceneNode grandchild = m_Factory.Make("grandchild", child.transform);
    TestSceneNode doomed = m_Factory.Make("doomed", child.transform);
    TestSceneNode stranger = m_Factory.Make("stranger");

    // As loaded: father lists [child, (missing), stranger] and its game object does not list
    // it; child, not checked yet, lists [grandchild, (missing)].
    dynamic_array<uint8_t> bytes = WriteTransform(*father.transform);
    ReplaceReference(bytes, lost.transform->GetInstanceID(), 0);
    ReplaceReference(bytes, borrowed.transform->GetInstanceID(), stranger.transform->GetInstanceID());
    ReadTransform(*father.transform, bytes);
    bytes = WriteTransform(*child.transform);
    ReplaceReference(bytes, doomed.transform->GetInstanceID(), 0);
    ReadTransform(*child.transform, bytes);
    GameObject::Container& components = father.gameObject->GetComponentContainerInternal();
    components.erase(components.begin() + father.gameObject->GetComponentIndex(father.transform));

    // Rejoining awakes the transform, and the awake walks every link below it.
    ConsoleCapture console;
    father.transform->CheckConsistency();
    const std::string log = console.Get();
    EXPECT_GE(father.gameObject->GetComponentIndex(father.transform), 0);
    EXPECT_EQ(2, Count(log, "CheckConsistency: Transform child can't be loaded"));
    EXPECT_EQ(1, Count(log, "CheckConsistency: Transform child has another parent"));
    ASSERT_EQ(1, father.transform->GetChildrenCount());
    EXPECT_EQ(child.transform, &father.transform->GetChild(0));
    ASSERT_EQ(1, child.transform->GetChildrenCount());
    EXPECT_EQ(grandchild.transform, &child.transform->GetChild(0));

    // The transforms that lost their entries put themselves back when they are checked.
    lost.transform->CheckConsistency();
    borrowed.transform->CheckConsistency();
    doomed.transform->CheckConsistency();
    EXPECT_EQ(3, father.transform->GetChildrenCount());
    EXPECT_EQ(2, child.transform->GetChildrenCount());
}

TEST_F(TransformHierarchyTest, CheckConsistencyMakesLocalValuesValid)
{
    TestSceneNode node = m_Factory.Make("node");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    node.transform->SetLocalTRS(Vector3f(nan, 2, inf), Quaternionf(0, 0, 0, 2), Vector3f(2, -inf, 2));
    node.transform->SetLocalRotation(Quaternionf(nan, 0, 0, 2));
    node.transform->CheckConsistency();
    EXPECT_TRUE(Near(Vector3f(0, 2, 0), node.transform->GetLocalPosition(), 0.0f));
    EXPECT_TRUE(Near(Vector3f(2, 0, 2), node.transform->GetLocalScale(), 0.0f));
    EXPECT_TRUE(CompareApproximately(Quaternionf(0, 0, 0, 1), node.transform->GetLocalRotation(), 1e-6f));
    EXPECT_EQ(2, node.transform->GetLocalTransformType());
}

TEST_F(TransformHierarchyTest, SiblingMoves)
{
    TestSceneNode root = m_Factory.Make("root", nullptr, true);
    TestSceneNode a = m_Factory.Make("a", root.transform, true);
    TestSceneNode b = m_Factory.Make("b", root.transform, true);
    TestSceneNode c = m_Factory.Make("c", root.transform, true);
    auto order = [&]()
    {
        std::string names;
        for (int i = 0; i < root.transform->GetChildrenCount(); ++i)
            names += root.transform->GetChild(i).GetGameObject().GetName();
        return names;
    };

    b.recorder->m_ChangedMasks.clear();
    b.transform->SetSiblingIndexInternal(1, true);
    EXPECT_TRUE(b.recorder->m_ChangedMasks.empty());

    c.transform->MoveAfter(nullptr);
    EXPECT_EQ("cab", order());
    c.transform->MoveAfter(b.transform);
    EXPECT_EQ("abc", order());
    a.transform->MoveAfter(b.transform);
    EXPECT_EQ("bac", order());
    EXPECT_EQ(std::vector<int> { 0x80 }, a.recorder->m_ChangedMasks);
    // Moving after itself or after a transform of another father changes nothing or goes last.
    a.recorder->m_ChangedMasks.clear();
    a.transform->MoveAfter(a.transform);
    EXPECT_TRUE(a.recorder->m_ChangedMasks.empty());
    a.transform->MoveAfter(root.transform);
    EXPECT_EQ("bca", order());

    EXPECT_EQ(b.transform, c.transform->FindPreviousSibling());
    EXPECT_EQ(nullptr, b.transform->FindPreviousSibling());
    EXPECT_EQ(nullptr, root.transform->FindPreviousSibling());
    EXPECT_EQ(2, root.transform->Find(a.transform));
    EXPECT_EQ(3, root.transform->Find(root.transform));
    EXPECT_EQ(1, Transform::GetTransformDepth(*a.transform));
    EXPECT_EQ(0, Transform::GetTransformDepth(*root.transform));
}

TEST_F(TransformHierarchyTest, InverseOperationsUndoTheForwardOnes)
{
    TestSceneNode root = m_Factory.Make("root");
    TestSceneNode middle = m_Factory.Make("middle", root.transform);
    TestSceneNode leaf = m_Factory.Make("leaf", middle.transform);
    root.transform->SetLocalTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.4f), Vector3f(2, 2, 2));
    middle.transform->SetLocalTRS(
        Vector3f(-1, 0, 4), AxisAngleToQuaternion(Vector3f(1, 0, 0), -0.8f), Vector3f(1, 3, 0.5f));
    leaf.transform->SetLocalTRS(Vector3f(0, 1, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.1f), Vector3f(1, 1, 1));

    const Vector3f p(0.3f, -2, 5);
    EXPECT_TRUE(Near(p, leaf.transform->InverseTransformPoint(leaf.transform->TransformPoint(p)), 1e-3f));
    EXPECT_TRUE(Near(p, leaf.transform->InverseTransformVector(leaf.transform->TransformVector(p)), 1e-3f));
    EXPECT_TRUE(Near(leaf.transform->GetLocalToWorldMatrix().MultiplyPoint3(p), leaf.transform->TransformPoint(p)));

    Matrix4x4f product = leaf.transform->GetWorldToLocalMatrix();
    product *= leaf.transform->GetLocalToWorldMatrix();
    EXPECT_TRUE(NearIdentity(product, 1e-3f));
    Matrix4x4f noScale = leaf.transform->GetWorldToLocalMatrixNoScale();
    noScale *= leaf.transform->GetLocalToWorldMatrixNoScale();
    EXPECT_TRUE(NearIdentity(noScale));

    // The scale delta is what is left of the world matrix once its rotation and position are undone.
    Matrix4x4f delta;
    leaf.transform->CalculateTransformMatrixScaleDelta(delta);
    Matrix4x4f rebuilt = leaf.transform->GetLocalToWorldMatrixNoScale();
    rebuilt *= delta;
    const Matrix4x4f world = leaf.transform->GetLocalToWorldMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(world[i], rebuilt[i], 1e-3f) << i;
    TestSceneNode unscaled = m_Factory.Make("unscaled");
    unscaled.transform->SetLocalPosition(Vector3f(1, 1, 1));
    unscaled.transform->CalculateTransformMatrixScaleDelta(delta);
    EXPECT_TRUE(NearIdentity(delta, 0.0f));

    // A local offset lands on the point.
    const Vector3f offset(0, 0, 2);
    leaf.transform->SetPositionWithLocalOffset(Vector3f(10, 10, 10), offset);
    EXPECT_TRUE(Near(Vector3f(10, 10, 10), leaf.transform->TransformPoint(offset), 1e-3f));
}

TEST_F(TransformHierarchyTest, EditorValuesSnapToWholeNumbers)
{
    struct Case
    {
        float value;
        float expected;
    };
    const Case cases[] = {
        { 2.000004f, 2.0f },
        { -2.999996f, -3.0f },
        { 0.5f, 0.5f },
        { 1e-8f, 0.0f },
        { 3e7f, 3e7f },
        { 1.00002f, 1.00002f },
    };
    TestSceneNode node = m_Factory.Make("node");
    for (const Case& c : cases)
    {
        node.transform->SetLocalTRS(Vector3f(c.value, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, c.value, 1));
        node.transform->MakeEditorValuesLookNice();
        EXPECT_EQ(c.expected, node.transform->GetLocalPosition().x) << c.value;
        EXPECT_EQ(c.expected, node.transform->GetLocalScale().y) << c.value;
    }
}

TEST_F(TransformHierarchyTest, BroadcastReachesTheWholeSubtreeInPreOrder)
{
    TestSceneNode root = m_Factory.Make("root", nullptr, true);
    TestSceneNode child = m_Factory.Make("child", root.transform, true);
    TestSceneNode grandChild = m_Factory.Make("grandChild", child.transform, true);
    TestSceneNode outside = m_Factory.Make("outside", nullptr, true);
    MessageData data;
    child.transform->BroadcastMessageAny(kTransformParentChanged, data);
    EXPECT_EQ(0, root.recorder->m_ParentChanged);
    EXPECT_EQ(1, child.recorder->m_ParentChanged);
    EXPECT_EQ(1, grandChild.recorder->m_ParentChanged);
    EXPECT_EQ(0, outside.recorder->m_ParentChanged);
}
