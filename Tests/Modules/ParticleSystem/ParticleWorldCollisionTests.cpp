// The collision module in real physics worlds: box colliders on the 3D kit's Bullet backend and the
// 2D library, reached only through the services the physics modules publish.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Modules/Physics/PhysicsTestSupport.h"
#include "Tests/Modules/Physics2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
void RecordParticleCollision(void* receiver, int messageID, MessageData& data)
{
    PhysicsMessageReceiver& target = *static_cast<PhysicsMessageReceiver*>(receiver);
    PhysicsMessageReceiver::Received received { Velto::GameObject::GetMessageHandler().MessageIDToName(messageID),
        data.GetData<Object*>(), 0, 0, 0, Vector3f::zero, Vector3f::zero };
    target.m_Received.push_back(received);
}

// count particles of size 0.2 in a row along x, each just through y = 0 after a step of 0.02 s at
// 5 units a second downwards.
void FallThroughTheFloor(ParticleSystemParticles& particles, int count)
{
    particles.array_resize(count);
    for (int i = 0; i < count; ++i)
    {
        particles.position[i] = Vector3f(static_cast<float>(i) * 0.5f, -0.04f, 0.0f);
        particles.velocity[i] = Vector3f(0, -5, 0);
        particles.animatedVelocity[i] = Vector3f(0, 0, 0);
        particles.size[i] = 0.02f;
        particles.agePercent[i] = 0.0f;
        particles.invStartLifetime[i] = 1.0f;
        particles.randomSeed[i] = static_cast<std::uint32_t>(i);
    }
}

class ParticleWorldCollision3DTest : public PhysicsSceneTest
{
protected:
    ParticleWorldCollision3DTest()
        : PhysicsSceneTest(physx::PxKitBackend::kBullet)
    {
    }
};
} // namespace

TEST_F(ParticleWorldCollision3DTest, ParticlesBounceOffABoxAndTheHitReachesBothGameObjects)
{
    TestSceneNode floor = MakeNode("floor");
    floor.transform->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
    BoxCollider& box = AddBox(floor, Vector3f(20.0f, 1.0f, 20.0f));
    TestSceneNode emitter = MakeNode("emitter");
    ParticleSystem& system = Attach<ParticleSystem>(emitter);
    PhysicsMessageReceiver& floorReceiver = AddReceiver(floor);
    PhysicsMessageReceiver& emitterReceiver = AddReceiver(emitter);
    Velto::GameObject::RegisterMessageHandler(
        PhysicsMessageReceiver::kReceiverClassID, kParticleCollisionEvent, &RecordParticleCollision, 0);
    Velto::GameObject::InitializeMessageHandlers();
    ASSERT_NE(nullptr, GetRaycastInterface());

    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = kCollisionWorld;
    collision.collisionMessages = true;
    ParticleSystemParticles& particles = system.GetParticles();
    FallThroughTheFloor(particles, 3);
    collision.Update(system.GetReadOnlyState(), system.GetState(), particles, 0, 0.02f);
    ASSERT_EQ(3u, particles.array_size());
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(particles.velocity[i].y, 0.0f) << i;
    CollisionEvents& events = particles.collisionEvents;
    ASSERT_EQ(3u, events.GetCollisionEventThreadArray().size());
    EXPECT_EQ(box.GetInstanceID(), events.GetCollisionEventThreadArray()[0].colliderInstanceID);

    events.SwapCollisionEventArrays();
    events.SendCollisionEvents(system);
    ASSERT_EQ(1u, floorReceiver.m_Received.size());
    EXPECT_EQ("OnParticleCollision", floorReceiver.m_Received[0].message);
    EXPECT_EQ(emitter.gameObject, floorReceiver.m_Received[0].payload);
    ASSERT_EQ(1u, emitterReceiver.m_Received.size());
    EXPECT_EQ("OnParticleCollision", emitterReceiver.m_Received[0].message);
    EXPECT_EQ(floor.gameObject, emitterReceiver.m_Received[0].payload);
}

TEST_F(Physics2DSceneTest, ParticlesBounceOffA2DBox)
{
    TestSceneNode floor = MakeNode("floor", nullptr, Vector3f(0.0f, -0.5f, 0.0f));
    BoxCollider2D& box = AddBox(floor, Vector2f(20.0f, 1.0f));
    Step();
    ASSERT_EQ(m_Manager, GetIPhysics2D());
    TestSceneNode emitter = MakeNode("emitter");
    ParticleSystem& system = Attach<ParticleSystem>(emitter);
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = kCollisionWorld;
    collision.collisionMode = 1;
    collision.collisionMessages = true;
    ParticleSystemParticles& particles = system.GetParticles();
    FallThroughTheFloor(particles, 2);
    collision.Update(system.GetReadOnlyState(), system.GetState(), particles, 0, 0.02f);
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(particles.velocity[i].y, 0.0f) << i;
    ASSERT_FALSE(particles.collisionEvents.GetCollisionEventThreadArray().empty());
    EXPECT_EQ(box.GetInstanceID(), particles.collisionEvents.GetCollisionEventThreadArray()[0].colliderInstanceID);
}
