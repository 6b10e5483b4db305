#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

using namespace Velto;

namespace
{
class FindTest : public GameObjectTest
{
protected:
    void TearDown() override
    {
        SetComponentEnabledQuery(nullptr);
        GameObjectTest::TearDown();
    }
    // root / middle / leaf, each with a Transform.
    void MakeChain()
    {
        GameObject* previous = nullptr;
        for (const char* name : { "Root", "Middle", "Leaf" })
        {
            GameObject& gameObject = Make(name);
            Transform* transform = static_cast<Transform*>(AddComponent(gameObject, kClassIDTransform));
            if (previous != nullptr)
                transform->SetParent(previous->QueryComponentTransform());
            m_Chain.push_back(&gameObject);
            previous = &gameObject;
        }
    }
    std::vector<GameObject*> m_Chain;
};
} // namespace

TEST_F(FindTest, ByTag)
{
    GameObject& first = Make("First");
    GameObject& untagged = Make("Untagged");
    GameObject& second = Make("Second");
    GameObject& inactive = Make("Inactive");
    first.SetTag(7);
    second.SetTag(7);
    inactive.SetTag(7);
    inactive.SetSelfActive(false);

    EXPECT_EQ(&first, FindGameObjectWithTag(7));
    EXPECT_EQ(nullptr, FindGameObjectWithTag(0));
    EXPECT_EQ(nullptr, FindGameObjectWithTag(8));
    dynamic_array<GameObject*> found(kMemTempAlloc);
    FindGameObjectsWithTag(7, found);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(&first, found[0]);
    EXPECT_EQ(&second, found[1]);
    (void)untagged;
}

TEST_F(FindTest, MainCameraSkipsDisabledCameras)
{
    SetComponentEnabledQuery([](Component& component) { return static_cast<TestComponent&>(component).m_Enabled; });
    GameObject& disabled = Make("Off");
    static_cast<TestComponent*>(AddComponent(disabled, kClassIDCamera))->m_Enabled = false;
    disabled.SetTag(5);
    GameObject& notMain = Make("Side");
    AddComponent(notMain, kClassIDCamera);
    EXPECT_EQ(nullptr, FindMainCamera());

    GameObject& enabled = Make("On");
    Component* camera = AddComponent(enabled, kClassIDCamera);
    enabled.SetTag(5);
    EXPECT_EQ(camera, FindMainCamera());
}

TEST_F(FindTest, ComponentsInChildrenAndAncestors)
{
    MakeChain();
    Component* rootLight = AddComponent(*m_Chain[0], kClassIDLight);
    Component* leafCollider = AddComponent(*m_Chain[2], kClassIDBoxCollider);
    Component* middleCollider = AddComponent(*m_Chain[1], kClassIDSphereCollider);

    dynamic_array<Component*> found(kMemTempAlloc);
    GetComponentsInChildren(*m_Chain[0], false, kClassIDCollider, found);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(middleCollider, found[0]);
    EXPECT_EQ(leafCollider, found[1]);

    m_Chain[1]->SetSelfActive(false);
    found.clear();
    GetComponentsInChildren(*m_Chain[0], false, kClassIDCollider, found);
    EXPECT_EQ(0u, found.size());
    GetComponentsInChildren(*m_Chain[0], true, kClassIDCollider, found);
    EXPECT_EQ(2u, found.size());
    found.clear();
    GetComponentsInChildrenImpl(*m_Chain[0], kClassIDCollider, found);
    EXPECT_EQ(2u, found.size());

    EXPECT_EQ(rootLight, FindAncestorComponentExactTypeImpl(*m_Chain[2], kClassIDLight));
    EXPECT_EQ(leafCollider, FindAncestorComponentImpl(*m_Chain[2], kClassIDCollider));
    EXPECT_EQ(middleCollider, FindAncestorComponentImpl(*m_Chain[1], kClassIDCollider));
    EXPECT_EQ(nullptr, FindAncestorComponentExactTypeImpl(*m_Chain[2], kClassIDCollider));
}

TEST_F(FindTest, Descriptions)
{
    MakeChain();
    Component* collider = AddComponent(*m_Chain[2], kClassIDBoxCollider);
    EXPECT_EQ("Root/Middle/Leaf", GetSceneHierarchyPath(collider));
    EXPECT_EQ("Root", GetSceneHierarchyPath(m_Chain[0]));
    EXPECT_EQ("Scene hierarchy path \"Root/Middle/Leaf\"", GetSceneHierarchyPathDescriptive(m_Chain[2]));
    EXPECT_EQ("", GetSceneHierarchyPathDescriptive(&Make("NoTransform")));
    EXPECT_EQ("Leaf (VeltoEngine.BoxCollider)", VeltoObjectToString(collider));
    EXPECT_EQ("null", VeltoObjectToString(nullptr));
    EXPECT_EQ("BoxCollider", GetComponentOrScriptName(*collider));

    Object* material = ProduceTableObject(kClassIDMaterial);
    EXPECT_EQ("", GetSceneHierarchyPath(material));
    DestroySingleObject(material);
}

TEST_F(FindTest, ScriptBehaviourByClass)
{
    FakeScriptBehaviourBridge scripts;
    FakeScriptClass& base = scripts.Script("Enemy");
    FakeScriptClass& derived = scripts.Script("Boss", &base);
    derived.nameSpace = "Game";
    GameObject& gameObject = Make("Villain");
    AddComponent(gameObject, kClassIDTransform);
    Component* boss = AddComponent(gameObject, "Boss");

    EXPECT_EQ(boss, GetComponentWithScript(gameObject, kClassIDMonoBehaviour, FakeScriptBehaviourBridge::Ptr(base)));
    EXPECT_EQ(nullptr, GetComponentWithScript(gameObject, kClassIDMonoBehaviour, nullptr));
    EXPECT_EQ(gameObject.GetComponentPtrAtIndex(0), GetComponentWithScript(gameObject, kClassIDTransform, nullptr));
    EXPECT_EQ("Villain (Game.Boss)", VeltoObjectToString(boss));
}
