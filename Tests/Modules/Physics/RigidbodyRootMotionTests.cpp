#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/RootMotionData.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Modules/Physics/PhysicsTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tools/DataWriter/AnimationFixtures.h"
#include "Tools/DataWriter/AnimatorFixtures.h"

#include <gtest/gtest.h>

// A body under an Animator applying the root motion of a clip that moves its root-motion bone one
// unit along x a second: the body moves, the Animator leaves the transform alone.
class RigidbodyRootMotionTest : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        PrepareSerialTestObjects();
        const MessageHandler* handler
            = Velto::GameObject::HasMessageHandler() ? &Velto::GameObject::GetMessageHandler() : nullptr;
        if (handler == nullptr || kAnimatorMoveBuiltin.messageID < 0
            || !handler->HasMessageCallback(kClassIDRigidbody, kAnimatorMoveBuiltin.messageID))
        {
            Velto::GameObject::InitializeMessageIdentifiers();
            Rigidbody::RegisterMessageHandlers();
            Velto::GameObject::InitializeMessageHandlers();
        }
        m_Clip = MakeSerialTestObject<AnimationClip>();
        AnimatorFixtures::FillMoveClip(*m_Clip, "Hips/Spine", 1.0f, 1.0f, false, true);
        m_Controller = MakeSerialTestObject<AnimatorController>();
        AnimatorFixtures::FillOneStateController(*m_Controller, m_Clip);
        m_Avatar = MakeSerialTestObject<Avatar>();
        AnimationFixtures::FillGenericAvatar(*m_Avatar);
    }
    void TearDown() override
    {
        PhysicsSceneTest::TearDown();
        DestroySingleObject(m_Controller);
        DestroySingleObject(m_Clip);
        DestroySingleObject(m_Avatar);
    }

    AnimationClip* m_Clip = nullptr;
    AnimatorController* m_Controller = nullptr;
    Avatar* m_Avatar = nullptr;
};

TEST_F(RigidbodyRootMotionTest, TheBodyMovesAndTheTransformIsNotSet)
{
    TestSceneNode root = MakeNode("Root");
    TestSceneNode hips = MakeNode("Hips", root.transform);
    MakeNode("Spine", hips.transform);
    AddSphere(root);
    Rigidbody& body = AddBody(root);
    body.SetUseGravity(false);
    Animator* animator = VELTO_NEW(Animator, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(animator);
    animator->SetApplyRootMotion(true);
    animator->SetAvatar(m_Avatar);
    animator->SetRuntimeAnimatorController(m_Controller);
    m_Components.push_back(animator);
    root.gameObject->AddComponentInternal(animator);
    ASSERT_TRUE(animator->IsInitialized());

    animator->UpdateWithDelta(0.1f);
    animator->UpdateWithDelta(0.1f);
    const float step = m_Time->GetFixedDeltaTime();
    ASSERT_GT(animator->GetDeltaPosition().x, 0.0f);
    EXPECT_NEAR(animator->GetDeltaPosition().x / step, body.GetVelocity().x, 1e-3f)
        << "the body gets the velocity covering the frame's motion in a step";
    EXPECT_EQ(0.0f, root.transform->GetPosition().x) << "the Animator did not set the transform";

    // A record another receiver applied already is left alone.
    const Vector3f velocity = body.GetVelocity();
    RootMotionData applied { Vector3f(2.0f, 0, 0), Quaternionf::identity(), 0.0f, true };
    body.ApplyRootMotionBuiltin(applied);
    EXPECT_EQ(velocity, body.GetVelocity());
}
