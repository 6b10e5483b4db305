#include "Modules/Animation/Animator/TransformHierarchyOptimization.h"

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Velto::Transform;

// Root (Animator) / Hips / Spine / Hand / Sword (another component), Hips / Leg, and Root / Body (a
// skinned mesh over Hips and Spine with Spine as its root bone), under a generic avatar of every
// transform at its current pose (the avatar pose).
class TransformHierarchyOptimizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareSerialTestObjects();
        m_Root = m_Nodes.Make("Root");
        m_Hips = Node("Hips", m_Root, Vector3f(0.0f, 1.0f, 0.0f));
        m_Spine = Node("Spine", m_Hips, Vector3f(0.0f, 0.5f, 0.0f));
        m_Hand = Node("Hand", m_Spine, Vector3f(0.5f, 0.0f, 0.0f));
        m_Sword = m_Nodes.Make("Sword", m_Hand.transform, true);
        m_Leg = Node("Leg", m_Hips, Vector3f(0.0f, -0.5f, 0.0f));
        m_Body = Node("Body", m_Root, Vector3f(0.0f, 0.0f, 0.0f));

        m_Mesh = MakeSerialTestObject<Mesh>();
        m_Mesh->GetBoneNameHashes().push_back(kelvora::ProcessString("Hips"));
        m_Mesh->GetBoneNameHashes().push_back(kelvora::ProcessString("Hips/Spine"));
        m_Mesh->SetRootBoneNameHash(kelvora::ProcessString("Hips/Spine"));
        m_Renderer = VELTO_NEW(SkinnedMeshRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Renderer);
        m_Body.gameObject->AddComponentInternal(m_Renderer);
        m_Renderer->SetMesh(m_Mesh);
        m_Renderer->SetBones({ PPtr<Transform>(m_Hips.transform), PPtr<Transform>(m_Spine.transform) });
        m_Renderer->SetRootBone(PPtr<Transform>(m_Spine.transform));

        m_Avatar = MakeSerialTestObject<Avatar>();
        ASSERT_EQ(std::string(),
            std::string(AvatarBuilder::BuildAvatar(
                *m_Avatar, *m_Root.gameObject, HumanDescription(), { kAvatarGeneric, true, false })
                            .c_str()));
        m_Animator = VELTO_NEW(Animator, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Animator);
        m_Root.gameObject->AddComponentInternal(m_Animator);
        m_Animator->SetAvatar(m_Avatar);
    }
    void TearDown() override
    {
        for (Velto::Component* component :
            { static_cast<Velto::Component*>(m_Animator), static_cast<Velto::Component*>(m_Renderer) })
        {
            if (component == nullptr)
                continue;
            Velto::RemoveComponentFromGameObjectInternal(*component);
            DestroySingleObject(component);
        }
        // Bones the engine made come from the registry: the top one goes the way the engine destroys
        // a hierarchy, once the test's own sword no longer hangs below it.
        if (!m_Made.empty())
        {
            m_Sword.transform->SetParent(m_Root.transform, Transform::kDisableNotifications);
            DestroyObjectHighLevel(&m_Made[0]->GetGameObject());
        }
        DestroySingleObject(m_Avatar);
        DestroySingleObject(m_Mesh);
    }

    TestSceneNode Node(const char* name, const TestSceneNode& parent, const Vector3f& localPosition)
    {
        TestSceneNode node = m_Nodes.Make(name, parent.transform);
        node.transform->SetLocalPosition(localPosition);
        return node;
    }
    Transform* Find(const char* path) { return FindRelativeTransformWithPath(*m_Root.transform, path, false); }
    std::vector<std::string> RootChildren()
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_Root.transform->GetChildrenCount(); ++i)
            names.push_back(m_Root.transform->GetChild(i).GetGameObject().GetName());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The bones deoptimising recreates are produced by the registry: real transforms.
    ScopedComponentFactories m_Factories;
    SceneNodeFactory m_Nodes;
    TestSceneNode m_Root {}, m_Hips {}, m_Spine {}, m_Hand {}, m_Sword {}, m_Leg {}, m_Body {};
    Mesh* m_Mesh = nullptr;
    SkinnedMeshRenderer* m_Renderer = nullptr;
    Avatar* m_Avatar = nullptr;
    Animator* m_Animator = nullptr;
    std::vector<Transform*> m_Made;
};

TEST_F(TransformHierarchyOptimizationTest, OptimizingKeepsTheRootTheExposedAndTheComponentCarriersOnly)
{
    const Vector3f spineWorld = m_Spine.transform->GetPosition();
    const VeltoStr exposed[] = { VeltoStr("Hips/Leg") };
    OptimizeTransformHierarchy(*m_Root.gameObject, exposed, 1);

    EXPECT_FALSE(m_Animator->GetHasTransformHierarchy());
    EXPECT_EQ((std::vector<std::string> { "Body", "Leg", "Sword" }), RootChildren());
    EXPECT_EQ(nullptr, FindTransformWithName(m_Root.transform, "Hips"));
    EXPECT_EQ(nullptr, FindTransformWithName(m_Root.transform, "Spine"));
    EXPECT_EQ(nullptr, FindTransformWithName(m_Root.transform, "Hand"));
    // The sword keeps its place in the world, the skinned mesh takes its former root bone's.
    EXPECT_NEAR(1.5f, m_Sword.transform->GetPosition().y, 1e-5f);
    EXPECT_NEAR(0.5f, m_Sword.transform->GetPosition().x, 1e-5f);
    EXPECT_NEAR(spineWorld.y, m_Body.transform->GetPosition().y, 1e-5f);
    EXPECT_TRUE(m_Renderer->GetBones().empty());
    EXPECT_EQ(nullptr, static_cast<Transform*>(m_Renderer->GetRootBone()));

    // A second call, already optimised, changes nothing.
    OptimizeTransformHierarchy(*m_Root.gameObject, nullptr, 0);
    EXPECT_EQ((std::vector<std::string> { "Body", "Leg", "Sword" }), RootChildren());
}

TEST_F(TransformHierarchyOptimizationTest, DeoptimizingRecreatesTheMissingBonesAtTheAvatarPose)
{
    OptimizeTransformHierarchy(*m_Root.gameObject, nullptr, 0);
    DeoptimizeTransformHierarchy(*m_Root.gameObject);
    for (const char* path : { "Hips", "Hips/Spine", "Hips/Spine/Hand" })
        if (Transform* made = Find(path))
            m_Made.push_back(made);

    EXPECT_TRUE(m_Animator->GetHasTransformHierarchy());
    ASSERT_EQ(3u, m_Made.size());
    EXPECT_EQ(m_Sword.transform, Find("Hips/Spine/Hand/Sword"));
    EXPECT_EQ(m_Body.transform, Find("Body"));
    EXPECT_NEAR(1.0f, m_Made[0]->GetLocalPosition().y, 1e-5f);
    EXPECT_NEAR(0.5f, m_Made[1]->GetLocalPosition().y, 1e-5f);
    EXPECT_NEAR(0.5f, m_Made[2]->GetLocalPosition().x, 1e-5f);
    // The skinned mesh finds its bones again by the mesh's bone names.
    ASSERT_EQ(2u, m_Renderer->GetBones().size());
    EXPECT_EQ(m_Made[0], static_cast<Transform*>(m_Renderer->GetBones()[0]));
    EXPECT_EQ(m_Made[1], static_cast<Transform*>(m_Renderer->GetRootBone()));
}

TEST_F(TransformHierarchyOptimizationTest, AnAnimatorWithoutAValidAvatarLeavesTheHierarchyAlone)
{
    m_Animator->SetAvatar(nullptr);
    OptimizeTransformHierarchy(*m_Root.gameObject, nullptr, 0);
    EXPECT_TRUE(m_Animator->GetHasTransformHierarchy());
    EXPECT_EQ(m_Hand.transform, Find("Hips/Spine/Hand"));
    EXPECT_EQ(2u, m_Renderer->GetBones().size());
}
