// The world collider against real colliders: box floors on the simulating kit, reached through
// the physics module's raycast service as the player reaches them.
#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Modules/Physics/PhysicsTestSupport.h"

namespace
{
class WorldParticleColliderBulletTest : public PhysicsSceneTest
{
protected:
    WorldParticleColliderBulletTest()
        : PhysicsSceneTest(physx::PxKitBackend::kBullet)
    {
    }
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        ASSERT_NE(nullptr, GetRaycastInterface());
    }
    // A floor ten units square whose top lies at height, on the given layer.
    void MakeFloor(float height, int layer = 0)
    {
        TestSceneNode floor = MakeNode("floor");
        floor.gameObject->SetLayer(layer);
        floor.transform->SetPosition(Vector3f(0.0f, height - 0.5f, 0.0f));
        AddBox(floor, Vector3f(10.0f, 1.0f, 10.0f));
    }
    WorldParticleCollider& MakeCollided(EllipsoidParticleEmitter*& emitterOut)
    {
        TestSceneNode node = MakeNode("particles");
        emitterOut = &Attach<EllipsoidParticleEmitter>(node);
        emitterOut->GetPrivateInfo().useWorldSpace = true;
        return Attach<WorldParticleCollider>(node);
    }
    // A particle of size 0.2 that has just stepped 0.1 below the floor's top at height 0.
    static Particle FallingOnto(float speed)
    {
        Particle particle = {};
        particle.position = Vector3f(1.0f, -0.1f, 2.0f);
        particle.velocity = Vector3f(0.0f, -speed, 0.0f);
        particle.size = 0.2f;
        particle.energy = particle.startEnergy = 5.0f;
        return particle;
    }
};
} // namespace

TEST_F(WorldParticleColliderBulletTest, AParticleFallingOntoABoxFloorBouncesOffItsTop)
{
    MakeFloor(0.0f);
    EllipsoidParticleEmitter* emitter;
    WorldParticleCollider& collider = MakeCollided(emitter);
    ParticleArray& particles = emitter->GetParticles();
    particles.push_back(FallingOnto(10.0f));
    collider.UpdateParticleCollider(particles, emitter->GetPrivateInfo(), 0.1f);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_NEAR(particles[0].velocity.y, 5.0f, 1e-4f);
    EXPECT_NEAR(particles[0].position.y, 0.51f * 0.2f, 1e-4f);
    EXPECT_NEAR(particles[0].position.x, 1.0f, 1e-4f);
}

TEST_F(WorldParticleColliderBulletTest, AMaskWithoutTheFloorsLayerLetsTheParticleThrough)
{
    MakeFloor(0.0f, 3);
    EllipsoidParticleEmitter* emitter;
    WorldParticleCollider& collider = MakeCollided(emitter);
    collider.m_CollidesWith.m_Bits = ~(1u << 3);
    ParticleArray& particles = emitter->GetParticles();
    particles.push_back(FallingOnto(10.0f));
    collider.UpdateParticleCollider(particles, emitter->GetPrivateInfo(), 0.1f);
    EXPECT_EQ(particles[0].velocity.y, -10.0f);
    collider.m_CollidesWith.m_Bits = 1u << 3;
    collider.UpdateParticleCollider(particles, emitter->GetPrivateInfo(), 0.1f);
    EXPECT_NEAR(particles[0].velocity.y, 5.0f, 1e-4f);
}
