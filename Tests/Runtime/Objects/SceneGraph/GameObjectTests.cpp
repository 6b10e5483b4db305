#include "Runtime/Objects/SceneGraph/GameObject.h"

#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"

#include <gtest/gtest.h>

using namespace Velto;

namespace
{
typedef std::vector<int> IDs;

class GameObjectComponentsTest : public GameObjectTest
{
protected:
    // parent / child, each with a Transform and a MeshFilter.
    void MakePair()
    {
        m_Parent = &Make("Parent");
        m_Child = &Make("Child");
        Transform* parent = static_cast<Transform*>(AddComponent(*m_Parent, kClassIDTransform));
        Transform* child = static_cast<Transform*>(AddComponent(*m_Child, kClassIDTransform));
        child->SetParent(parent);
        m_ParentFilter = static_cast<TestComponent*>(AddComponent(*m_Parent, kClassIDMeshFilter));
        m_ChildFilter = static_cast<TestComponent*>(AddComponent(*m_Child, kClassIDMeshFilter));
    }
    GameObject* m_Parent = nullptr;
    GameObject* m_Child = nullptr;
    TestComponent* m_ParentFilter = nullptr;
    TestComponent* m_ChildFilter = nullptr;
};
} // namespace

TEST_F(GameObjectComponentsTest, LayerOutsideTheRangeIsRefused)
{
    GameObject& gameObject = Make("Layered");
    gameObject.SetLayer(31);
    ConsoleCapture console;
    for (int layer : { 32, -1 })
    {
        gameObject.SetLayer(layer);
        EXPECT_EQ(31u, gameObject.GetLayer());
    }
    EXPECT_NE(std::string::npos,
        console.Get().find("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
}

TEST_F(GameObjectComponentsTest, ActivatingAParentLeavesAnOwnInactiveChildAlone)
{
    MakePair();
    m_Child->SetSelfActive(false);
    m_Parent->SetSelfActive(false);
    m_ParentFilter->m_AwakeModes.clear();
    m_ChildFilter->m_AwakeModes.clear();

    m_Parent->SetSelfActive(true);
    EXPECT_EQ((IDs { kActivateAwakeFromLoad }), m_ParentFilter->m_AwakeModes);
    EXPECT_TRUE(m_ChildFilter->m_AwakeModes.empty());
    EXPECT_FALSE(m_Child->IsActive());

    m_Child->SetSelfActive(true);
    EXPECT_EQ((IDs { kActivateAwakeFromLoad }), m_ChildFilter->m_AwakeModes);
    EXPECT_EQ(1u, m_ParentFilter->m_AwakeModes.size());
}

TEST_F(GameObjectComponentsTest, DeactivationTellsChildrenFirst)
{
    MakePair();
    AddComponent(*m_Parent, kClassIDCamera);
    TestComponent::s_Events.clear();
    m_Parent->SetSelfActive(false);
    EXPECT_EQ(
        (std::vector<std::string> { "Deactivate MeshFilter 0", "Deactivate MeshFilter 0", "Deactivate Camera 0" }),
        TestComponent::s_Events);
    EXPECT_FALSE(m_Child->IsActive());
    EXPECT_TRUE(m_Child->IsSelfActive());
}

TEST_F(GameObjectComponentsTest, NestedActivationIsRefused)
{
    GameObject& gameObject = Make("Stubborn");
    AddComponent(gameObject, kClassIDMeshFilter);
    TestComponent::s_OnDeactivate = [&](TestComponent&) { gameObject.SetSelfActive(true); };
    ConsoleCapture console;
    gameObject.SetSelfActive(false);
    TestComponent::s_OnDeactivate = nullptr;
    EXPECT_NE(std::string::npos, console.Get().find("GameObject is already being activated or deactivated."));
    EXPECT_FALSE(gameObject.IsActive());
}

TEST_F(GameObjectComponentsTest, StoredObjectIsNeverActive)
{
    GameObject& gameObject = Make("Stored");
    gameObject.SetIsPersistent(true);
    gameObject.SetSelfActive(false);
    gameObject.SetSelfActive(true);
    EXPECT_TRUE(gameObject.IsSelfActive());
    EXPECT_FALSE(gameObject.IsActive());
    gameObject.SetIsPersistent(false);
}

TEST_F(GameObjectComponentsTest, ConflictLookupFollowsListOrder)
{
    GameObject& gameObject = Make("Physics");
    AddComponentUnchecked(gameObject, kClassIDTransform, nullptr, nullptr);
    Component* collider = AddComponentUnchecked(gameObject, kClassIDBoxCollider, nullptr, nullptr);
    AddComponentUnchecked(gameObject, kClassIDRigidbody, nullptr, nullptr);
    // Both the collider and the body conflict with a 2D body: the first listed is named.
    EXPECT_EQ(collider, gameObject.FindConflictingComponentPtr(kClassIDRigidbody2D));
    EXPECT_EQ(nullptr, gameObject.FindConflictingComponentPtr(kClassIDMeshFilter));
    EXPECT_EQ(nullptr, gameObject.FindConflictingComponentPtr(kClassIDTransform));
}

TEST_F(GameObjectComponentsTest, LowLevelListEdits)
{
    GameObject& gameObject = Make("Edited");
    Component* transform = AddComponent(gameObject, kClassIDTransform);
    Component* filter = AddComponent(gameObject, kClassIDMeshFilter);
    Component* light = AddComponent(gameObject, kClassIDLight);

    gameObject.SwapComponents(1, 2);
    EXPECT_EQ((IDs { kClassIDTransform, kClassIDLight, kClassIDMeshFilter }), ClassIDs(gameObject));
    EXPECT_EQ(light, gameObject.GetComponentPtrAtIndex(1));

    RemoveComponentFromGameObjectInternal(*light);
    EXPECT_EQ(nullptr, light->GetGameObjectPtr());
    EXPECT_EQ((IDs { kClassIDTransform, kClassIDMeshFilter }), ClassIDs(gameObject));
    RemoveComponentFromGameObjectInternal(*light); // no game object: nothing
    DestroyObjectHighLevel(light);

    const int filterIndex = gameObject.GetComponentIndex(filter);
    gameObject.RemoveComponentAtIndex(filterIndex);
    EXPECT_EQ(nullptr, filter->GetGameObjectPtr());
    EXPECT_EQ(-1, gameObject.GetComponentIndex(filter));
    DestroyObjectHighLevel(filter);
    EXPECT_EQ(transform, gameObject.GetComponentPtrAtIndex(0));
}
