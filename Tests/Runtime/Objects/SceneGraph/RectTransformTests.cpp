#include "Runtime/Objects/SceneGraph/RectTransform.h"
#include "Runtime/Objects/SceneGraph/TransformMerge.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"

#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Velto;
using UI::RectTransform;

namespace
{
std::vector<std::string> g_Messages;

// Logs "<game object>:<message>" for the two rect-transform messages it listens to. It claims
// the id of a component class that has no handlers of its own here.
class MessageListener : public Component
{
public:
    MessageListener(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDCanvasRenderer; }
};

void LogDimensionsChange(void* receiver, int, MessageData&)
{
    g_Messages.push_back(std::string(static_cast<Component*>(receiver)->GetName()) + ":dimensions");
}

void LogRemoved(void* receiver, int, MessageData&)
{
    g_Messages.push_back(std::string(static_cast<Component*>(receiver)->GetName()) + ":removed");
}

// A component standing in for the sprite renderer (exact class 212).
class FakeSpriteRenderer : public Component
{
public:
    FakeSpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDSpriteRenderer; }
};

bool NearRect(const Rectf& expected, const Rectf& actual)
{
    const float e = 1e-4f;
    return std::fabs(expected.x - actual.x) < e && std::fabs(expected.y - actual.y) < e
        && std::fabs(expected.width - actual.width) < e && std::fabs(expected.height - actual.height) < e;
}

::testing::AssertionResult RectIs(const Rectf& expected, const Rectf& actual)
{
    if (NearRect(expected, actual))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rect (" << actual.x << ", " << actual.y << ", " << actual.width << ", "
                                         << actual.height << "), expected (" << expected.x << ", " << expected.y << ", "
                                         << expected.width << ", " << expected.height << ")";
}

class RectTransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        if (GetCommonStringTable() == nullptr)
            CommonStringTable::StaticInitialize(nullptr);
        GameObject::InitializeMessageIdentifiers();
        RectTransform::InitializeClass();
        GameObject::RegisterMessageHandler(
            kClassIDCanvasRenderer, kOnRectTransformDimensionsChange, &LogDimensionsChange, 0);
        GameObject::RegisterMessageHandler(kClassIDCanvasRenderer, kOnRectTransformRemoved, &LogRemoved, 0);
        GameObject::InitializeMessageHandlers();
        g_Messages.clear();
    }
    void TearDown() override
    {
        for (auto it = m_Nodes.rbegin(); it != m_Nodes.rend(); ++it)
            it->transform->SetParent(nullptr, Transform::kDisableNotifications);
        for (Node& node : m_Nodes)
        {
            while (node.gameObject->GetComponentCount() > 0)
            {
                Component* component = node.gameObject->GetComponentPtrAtIndex(0);
                node.gameObject->RemoveComponentAtIndex(0);
                DestroySingleObject(component);
            }
            DestroySingleObject(node.gameObject);
        }
        GameObject::CleanupMessageHandlers();
        RectTransform::SetSpriteShapeFunction(nullptr);
        RectTransform::CleanupClass();
    }

    struct Node
    {
        GameObject* gameObject;
        RectTransform* transform;
    };

    template<class T>
    T* AddComponent(GameObject* gameObject)
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        gameObject->AddComponentInternal(component);
        return component;
    }

    RectTransform* Make(const char* name, RectTransform* parent = nullptr)
    {
        Node node;
        node.gameObject = VELTO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(node.gameObject);
        node.gameObject->Reset();
        node.gameObject->SetName(name);
        node.transform = AddComponent<RectTransform>(node.gameObject);
        AddComponent<MessageListener>(node.gameObject);
        if (parent != nullptr)
            node.transform->SetParent(parent, Transform::kLocalPositionStays);
        m_Nodes.push_back(node);
        return node.transform;
    }

    // A root whose own rect is (0, 0, width, height): pivot at its lower-left corner.
    RectTransform* MakeRoot(const char* name, float width, float height)
    {
        RectTransform* root = Make(name);
        root->SetPivot(Vector2f(0.0f, 0.0f));
        root->SetSizeDelta(Vector2f(width, height));
        return root;
    }

    static void Stretch(RectTransform* transform)
    {
        transform->SetAnchorMin(Vector2f(0.0f, 0.0f));
        transform->SetAnchorMax(Vector2f(1.0f, 1.0f));
        transform->SetSizeDelta(Vector2f(0.0f, 0.0f));
    }

    std::vector<Node> m_Nodes;
};

TEST_F(RectTransformTest, DefaultUnderARootIsAHundredSquareAroundThePivot)
{
    RectTransform* root = Make("root");
    EXPECT_TRUE(RectIs(Rectf(-50, -50, 100, 100), root->GetRect()));
    EXPECT_TRUE(Near(Vector3f(0, 0, 0), root->GetLocalPosition()));

    // A default child of a default root: the father's rect centre is the father's pivot.
    RectTransform* child = Make("child", root);
    EXPECT_TRUE(RectIs(Rectf(-50, -50, 100, 100), child->GetRect()));
    EXPECT_TRUE(Near(Vector3f(0, 0, 0), child->GetLocalPosition()));

    Vector3f corners[4];
    root->GetLocalCorners(corners);
    EXPECT_TRUE(Near(Vector3f(-50, -50, 0), corners[0]));
    EXPECT_TRUE(Near(Vector3f(-50, 50, 0), corners[1]));
    EXPECT_TRUE(Near(Vector3f(50, 50, 0), corners[2]));
    EXPECT_TRUE(Near(Vector3f(50, -50, 0), corners[3]));
}

TEST_F(RectTransformTest, AnchorsPlaceTheRectInTheFathersRect)
{
    const struct
    {
        Vector2f anchorMin, anchorMax, sizeDelta, anchoredPosition, pivot;
        Vector3f localPosition;
        Rectf rect;
    } cases[] = {
        // Stretched over the whole father.
        { { 0, 0 }, { 1, 1 }, { 0, 0 }, { 0, 0 }, { 0.5f, 0.5f }, { 100, 50, 0 }, { -100, -50, 200, 100 } },
        // Stretched with a margin of 10 on every side.
        { { 0, 0 }, { 1, 1 }, { -20, -20 }, { 0, 0 }, { 0.5f, 0.5f }, { 100, 50, 0 }, { -90, -40, 180, 80 } },
        // A fixed 10 x 10 box anchored at the top-right corner, moved in by (-5, -5).
        { { 1, 1 }, { 1, 1 }, { 10, 10 }, { -5, -5 }, { 0.5f, 0.5f }, { 195, 95, 0 }, { -5, -5, 10, 10 } },
        // Stretched horizontally only, 30 high.
        { { 0, 0.5f }, { 1, 0.5f }, { 0, 30 }, { 0, 0 }, { 0.5f, 0.5f }, { 100, 50, 0 }, { -100, -15, 200, 30 } },
    };
    RectTransform* root = MakeRoot("root", 200, 100);
    ASSERT_TRUE(RectIs(Rectf(0, 0, 200, 100), root->GetRect()));
    for (const auto& c : cases)
    {
        RectTransform* child = Make("child", root);
        child->SetPivot(c.pivot);
        child->SetAnchorMin(c.anchorMin);
        child->SetAnchorMax(c.anchorMax);
        child->SetSizeDelta(c.sizeDelta);
        child->SetAnchoredPosition(c.anchoredPosition);
        EXPECT_TRUE(Near(c.localPosition, child->GetLocalPosition()));
        EXPECT_TRUE(RectIs(c.rect, child->GetRect()));
    }
}

TEST_F(RectTransformTest, MergingATransformIntoARectTransformMovesItsAnchoredPosition)
{
    RectTransform* rect = Make("panel");
    Transform* plain = VELTO_NEW(Transform, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(plain);
    plain->SetLocalPosition(Vector3f(7, 8, 0));

    Velto::MergeTransformComponents(*plain, *rect, true);
    EXPECT_EQ(7.0f, rect->GetAnchoredPosition().x);
    EXPECT_EQ(8.0f, rect->GetAnchoredPosition().y);
    DestroySingleObject(plain);
}

TEST_F(RectTransformTest, NearlyEqualValuesAreIgnored)
{
    const struct
    {
        float a, b;
        bool equal;
    } cases[] = {
        { 100.0f, 100.00005f, true },
        { 100.0f, 100.0002f, false },
        { 10.0f, 10.0001f, false },
        { 0.0f, 0.00007f, true },
        { 0.0f, -0.00009f, false },
        { 1000000.0f, 1000000.5f, true },
        { 1000000.0f, 1000002.0f, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.equal, RectTransform::CompareIgnoreLeastSignificantBits(c.a, c.b)) << c.a << " " << c.b;

    RectTransform* root = Make("root");
    g_Messages.clear();
    root->SetSizeDelta(Vector2f(100.00005f, 99.99995f));
    EXPECT_TRUE(g_Messages.empty());
    EXPECT_EQ(100.0f, root->GetSizeDelta().x);
    root->SetSizeDelta(Vector2f(100.0f, 120.0f));
    EXPECT_EQ(std::vector<std::string> { "root:dimensions" }, g_Messages);
    EXPECT_TRUE(RectIs(Rectf(-50, -60, 100, 120), root->GetRect()));
}

TEST_F(RectTransformTest, MovingTheLocalPositionMovesTheAnchoredPosition)
{
    RectTransform* root = MakeRoot("root", 200, 100);
    RectTransform* child = Make("child", root);
    child->SetAnchoredPosition(Vector2f(5, 5));
    const Vector3f start = child->GetLocalPosition();
    g_Messages.clear();
    child->SetLocalPosition(start + Vector3f(10, 0, 3));
    EXPECT_TRUE(Near(start + Vector3f(10, 0, 3), child->GetLocalPosition()));
    EXPECT_FLOAT_EQ(15.0f, child->GetAnchoredPosition().x);
    EXPECT_FLOAT_EQ(5.0f, child->GetAnchoredPosition().y);
    EXPECT_TRUE(RectIs(Rectf(-50, -50, 100, 100), child->GetRect()));
    EXPECT_TRUE(g_Messages.empty()) << "a move changes no dimensions";
}

TEST_F(RectTransformTest, FatherResizeReachesOnlyChangedDescendantsDeepestFirst)
{
    RectTransform* root = MakeRoot("root", 200, 100);
    RectTransform* stretched = Make("stretched", root);
    Stretch(stretched);
    RectTransform* inner = Make("inner", stretched);
    Stretch(inner);
    // A fixed-size box: it moves with the father but keeps its rect, so the descent ends there.
    RectTransform* fixed = Make("fixed", root);
    RectTransform* belowFixed = Make("belowFixed", fixed);
    Stretch(belowFixed);
    g_Messages.clear();

    root->SetSizeDelta(Vector2f(300, 100));
    EXPECT_EQ((std::vector<std::string> { "inner:dimensions", "stretched:dimensions", "root:dimensions" }), g_Messages);
    EXPECT_TRUE(RectIs(Rectf(-150, -50, 300, 100), inner->GetRect()));
    EXPECT_TRUE(Near(Vector3f(150, 50, 0), stretched->GetLocalPosition()));
    EXPECT_TRUE(Near(Vector3f(150, 50, 0), fixed->GetLocalPosition()));
    EXPECT_TRUE(RectIs(Rectf(-50, -50, 100, 100), belowFixed->GetRect()));
}

TEST_F(RectTransformTest, ReparentingRecomputesAgainstTheNewFather)
{
    RectTransform* wide = MakeRoot("wide", 400, 100);
    RectTransform* child = Make("child");
    Stretch(child);
    EXPECT_TRUE(RectIs(Rectf(0, 0, 0, 0), child->GetRect()));
    g_Messages.clear();
    child->SetParent(wide, Transform::kLocalPositionStays);
    EXPECT_TRUE(RectIs(Rectf(-200, -50, 400, 100), child->GetRect()));
    EXPECT_TRUE(Near(Vector3f(200, 50, 0), child->GetLocalPosition()));
    EXPECT_EQ(std::vector<std::string> { "child:dimensions" }, g_Messages);
}

TEST_F(RectTransformTest, SetWorldSpaceKeepsSizeAndWorldPositionUnderANewFather)
{
    RectTransform* first = MakeRoot("first", 200, 100);
    RectTransform* second = MakeRoot("second", 50, 50);
    second->SetLocalPosition(Vector3f(30, 40, 0));
    second->SetLocalScale(Vector3f(2, 2, 2));
    RectTransform* child = Make("child", first);
    Stretch(child);

    Vector3f position;
    Rectf rect;
    child->GetWorldSpace(position, rect);
    child->SetParent(second, Transform::kLocalPositionStays);
    child->SetWorldSpace(position, rect);
    EXPECT_TRUE(Near(position, child->GetPosition(), 1e-3f));
    EXPECT_TRUE(RectIs(Rectf(-100, -50, 200, 100), child->GetRect()));
}

TEST_F(RectTransformTest, RemovingARectTransformAloneTellsTheWholeHierarchyBelow)
{
    RectTransform* root = Make("root");
    RectTransform* child = Make("child", root);
    Make("grandchild", child);
    Make("other", root);
    g_Messages.clear();
    child->Deactivate(kNormalDeactivate);
    child->Deactivate(kWillDestroyGameObjectDeactivate);
    EXPECT_TRUE(g_Messages.empty());
    child->Deactivate(kWillDestroySingleComponentDeactivate);
    EXPECT_EQ((std::vector<std::string> { "child:removed", "grandchild:removed" }), g_Messages);
}

TEST_F(RectTransformTest, SmartResetSizesToTheSprite)
{
    RectTransform* plain = Make("plain");
    plain->SmartReset();
    EXPECT_EQ(100.0f, plain->GetSizeDelta().x) << "no sprite renderer: untouched";

    RectTransform* noSprite = Make("noSprite");
    AddComponent<FakeSpriteRenderer>(&noSprite->GetGameObject());
    noSprite->SmartReset();
    EXPECT_EQ(1.0f, noSprite->GetSizeDelta().x);
    EXPECT_EQ(1.0f, noSprite->GetSizeDelta().y);

    RectTransform::SetSpriteShapeFunction(
        [](Component&, RectTransform::SpriteShape& shape)
        {
            shape.rectSize = Vector2f(200, 100);
            shape.pixelsPerUnit = 100;
            shape.boundsMin = Vector2f(-1.0f, -0.25f);
            return true;
        });
    RectTransform* sprite = Make("sprite");
    AddComponent<FakeSpriteRenderer>(&sprite->GetGameObject());
    sprite->SmartReset();
    EXPECT_FLOAT_EQ(2.0f, sprite->GetSizeDelta().x);
    EXPECT_FLOAT_EQ(1.0f, sprite->GetSizeDelta().y);
    EXPECT_FLOAT_EQ(0.5f, sprite->GetPivot().x);
    EXPECT_FLOAT_EQ(0.25f, sprite->GetPivot().y);
    EXPECT_TRUE(RectIs(Rectf(-1.0f, -0.25f, 2.0f, 1.0f), sprite->GetRect()));
}

TEST_F(RectTransformTest, FieldsFollowTheTransformInTheStream)
{
    RectTransform* source = Make("source");
    source->SetAnchorMin(Vector2f(0.1f, 0.2f));
    source->SetAnchorMax(Vector2f(0.3f, 0.4f));
    source->SetAnchoredPosition(Vector2f(5, 6));
    source->SetSizeDelta(Vector2f(7, 8));
    source->SetPivot(Vector2f(0.9f, 1.0f));

    dynamic_array<uint8_t> transformOnly;
    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter memory(transformOnly);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection::NoTarget());
        writer.GetCachedWriter().InitWrite(memory);
        source->Transform::VirtualRedirectTransfer(writer);
        ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
    }
    {
        MemoryCacheWriter memory(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection::NoTarget());
        writer.GetCachedWriter().InitWrite(memory);
        source->VirtualRedirectTransfer(writer);
        ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
    }
    ASSERT_EQ(transformOnly.size() + 5 * 8, bytes.size());

    RectTransform target(kMemBaseObject, kCreateObjectDefault);
    {
        MemoryCacheReader memory(bytes);
        StreamedBinaryRead<false> reader;
        reader.Init(0, kMemDefault);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        target.VirtualRedirectTransfer(reader);
        EXPECT_EQ(bytes.size(), reader.GetCachedReader().End());
    }
    EXPECT_EQ(0.1f, target.GetAnchorMin().x);
    EXPECT_EQ(0.4f, target.GetAnchorMax().y);
    EXPECT_EQ(6.0f, target.GetAnchoredPosition().y);
    EXPECT_EQ(7.0f, target.GetSizeDelta().x);
    EXPECT_EQ(0.9f, target.GetPivot().x);

    // Older data named the anchored position "m_Position".
    const AllowNameConversions::OldNames* names
        = GetAllowNameConversions(GetGlobalAllowNameConversions(), "RectTransform", "m_AnchoredPosition");
    ASSERT_NE(nullptr, names);
    EXPECT_TRUE(IsNameConversionAllowed(names, "m_Position"));
}
} // namespace
