#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Velto;

namespace
{
typedef std::vector<std::string> Events;

class DestroyTest : public GameObjectTest
{
protected:
    // A game object with a TextMesh (and so a Transform and a MeshRenderer).
    GameObject& MakeLabel(const char* name)
    {
        GameObject& gameObject = Make(name);
        AddComponent(gameObject, kClassIDTextMesh);
        return gameObject;
    }
    static size_t IndexOf(const Events& events, const std::string& event)
    {
        return std::find(events.begin(), events.end(), event) - events.begin();
    }
};
} // namespace

TEST_F(DestroyTest, DependencyKeepsARequiredComponent)
{
    GameObject& gameObject = MakeLabel("Label");
    Component* renderer = gameObject.QueryComponentExactTypeImplementation(kClassIDMeshRenderer);
    VeltoStr error;
    EXPECT_FALSE(CanRemoveComponent(*renderer, &error));
    EXPECT_EQ("Can't remove MeshRenderer because TextMesh depends on it", error);

    ConsoleCapture console;
    DestroyObjectHighLevel(renderer);
    EXPECT_NE(std::string::npos, console.Get().find("Can't remove MeshRenderer because TextMesh depends on it"));
    EXPECT_EQ(1, gameObject.GetComponentIndex(renderer));

    // With a second renderer either one may go.
    Component* spare = AddComponentUnchecked(gameObject, kClassIDMeshRenderer, nullptr, nullptr);
    EXPECT_TRUE(CanRemoveComponent(*renderer, &error));
    EXPECT_TRUE(error.empty());
    const int spareID = spare->GetInstanceID();
    DestroyObjectHighLevel(spare);
    EXPECT_FALSE(IsAlive(spareID));
    EXPECT_EQ(3, gameObject.GetComponentCount());
}

TEST_F(DestroyTest, ScriptDependentsAreNamedAsScripts)
{
    FakeScriptBehaviourBridge scripts;
    FakeScriptClass& mover = scripts.Script("Mover");
    mover.required = { &scripts.Native(kClassIDRigidbody) };
    GameObject& gameObject = Make("Player");
    AddComponent(gameObject, "Mover");
    Component* body = gameObject.QueryComponentExactTypeImplementation(kClassIDRigidbody);
    VeltoStr error;
    EXPECT_FALSE(CanRemoveComponent(*body, &error));
    EXPECT_EQ("Can't remove Rigidbody because Mover (Script) depends on it", error);
    // A replacement that satisfies the script lets it go.
    EXPECT_TRUE(CanReplaceComponent(*body, kClassIDRigidbody, &error));
}

TEST_F(DestroyTest, TransformsAreNotDestroyedAsComponents)
{
    GameObject& gameObject = Make("Frame");
    Component* transform = AddComponent(gameObject, kClassIDTransform);
    ConsoleCapture console;
    DestroyObjectHighLevel(transform);
    EXPECT_NE(std::string::npos,
        console.Get().find("Can't destroy Transform component of 'Frame'. If you want to destroy the game object, "
                           "please call 'Destroy' on the game object instead. Destroying the transform component is "
                           "not allowed."));

    GameObject& canvas = Make("Canvas");
    Component* rect = AddComponent(canvas, kClassIDRectTransform);
    console.Clear();
    DestroyObjectHighLevel(rect, true);
    EXPECT_NE(std::string::npos,
        console.Get().find("Can't destroy RectTransform component of 'Canvas'. If you want to destroy the game "
                           "object, please call 'Destroy' on the game object instead. Destroying the RectTransform "
                           "component is not allowed."));
    EXPECT_EQ(transform, gameObject.GetComponentPtrAtIndex(0));
    EXPECT_EQ(rect, canvas.GetComponentPtrAtIndex(0));
}

TEST_F(DestroyTest, ComponentIsToldThenRemovedThenDestroyed)
{
    GameObject& gameObject = Make("Box");
    Component* collider = AddComponent(gameObject, kClassIDBoxCollider);
    TestComponent::s_Events.clear();
    DestroyObjectHighLevel(collider);
    EXPECT_EQ((Events { "Deactivate BoxCollider 1", "WillDestroy BoxCollider", "Destroyed BoxCollider" }),
        TestComponent::s_Events);
    EXPECT_EQ(1, gameObject.GetComponentCount());

    // Inactive: no deactivation.
    gameObject.SetSelfActive(false);
    collider = AddComponent(gameObject, kClassIDBoxCollider);
    TestComponent::s_Events.clear();
    DestroyObjectHighLevel(collider);
    EXPECT_EQ((Events { "WillDestroy BoxCollider", "Destroyed BoxCollider" }), TestComponent::s_Events);
}

TEST_F(DestroyTest, ComponentDestroyedByItsOwnCallbackIsDestroyedOnce)
{
    GameObject& gameObject = Make("Self");
    Component* collider = AddComponent(gameObject, kClassIDBoxCollider);
    TestComponent::s_OnDeactivate = [&](TestComponent& component)
    {
        TestComponent::s_OnDeactivate = nullptr;
        DestroyObjectHighLevel(&component);
    };
    TestComponent::s_Events.clear();
    DestroyObjectHighLevel(collider);
    EXPECT_EQ(1, std::count(TestComponent::s_Events.begin(), TestComponent::s_Events.end(), "Destroyed BoxCollider"));
    EXPECT_EQ(1, gameObject.GetComponentCount());
}

TEST_F(DestroyTest, RefusedDestructionsLeaveTheObjectAlone)
{
    GameObject& gameObject = Make("Kept");
    Component* collider = AddComponent(gameObject, kClassIDBoxCollider);
    ConsoleCapture console;

    SetDisableImmediateDestruction(true);
    DestroyObjectHighLevel(collider);
    DestroyObjectHighLevel(&gameObject);
    SetDisableImmediateDestruction(false);
    EXPECT_NE(std::string::npos,
        console.Get().find("Destroying components immediately is not permitted during physics trigger/contact, "
                           "animation event callbacks or OnValidate. You must use Destroy instead."));
    EXPECT_NE(std::string::npos,
        console.Get().find("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                           "animation event callbacks or OnValidate. You must use Destroy instead."));

    // From inside the activation walk.
    console.Clear();
    TestComponent::s_OnDeactivate = [&](TestComponent&)
    {
        TestComponent::s_OnDeactivate = nullptr;
        DestroyObjectHighLevel(gameObject.GetComponentPtrAtIndex(0));
        DestroyObjectHighLevel(&gameObject);
    };
    gameObject.SetSelfActive(false);
    EXPECT_NE(std::string::npos,
        console.Get().find("Cannot destroy Component while GameObject is being activated or deactivated."));
    EXPECT_NE(
        std::string::npos, console.Get().find("Cannot destroy GameObject while it is being activated or deactivated."));

    EXPECT_EQ(2, gameObject.GetComponentCount());
    EXPECT_TRUE(IsAlive(gameObject.GetInstanceID()));
    EXPECT_TRUE(IsAlive(collider->GetInstanceID()));
}

TEST_F(DestroyTest, DestroyingTwiceFromACallbackIsRefused)
{
    GameObject& gameObject = Make("Twice");
    AddComponent(gameObject, kClassIDBoxCollider);
    ConsoleCapture console;
    TestComponent::s_OnWillDestroy = [&](TestComponent& component)
    {
        TestComponent::s_OnWillDestroy = nullptr;
        DestroyObjectHighLevel(&gameObject);
        DestroyObjectHighLevel(&component);
    };
    const int gameObjectID = gameObject.GetInstanceID();
    DestroyObjectHighLevel(&gameObject);
    EXPECT_FALSE(IsAlive(gameObjectID));
    EXPECT_EQ(1, std::count(TestComponent::s_Events.begin(), TestComponent::s_Events.end(), "Destroyed BoxCollider"));
    EXPECT_NE(std::string::npos,
        console.Get().find("Destroying object multiple times. Don't use DestroyImmediate on the same object in "
                           "OnDisable or OnDestroy."));
}

TEST_F(DestroyTest, HierarchyGoesInOneBatchChildrenFirst)
{
    GameObject& root = Make("Root");
    Transform& rootTransform = *static_cast<Transform*>(AddComponent(root, kClassIDTransform));
    AddComponent(root, kClassIDLight);
    const char* childNames[] = { "Left", "Right" };
    const int childClasses[] = { kClassIDCamera, kClassIDBoxCollider };
    std::vector<int> ids = { root.GetInstanceID(), rootTransform.GetInstanceID() };
    for (int i = 0; i < 2; ++i)
    {
        GameObject& child = Make(childNames[i]);
        Transform& transform = *static_cast<Transform*>(AddComponent(child, kClassIDTransform));
        transform.SetParent(&rootTransform);
        ids.push_back(child.GetInstanceID());
        ids.push_back(AddComponent(child, childClasses[i])->GetInstanceID());
    }
    GameObject& holder = Make("Holder");
    Transform& holderTransform = *static_cast<Transform*>(AddComponent(holder, kClassIDTransform));
    rootTransform.SetParent(&holderTransform);
    TestComponent::s_Events.clear();

    DestroyObjectHighLevel(&root);

    for (int id : ids)
        EXPECT_FALSE(IsAlive(id)) << id;
    const Events& events = TestComponent::s_Events;
    // Told at once, children before their parent; destroyed children first.
    EXPECT_LT(IndexOf(events, "Deactivate Camera 2"), IndexOf(events, "Deactivate Light 2"));
    EXPECT_LT(IndexOf(events, "Deactivate Light 2"), IndexOf(events, "WillDestroy Light"));
    EXPECT_LT(IndexOf(events, "Destroyed Camera"), IndexOf(events, "Destroyed Light"));
    EXPECT_LT(IndexOf(events, "Destroyed BoxCollider"), IndexOf(events, "Destroyed Light"));
    EXPECT_EQ(0, holderTransform.GetChildrenCount());
}

TEST_F(DestroyTest, OtherObjects)
{
    ConsoleCapture console;
    Object* bundle = ProduceTableObject(kClassIDAssetBundle);
    DestroyObjectHighLevel(bundle);
    EXPECT_TRUE(IsAlive(bundle->GetInstanceID()));
    EXPECT_NE(std::string::npos,
        console.Get().find("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy "
                           "an AssetBundle."));
    DestroySingleObject(bundle);

    Object* material = ProduceTableObject(kClassIDMaterial);
    const int materialID = material->GetInstanceID();
    DestroyObjectHighLevel(material);
    EXPECT_FALSE(IsAlive(materialID));
    DestroyObjectHighLevel(nullptr);
}

namespace
{
class HierarchyTest : public GameObjectTest
{
protected:
    Transform& MakeNode(const char* name, Transform* parent)
    {
        GameObject& gameObject = Make(name);
        Transform& transform = *static_cast<Transform*>(AddComponent(gameObject, kClassIDTransform));
        if (parent != nullptr)
            transform.SetParent(parent);
        return transform;
    }
    static int IDOf(Transform& transform) { return transform.GetGameObject().GetInstanceID(); }
};
} // namespace

TEST_F(HierarchyTest, ObjectBeingActivatedSurvivesItsParentsDestruction)
{
    Transform& root = MakeNode("Root", nullptr);
    Transform& busy = MakeNode("Busy", &root);
    Transform& grandchild = MakeNode("Grandchild", &busy);
    const int rootID = IDOf(root);
    const int grandchildID = IDOf(grandchild);
    AddComponent(busy.GetGameObject(), kClassIDMeshFilter);

    ConsoleCapture console;
    TestComponent::s_OnDeactivate = [&](TestComponent&)
    {
        TestComponent::s_OnDeactivate = nullptr;
        DestroyObjectHighLevel(&root.GetGameObject());
    };
    busy.GetGameObject().SetSelfActive(false);

    EXPECT_FALSE(IsAlive(rootID));
    EXPECT_FALSE(IsAlive(grandchildID));
    EXPECT_TRUE(IsAlive(IDOf(busy)));
    // It lives on as a root that holds nothing destroyed.
    EXPECT_EQ(nullptr, busy.GetParent());
    EXPECT_EQ(0, busy.GetChildrenCount());
    EXPECT_NE(
        std::string::npos, console.Get().find("Cannot destroy GameObject while it is being activated or deactivated."));
}

TEST_F(HierarchyTest, ChildHierarchiesGoWhileTheTransformStays)
{
    Transform& root = MakeNode("Root", nullptr);
    Transform& left = MakeNode("Left", &root);
    Transform& leaf = MakeNode("Leaf", &left);
    Transform& right = MakeNode("Right", &root);
    const int ids[] = { IDOf(left), IDOf(leaf), IDOf(right) };
    DestroyTransformComponentAndChildHierarchy(root);
    for (int id : ids)
        EXPECT_FALSE(IsAlive(id));
    EXPECT_TRUE(IsAlive(IDOf(root)));
    EXPECT_EQ(0, root.GetChildrenCount());
}

TEST_F(HierarchyTest, UnloadingASubtreeLeavesItsParentClean)
{
    Transform& root = MakeNode("Root", nullptr);
    Transform& child = MakeNode("Child", &root);
    Transform& leaf = MakeNode("Leaf", &child);
    const int childID = IDOf(child);
    const int leafID = IDOf(leaf);
    const int transformID = child.GetInstanceID();
    TestComponent::s_Events.clear();
    UnloadGameObjectHierarchy(child.GetGameObject());
    EXPECT_FALSE(IsAlive(childID));
    EXPECT_FALSE(IsAlive(leafID));
    EXPECT_FALSE(IsAlive(transformID));
    EXPECT_EQ(0, root.GetChildrenCount());
    // Nothing is told: no deactivation, no destruction notice.
    EXPECT_TRUE(TestComponent::s_Events.empty());
}
