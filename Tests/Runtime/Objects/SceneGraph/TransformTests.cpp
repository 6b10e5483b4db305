#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Velto;

namespace
{
// A game object with a transform, made directly so the test does not depend on which class
// stands in for id 1 and 4 in the registry.
struct Node
{
    GameObject* gameObject;
    Transform* transform;
};

class TransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        // Names are stored as constant strings, which look up the common string table.
        if (GetCommonStringTable() == nullptr)
            CommonStringTable::StaticInitialize(nullptr);
    }
    void TearDown() override
    {
        for (auto it = m_Nodes.rbegin(); it != m_Nodes.rend(); ++it)
        {
            it->transform->SetParent(nullptr, Transform::kDisableNotifications);
        }
        for (Node& node : m_Nodes)
        {
            Object::EraseObjectFromMap(node.transform->GetInstanceID());
            Object::EraseObjectFromMap(node.gameObject->GetInstanceID());
            VELTO_DELETE(node.transform, kMemBaseObject);
            VELTO_DELETE(node.gameObject, kMemBaseObject);
        }
    }
    Node Make(const char* name, Transform* parent = nullptr)
    {
        Node node;
        node.gameObject = VELTO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(node.gameObject);
        node.gameObject->Reset();
        node.gameObject->SetName(name);
        node.transform = VELTO_NEW(Transform, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(node.transform);
        node.gameObject->AddComponentInternal(node.transform);
        node.transform->Reset();
        if (parent != nullptr)
            node.transform->SetParent(parent, Transform::kLocalPositionStays);
        m_Nodes.push_back(node);
        return node;
    }
    std::vector<Node> m_Nodes;
};

} // namespace

TEST_F(TransformTest, LocalTypeFromScale)
{
    struct Case
    {
        Vector3f scale;
        int type;
    };
    const Case cases[] = {
        { Vector3f(-2, -2, -2), 6 },
        { Vector3f(2, 2, 2), 1 },
        { Vector3f(1.00005f, 1, 1), 0 },
        { Vector3f(1, 2, 1), 2 },
        { Vector3f(-1, 2, 1), 6 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, Transform::CalculateLocalTransformType(c.scale)) << c.scale.x << "," << c.scale.y;
}

TEST_F(TransformTest, TwoMirroringsCancelInWorldType)
{
    Node parent = Make("parent");
    Node child = Make("child", parent.transform);
    parent.transform->SetLocalScale(Vector3f(-2, -2, -2));
    child.transform->SetLocalScale(Vector3f(-2, -2, -2));
    Matrix4x4f matrix;
    EXPECT_EQ(6, parent.transform->CalculateTransformMatrix(matrix));
    EXPECT_EQ(2, child.transform->CalculateTransformMatrix(matrix));
    Vector3f position;
    Quaternionf rotation;
    EXPECT_EQ(2, child.transform->GetPositionAndRotationWithTransformType(position, rotation));
}

TEST_F(TransformTest, DeepChainMatrixMatchesDirectComputation)
{
    Transform* parent = nullptr;
    for (int i = 0; i < 40; ++i)
    {
        Node node = Make("link", parent);
        node.transform->SetLocalTRS(Vector3f(1.0f, 0.5f * i, -0.25f),
            AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.05f * i), Vector3f(1.0f + 0.01f * (i % 3), 1, 1));
        parent = node.transform;
    }
    // Prime a middle cache so the walk stops at a valid base on the second query.
    m_Nodes[20].transform->GetLocalToWorldMatrix();
    Matrix4x4f direct;
    direct.SetIdentity();
    for (Node& node : m_Nodes)
    {
        Matrix4x4f local;
        local.SetTRS(
            node.transform->GetLocalPosition(), node.transform->GetLocalRotation(), node.transform->GetLocalScale());
        direct *= local;
    }
    const Matrix4x4f cached = parent->GetLocalToWorldMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(direct[i], cached[i], 1e-3f) << i;
    EXPECT_TRUE(Near(direct.GetPosition(), parent->GetPosition(), 1e-3f));
}

TEST_F(TransformTest, EulerAnglesWrapToPositive)
{
    Node node = Make("euler");
    node.transform->SetLocalEulerAngles(Vector3f(0, -90, 0));
    const Vector3f euler = node.transform->GetLocalEulerAngles();
    EXPECT_NEAR(270.0f, euler.y, 1e-3f);
    EXPECT_GT(euler.x, -0.0058f);
    EXPECT_GT(euler.z, -0.0058f);
}

TEST_F(TransformTest, ReparentKeepsWorldValues)
{
    Node a = Make("a");
    Node b = Make("b");
    Node child = Make("child", a.transform);
    a.transform->SetLocalTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.7f), Vector3f(2, 2, 2));
    b.transform->SetLocalTRS(Vector3f(-4, 0, 1), AxisAngleToQuaternion(Vector3f(1, 0, 0), -0.3f), Vector3f(1, 1, 1));
    child.transform->SetLocalPosition(Vector3f(0.5f, 0, 0));
    const Vector3f position = child.transform->GetPosition();
    const Quaternionf rotation = child.transform->GetRotation();
    const Vector3f scale = child.transform->GetWorldScaleLossy();

    EXPECT_TRUE(child.transform->SetParent(b.transform, Transform::kWorldPositionStays));
    EXPECT_TRUE(Near(position, child.transform->GetPosition()));
    EXPECT_TRUE(CompareApproximately(rotation, child.transform->GetRotation(), 1e-4f));
    EXPECT_TRUE(Near(scale, child.transform->GetWorldScaleLossy()));
    EXPECT_EQ(b.transform, child.transform->GetParent());
    EXPECT_EQ(0, a.transform->GetChildrenCount());
    EXPECT_EQ(1, b.transform->GetChildrenCount());

    // Without keeping, the local values stay.
    const Vector3f local = child.transform->GetLocalPosition();
    EXPECT_TRUE(child.transform->SetParent(a.transform, Transform::kLocalPositionStays));
    EXPECT_TRUE(Near(local, child.transform->GetLocalPosition(), 0.0f));
}

TEST_F(TransformTest, RefusedReparenting)
{
    Node root = Make("root");
    Node child = Make("child", root.transform);
    Node grandChild = Make("grandChild", child.transform);
    EXPECT_TRUE(child.transform->SetParent(root.transform));
    EXPECT_FALSE(root.transform->SetParent(grandChild.transform));
    EXPECT_FALSE(root.transform->SetParent(root.transform));
    EXPECT_EQ(nullptr, root.transform->GetParent());
    EXPECT_EQ(1, root.transform->GetChildrenCount());
}

TEST_F(TransformTest, SiblingIndex)
{
    Node root = Make("root");
    Node a = Make("a", root.transform);
    Node b = Make("b", root.transform);
    Node c = Make("c", root.transform);
    a.transform->SetSiblingIndexInternal(-1, true);
    EXPECT_EQ(0, b.transform->GetOrder());
    EXPECT_EQ(1, c.transform->GetOrder());
    EXPECT_EQ(2, a.transform->GetOrder());
    c.transform->SetSiblingIndexInternal(0, true);
    EXPECT_EQ(0, c.transform->GetOrder());
}

TEST_F(TransformTest, QuietSettersAnnounceOnce)
{
    Node root = Make("root");
    Node child = Make("child", root.transform);
    root.transform->GetLocalToWorldMatrix();
    child.transform->GetLocalToWorldMatrix();
    child.transform->SetHasChanged(false);
    child.transform->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, 0.000001f));
    EXPECT_EQ(0, child.transform->GetPendingChangeMask());
    child.transform->SetLocalPositionOnCompareWithoutNotification(Vector3f(3, 0, 0));
    child.transform->SetLocalScaleOnCompareWithoutNotification(Vector3f(2, 2, 2));
    EXPECT_EQ(0x9, child.transform->GetPendingChangeMask());
    EXPECT_FALSE(child.transform->GetHasChanged());
    root.transform->SendTransformChangedToModifiedTransforms();
    EXPECT_EQ(0, child.transform->GetPendingChangeMask());
    EXPECT_TRUE(child.transform->GetHasChanged());
    EXPECT_TRUE(Near(Vector3f(3, 0, 0), child.transform->GetLocalToWorldMatrix().GetPosition()));
}

TEST_F(TransformTest, StreamedRoundTripOfHierarchy)
{
    Node root = Make("root");
    Node child = Make("child", root.transform);
    child.transform->SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(-2, -2, -2));
    root.gameObject->SetLayer(5);
    root.gameObject->SetTag(3);

    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter memory(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection::NoTarget());
        writer.GetCachedWriter().InitWrite(memory);
        child.transform->VirtualRedirectTransfer(writer);
        root.gameObject->VirtualRedirectTransfer(writer);
        ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
    }
    Transform readTransform(kMemBaseObject, kCreateObjectDefault);
    GameObject readObject(kMemBaseObject, kCreateObjectDefault);
    {
        MemoryCacheReader memory(bytes);
        StreamedBinaryRead<false> reader;
        reader.Init(0, kMemDefault);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        readTransform.VirtualRedirectTransfer(reader);
        readObject.VirtualRedirectTransfer(reader);
        EXPECT_EQ(bytes.size(), reader.GetCachedReader().End());
    }
    EXPECT_TRUE(Near(Vector3f(1, 2, 3), readTransform.GetLocalPosition(), 0.0f));
    EXPECT_TRUE(Near(Vector3f(-2, -2, -2), readTransform.GetLocalScale(), 0.0f));
    EXPECT_EQ(6, readTransform.GetLocalTransformType());
    EXPECT_EQ(root.transform, readTransform.GetParent());
    EXPECT_EQ(child.gameObject, readTransform.GetGameObjectPtr());
    EXPECT_STREQ("root", readObject.GetName());
    EXPECT_EQ(5u, readObject.GetLayer());
    EXPECT_EQ(3u, readObject.GetTag());
    ASSERT_EQ(1, readObject.GetComponentCount());
    EXPECT_EQ(root.transform, readObject.GetComponentPtrAtIndex(0));
    EXPECT_EQ(kClassIDTransform, readObject.GetComponentClassIDAtIndex(0));
    readTransform.SetGameObjectInternal(nullptr);
}
