#include "Runtime/Objects/SceneGraph/GameObject.h"

#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"

#include <gtest/gtest.h>

using namespace Velto;

namespace
{
typedef std::vector<int> IDs;

const Transform::SetParentOption kQuietReparent
    = static_cast<Transform::SetParentOption>(Transform::kLocalPositionStays | Transform::kDisableNotifications);

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class GameObjectConsistencyTest : public GameObjectTest
{
protected:
    // A child game object with a transform, hung under the given transform.
    Transform& MakeChild(const char* name, Transform& parent)
    {
        GameObject& child = Make(name);
        Transform& transform = AttachTransform(child);
        transform.SetParent(&parent, kQuietReparent);
        return transform;
    }
};
} // namespace

TEST_F(GameObjectConsistencyTest, TwoTransformsCollapseToOneAtTheFront)
{
    GameObject& gameObject = Make("Twin");
    Attach(gameObject, kClassIDMeshRenderer);
    Transform& first = AttachTransform(gameObject);
    Transform& second = AttachTransform(gameObject);
    const int secondID = second.GetInstanceID();
    Transform& child = MakeChild("Child", second);

    ConsoleCapture console;
    gameObject.CheckConsistency();

    EXPECT_EQ((IDs { kClassIDTransform, kClassIDMeshRenderer }), ClassIDs(gameObject));
    EXPECT_EQ(&first, gameObject.QueryComponentTransform());
    EXPECT_FALSE(IsAlive(secondID));
    // The hierarchy moved to the survivor.
    EXPECT_EQ(&first, child.GetParent());
    ASSERT_EQ(1, first.GetChildrenCount());
    EXPECT_EQ(&child, &first.GetChild(0));
    EXPECT_NE(
        std::string::npos, console.Get().find("GameObject has multiple Transform components! Merged into single one."));
}

TEST_F(GameObjectConsistencyTest, MixedTransformsCollapseInOneCall)
{
    GameObject& gameObject = Make("Mixed");
    Attach(gameObject, kClassIDMeshFilter);
    Transform& plain = AttachTransform(gameObject);
    plain.SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Transform& rect = AttachTransform(gameObject, kClassIDRectTransform);
    Transform& other = AttachTransform(gameObject, kClassIDRectTransform);
    Transform& parent = *static_cast<Transform*>(AddComponent(Make("Parent"), kClassIDTransform));
    plain.SetParent(&parent, kQuietReparent);

    EXPECT_FALSE(gameObject.EnsureUniqueTransform(false, true));

    // A RectTransform wins over a Transform and takes its local values and its place.
    EXPECT_EQ((IDs { kClassIDRectTransform, kClassIDMeshFilter }), ClassIDs(gameObject));
    EXPECT_EQ(&rect, gameObject.QueryComponentTransform());
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), rect.GetLocalPosition());
    EXPECT_EQ(&parent, rect.GetParent());
    ASSERT_EQ(1, parent.GetChildrenCount());
    EXPECT_EQ(&rect, &parent.GetChild(0));
    (void)other;
}

TEST_F(GameObjectConsistencyTest, AddingTheOtherTransformClassReplacesTheOld)
{
    GameObject& gameObject = Make("Swap");
    Transform* plain = static_cast<Transform*>(AddComponent(gameObject, kClassIDTransform));
    plain->SetLocalPosition(Vector3f(4.0f, 5.0f, 6.0f));
    AddComponent(gameObject, kClassIDMeshFilter);

    Component* rect = AddComponent(gameObject, kClassIDRectTransform);
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ((IDs { kClassIDRectTransform, kClassIDMeshFilter }), ClassIDs(gameObject));
    EXPECT_EQ(Vector3f(4.0f, 5.0f, 6.0f), static_cast<Transform*>(rect)->GetLocalPosition());

    // A Transform asked for explicitly wins over the RectTransform.
    Component* back = AddComponentUnchecked(gameObject, kClassIDTransform, nullptr, nullptr);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ((IDs { kClassIDTransform, kClassIDMeshFilter }), ClassIDs(gameObject));
    EXPECT_EQ(Vector3f(4.0f, 5.0f, 6.0f), static_cast<Transform*>(back)->GetLocalPosition());

    // Adding a second of the surviving class unchecked gives nothing back: it is merged away.
    Component* merged = AddComponentUnchecked(gameObject, kClassIDRectTransform, nullptr, nullptr);
    EXPECT_NE(nullptr, merged);
    EXPECT_EQ(nullptr, AddComponentUnchecked(gameObject, kClassIDRectTransform, nullptr, nullptr));
    EXPECT_EQ(2, gameObject.GetComponentCount());
}

TEST_F(GameObjectConsistencyTest, MissingTransformIsAddedAtTheFront)
{
    GameObject& gameObject = Make("Bare");
    Attach(gameObject, kClassIDMeshFilter);
    ConsoleCapture console;
    EXPECT_TRUE(gameObject.EnsureUniqueTransform(false, false));
    EXPECT_EQ((IDs { kClassIDTransform, kClassIDMeshFilter }), ClassIDs(gameObject));
    EXPECT_NE(
        std::string::npos, console.Get().find("Transform component could not be found on game object. Adding one!"));
}

TEST_F(GameObjectConsistencyTest, PrefabWithTwoTransformsIsLeftAlone)
{
    GameObject& gameObject = Make("Prefab");
    AttachTransform(gameObject);
    AttachTransform(gameObject);
    gameObject.SetIsPersistent(true);
    ConsoleCapture console;
    gameObject.CheckConsistency();
    EXPECT_EQ((IDs { kClassIDTransform, kClassIDTransform }), ClassIDs(gameObject));
    EXPECT_NE(std::string::npos,
        console.Get().find("Prefab has multiple Transform components! Removing them automatically would not be safe."));
    gameObject.SetIsPersistent(false);
}

TEST_F(GameObjectConsistencyTest, BrokenListsAreRepaired)
{
    GameObject& gameObject = Make("Loaded");
    AttachTransform(gameObject);
    TestComponent& filter = Attach(gameObject, kClassIDMeshFilter);
    GameObject::Container& list = gameObject.GetComponentContainerInternal();
    // Listed twice; an entry that failed to load; an entry of class 17, dropped silently.
    list.push_back(list[1]);
    list.push_back(GameObject::ComponentPair(kClassIDMeshRenderer, ImmediatePtr<Component>()));
    list.push_back(GameObject::ComponentPair(17, ImmediatePtr<Component>()));
    // A stale class id in an entry.
    TestComponent& collider = Attach(gameObject, kClassIDBoxCollider);
    list.back().first = kClassIDSphereCollider;
    // A component that lost its link back.
    TestComponent& orphan = Attach(gameObject, kClassIDLight);
    orphan.SetGameObjectInternal(nullptr);
    // A component that belongs to another game object.
    GameObject& other = Make("Other");
    TestComponent& foreign = Attach(other, kClassIDCamera);
    list.push_back(GameObject::ComponentPair(kClassIDCamera, ImmediatePtr<Component>(&foreign)));

    ConsoleCapture console;
    gameObject.CheckConsistency();
    const std::string log = console.Get();

    EXPECT_EQ(
        (IDs { kClassIDTransform, kClassIDMeshFilter, kClassIDBoxCollider, kClassIDLight }), ClassIDs(gameObject));
    EXPECT_EQ(1u,
        Occurrences(log,
            "Object GameObject (named 'Loaded') has multiple entries of the same MeshFilter component. "
            "Removing it!"));
    EXPECT_EQ(
        1u, Occurrences(log, "Component MeshRenderer could not be loaded when loading game object. Cleaning up!"));
    EXPECT_EQ(1u, Occurrences(log, "could not be loaded"));
    EXPECT_EQ(1u, Occurrences(log, "Component (Light) has a broken GameObject reference. Fixing!"));
    EXPECT_EQ(1u, Occurrences(log, "Failed to load component (Camera)! Removing it!"));
    EXPECT_EQ(&gameObject, orphan.GetGameObjectPtr());
    EXPECT_EQ(&other, foreign.GetGameObjectPtr());
    EXPECT_EQ(61, foreign.GetHideFlags());
    EXPECT_EQ(std::string::npos, log.find("multiple Transform"));
    (void)filter;
    (void)collider;
}

TEST_F(GameObjectConsistencyTest, ComponentRelistsItselfWithItsGameObject)
{
    GameObject& gameObject = Make("Owner");
    AttachTransform(gameObject);
    TestComponent* stray
        = static_cast<TestComponent*>(Object::Produce(kClassIDMeshFilter, 0, kMemBaseObject, kCreateObjectDefault));
    stray->SetGameObjectInternal(&gameObject);
    ConsoleCapture console;
    stray->CheckConsistency();
    EXPECT_EQ(1, gameObject.GetComponentIndex(stray));
    EXPECT_NE(std::string::npos,
        console.Get().find("CheckConsistency: GameObject does not reference component MeshFilter. Fixing."));

    console.Clear();
    stray->CheckConsistency();
    EXPECT_EQ("", console.Get());
}

// Stored hierarchies can contradict themselves; loading repairs them before anything walks them,
// and destruction leaves no link into what it freed.
class LoadedHierarchyTest : public GameObjectConsistencyTest
{
protected:
    Transform& MakeLoneTransform()
    {
        Transform* transform
            = static_cast<Transform*>(Object::Produce(kClassIDTransform, 0, kMemBaseObject, kCreateObjectDefault));
        m_LoneTransforms.push_back(transform->GetInstanceID());
        return *transform;
    }
    void TearDown() override
    {
        GameObjectConsistencyTest::TearDown();
        for (int instanceID : m_LoneTransforms)
            if (Object* transform = Object::IDToPointer(instanceID))
                DestroyObjectHighLevel(transform, true);
    }

    std::vector<int> m_LoneTransforms;
};

TEST_F(LoadedHierarchyTest, ATransformItsGameObjectDoesNotListIsTheOneTransformAfterLoading)
{
    // The game object is stored first, so it is checked first unless components go before it:
    // it would then add a transform of its own and end with two.
    GameObject& gameObject = Make("Loaded");
    Transform& stored = MakeLoneTransform();
    stored.SetGameObjectInternal(&gameObject);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(gameObject);
    queue.Add(stored);
    ConsoleCapture console;
    queue.PersistentManagerAwakeFromLoad();

    EXPECT_EQ((IDs { kClassIDTransform }), ClassIDs(gameObject));
    EXPECT_EQ(&stored, gameObject.QueryComponentTransform());
    EXPECT_EQ(std::string::npos, console.Get().find("Adding one!"));
}

TEST_F(LoadedHierarchyTest, AChildWithoutAGameObjectOutlivesItsDestroyedFather)
{
    GameObject& parent = Make("Parent");
    Transform& parentTransform = AttachTransform(parent);
    Transform& child = MakeLoneTransform();
    child.SetParent(&parentTransform, kQuietReparent);
    ASSERT_EQ(&parentTransform, child.GetParent());

    DestroyObjectHighLevel(&parent, false);

    ASSERT_TRUE(IsAlive(child.GetInstanceID()));
    EXPECT_EQ(nullptr, child.GetParent());
}

TEST_F(LoadedHierarchyTest, AFatherWithoutAGameObjectLeavesNoLinkInItsChildren)
{
    Transform& father = MakeLoneTransform();
    GameObject& childObject = Make("Child");
    Transform& child = AttachTransform(childObject);
    child.SetParent(&father, kQuietReparent);
    ASSERT_EQ(&father, child.GetParent());
    const int fatherID = father.GetInstanceID();

    DestroyObjectHighLevel(&father, false);

    EXPECT_FALSE(IsAlive(fatherID));
    EXPECT_EQ(nullptr, child.GetParent());
}

TEST_F(LoadedHierarchyTest, AChildWithoutAGameObjectLeavesItsFathersListWhenDestroyed)
{
    for (const bool fatherHasAGameObject : { false, true })
    {
        Transform* father = &MakeLoneTransform();
        if (fatherHasAGameObject)
            father = &AttachTransform(Make("Father"));
        Transform& child = MakeLoneTransform();
        child.SetParent(father, kQuietReparent);
        ASSERT_EQ(1, father->GetChildrenCount());

        DestroyObjectHighLevel(&child, false);

        // The father walks its children when it goes, and must not meet the freed one.
        EXPECT_EQ(0, father->GetChildrenCount()) << fatherHasAGameObject;
        DestroyObjectHighLevel(fatherHasAGameObject ? static_cast<Object*>(father->GetGameObjectPtr()) : father, false);
    }
}
