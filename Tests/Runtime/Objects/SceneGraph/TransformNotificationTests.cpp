#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace Velto;

namespace
{
class TransformNotificationTest : public ::testing::Test
{
protected:
    SceneNodeFactory m_Factory;
};

typedef std::vector<int> Masks;

void ClearRecords(const std::vector<TestSceneNode>& nodes)
{
    for (const TestSceneNode& node : nodes)
    {
        node.recorder->m_ChangedMasks.clear();
        node.recorder->m_ParentChanged = node.recorder->m_BeforeParentChanged = node.recorder->m_ChildrenChanged = 0;
    }
}
} // namespace

TEST_F(TransformNotificationTest, ReparentingSendsOneMaskPerTransform)
{
    struct Case
    {
        Transform::SetParentOption option;
        int mask;
    };
    const Case cases[] = {
        { Transform::kWorldPositionStays, 0x20 },
        { Transform::kLocalPositionStays, 0x2B },
    };
    for (const Case& c : cases)
    {
        TestSceneNode oldFather = m_Factory.Make("oldFather", nullptr, true);
        TestSceneNode newFather = m_Factory.Make("newFather", nullptr, true);
        newFather.transform->SetLocalPosition(Vector3f(5, 0, 0));
        TestSceneNode mover = m_Factory.Make("mover", oldFather.transform, true);
        TestSceneNode child = m_Factory.Make("child", mover.transform, true);
        ClearRecords({ oldFather, newFather, mover, child });

        EXPECT_TRUE(mover.transform->SetParent(newFather.transform, c.option));
        EXPECT_EQ(Masks { c.mask }, mover.recorder->m_ChangedMasks) << c.option;
        EXPECT_EQ(Masks { c.mask | 0x101 }, child.recorder->m_ChangedMasks) << c.option;
        EXPECT_EQ(1, mover.recorder->m_BeforeParentChanged);
        EXPECT_EQ(1, child.recorder->m_BeforeParentChanged);
        EXPECT_EQ(1, mover.recorder->m_ParentChanged);
        EXPECT_EQ(1, child.recorder->m_ParentChanged);
        EXPECT_EQ(1, oldFather.recorder->m_ChildrenChanged);
        EXPECT_EQ(1, newFather.recorder->m_ChildrenChanged);
        EXPECT_TRUE(oldFather.recorder->m_ChangedMasks.empty());
    }
}

TEST_F(TransformNotificationTest, NoNotificationOptionSendsNothing)
{
    TestSceneNode a = m_Factory.Make("a", nullptr, true);
    TestSceneNode b = m_Factory.Make("b", nullptr, true);
    ClearRecords({ a, b });
    EXPECT_TRUE(b.transform->SetParent(a.transform, Transform::kDisableNotifications));
    EXPECT_EQ(a.transform, b.transform->GetParent());
    EXPECT_TRUE(b.recorder->m_ChangedMasks.empty());
    EXPECT_EQ(0, b.recorder->m_BeforeParentChanged);
    EXPECT_EQ(0, a.recorder->m_ChildrenChanged);
    // The same father again: true, and nothing happens.
    EXPECT_TRUE(b.transform->SetParent(a.transform));
    EXPECT_TRUE(b.recorder->m_ChangedMasks.empty());
}

TEST_F(TransformNotificationTest, SettersSendTheirMasks)
{
    struct Case
    {
        const char* name;
        std::function<void(Transform&)> change;
        Masks masks;
    };
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f);
    const std::vector<Case> cases = {
        { "position", [](Transform& t) { t.SetLocalPosition(Vector3f(1, 2, 3)); }, { 1 } },
        { "same position", [](Transform& t) { t.SetLocalPosition(Vector3f(0, 0, 0)); }, {} },
        { "rotation", [&](Transform& t) { t.SetLocalRotation(turn); }, { 2 } },
        { "same rotation", [](Transform& t) { t.SetLocalRotation(Quaternionf(0, 0, 0, 1)); }, {} },
        { "scale", [](Transform& t) { t.SetLocalScale(Vector3f(2, 2, 2)); }, { 0xB } },
        { "position and rotation unchanged",
            [](Transform& t) { t.SetLocalPositionAndRotation(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1)); }, { 3 } },
        { "TRS with scale", [&](Transform& t) { t.SetLocalTRS(Vector3f(1, 0, 0), turn, Vector3f(1, 3, 1)); }, { 0xB } },
        { "TRS without scale", [&](Transform& t) { t.SetLocalTRS(Vector3f(1, 0, 0), turn, Vector3f(1, 1, 1)); },
            { 3 } },
        { "TRS unchanged",
            [](Transform& t) { t.SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)); }, {} },
        { "euler", [](Transform& t) { t.SetLocalEulerAngles(Vector3f(0, 30, 0)); }, { 2 } },
        { "rotate around", [](Transform& t) { t.RotateAround(Vector3f(0, 0, 1), 0.3f); }, { 2 } },
        { "rotate around tiny axis", [](Transform& t) { t.RotateAroundSafe(Vector3f(0, 0, 0.001f), 0.3f); }, {} },
        { "world position and rotation", [&](Transform& t) { t.SetPositionAndRotationSafe(Vector3f(4, 0, 0), turn); },
            { 3 } },
        { "world rotation and scale", [](Transform& t) { t.SetWorldRotationAndScale(Matrix3x3f::identity); }, { 0xB } },
        { "sibling order", [](Transform& t) { t.SendTransformChanged(0x80); }, { 0x80 } },
    };
    for (const Case& c : cases)
    {
        TestSceneNode father = m_Factory.Make("father");
        father.transform->SetLocalPosition(Vector3f(0, 1, 0));
        TestSceneNode node = m_Factory.Make("node", father.transform, true);
        ClearRecords({ node });
        c.change(*node.transform);
        EXPECT_EQ(c.masks, node.recorder->m_ChangedMasks) << c.name;
    }
}

TEST_F(TransformNotificationTest, SiblingOrderChangeAlsoAnnouncesParentChange)
{
    TestSceneNode node = m_Factory.Make("node", nullptr, true);
    ClearRecords({ node });
    node.transform->SendTransformChanged(0x80);
    EXPECT_EQ(1, node.recorder->m_ParentChanged);
}

TEST_F(TransformNotificationTest, PendingChangesAreAnnouncedOnceAndWithoutAncestorBit)
{
    TestSceneNode root = m_Factory.Make("root", nullptr, true);
    TestSceneNode quiet = m_Factory.Make("quiet", root.transform, true);
    TestSceneNode grandChild = m_Factory.Make("grandChild", quiet.transform, true);
    TestSceneNode sibling = m_Factory.Make("sibling", root.transform, true);
    ClearRecords({ root, quiet, grandChild, sibling });

    quiet.transform->SetLocalRotationOnCompareWithoutNotification(AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.0f));
    EXPECT_TRUE(quiet.recorder->m_ChangedMasks.empty());
    root.transform->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(Masks { 1 }, root.recorder->m_ChangedMasks);
    // Its own change clears the ancestor bit; the pending rotation comes along.
    EXPECT_EQ(Masks { 0x3 }, quiet.recorder->m_ChangedMasks);
    EXPECT_EQ(Masks { 0x103 }, grandChild.recorder->m_ChangedMasks);
    EXPECT_EQ(Masks { 0x101 }, sibling.recorder->m_ChangedMasks);
    EXPECT_EQ(0, quiet.transform->GetPendingChangeMask());

    // Announcing modified transforms reaches only the subtree that changed.
    ClearRecords({ root, quiet, grandChild, sibling });
    grandChild.transform->SetLocalScaleOnCompareWithoutNotification(Vector3f(3, 3, 3));
    root.transform->SendTransformChangedToModifiedTransforms();
    EXPECT_TRUE(root.recorder->m_ChangedMasks.empty());
    EXPECT_TRUE(sibling.recorder->m_ChangedMasks.empty());
    EXPECT_EQ(Masks { 0x8 }, grandChild.recorder->m_ChangedMasks);
}

TEST_F(TransformNotificationTest, RemoveFromParentAnnouncesAndKeepsFatherPointer)
{
    TestSceneNode father = m_Factory.Make("father", nullptr, true);
    TestSceneNode child = m_Factory.Make("child", father.transform, true);
    ClearRecords({ father, child });
    child.transform->RemoveFromParent(true);
    EXPECT_EQ(0, father.transform->GetChildrenCount());
    EXPECT_EQ(father.transform, child.transform->GetParent());
    EXPECT_EQ(Masks { 0x20 }, child.recorder->m_ChangedMasks);
    EXPECT_EQ(1, child.recorder->m_BeforeParentChanged);
    EXPECT_EQ(1, father.recorder->m_ChildrenChanged);
    child.transform->ClearChildrenParentPointer();
    father.transform->ClearChildrenParentPointer();
    // The father no longer lists it, so its pointer stays until the child is re-parented.
    EXPECT_EQ(father.transform, child.transform->GetParent());
}

// A notification stops above subtrees that already hold everything it would tell them; whatever
// moves a transform there out of that state (a matrix read, a cleared has-changed flag, a quiet
// change, a new child) must make the next notification reach it again.
TEST_F(TransformNotificationTest, NotificationsStillReachSubtreesChangedSinceTheLastOne)
{
    TestSceneNode root = m_Factory.Make("root");
    TestSceneNode middle = m_Factory.Make("middle", root.transform);
    TestSceneNode leaf = m_Factory.Make("leaf", middle.transform);
    float x = 0;
    const auto notifyTwice = [&]()
    {
        root.transform->SetLocalPosition(Vector3f(x += 1, 0, 0));
        middle.transform->SetLocalPosition(Vector3f(0, x, 0));
    };

    notifyTwice();
    // The matrix read fills the caches of the whole chain again.
    EXPECT_FLOAT_EQ(x, leaf.transform->GetLocalToWorldMatrix().GetPosition().y);
    middle.transform->SetLocalPosition(Vector3f(0, 100, 0));
    EXPECT_FLOAT_EQ(100, leaf.transform->GetLocalToWorldMatrix().GetPosition().y);

    notifyTwice();
    leaf.transform->SetHasChanged(false);
    middle.transform->SetLocalPosition(Vector3f(0, 200, 0));
    EXPECT_TRUE(leaf.transform->GetHasChanged());

    notifyTwice();
    leaf.transform->SetLocalScaleOnCompareWithoutNotification(Vector3f(2, 2, 2));
    middle.transform->SetLocalPosition(Vector3f(0, 300, 0));
    EXPECT_EQ(0, leaf.transform->GetPendingChangeMask());

    notifyTwice();
    TestSceneNode late = m_Factory.Make("late", leaf.transform, true);
    ClearRecords({ late });
    middle.transform->SetLocalPosition(Vector3f(0, 400, 0));
    EXPECT_EQ(Masks { 0x101 }, late.recorder->m_ChangedMasks);
}
