#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Tests/Modules/ParticlesLegacy/LegacyParticlesTestSupport.h"

#include <vector>

namespace
{
class WorldParticleColliderTest : public LegacyParticlesTest
{
protected:
    void SetUp() override
    {
        LegacyParticlesTest::SetUp();
        m_PreviousRaycast = GetRaycastInterface();
        SetRaycastInterface(&m_World);
        m_Floor = &MakeNode("floor");
        m_World.m_Planes.push_back({ Vector3f(0, 0, 0), Vector3f(0, 1, 0), m_Floor->gameObject, 0 });
    }
    void TearDown() override
    {
        SetRaycastInterface(m_PreviousRaycast);
        LegacyParticlesTest::TearDown();
    }

    // A quiet emitter with a collider beside it.
    WorldParticleCollider& MakeCollided(TestSceneNode& node, EllipsoidParticleEmitter*& emitterOut)
    {
        EllipsoidParticleEmitter& emitter = Attach<EllipsoidParticleEmitter>(node);
        emitter.AwakeFromLoad(kDefaultAwakeFromLoad);
        emitter.minEmission = emitter.maxEmission = 0.0f;
        emitterOut = &emitter;
        return Attach<WorldParticleCollider>(node);
    }
    // A particle that has just stepped to 0.1 below the floor, falling at this speed.
    static Particle Falling(float speed, float energy = 5.0f)
    {
        Particle particle = MakeParticle(Vector3f(0, speed * 0.1f - 0.1f - speed * 0.1f, 0), energy, 0.2f);
        particle.position = Vector3f(0, -0.1f, 0);
        particle.velocity = Vector3f(0, -speed, 0);
        return particle;
    }

    PlaneRaycast m_World;
    TestSceneNode* m_Floor = nullptr;

private:
    IRaycast* m_PreviousRaycast = nullptr;
};
} // namespace

TEST_F(WorldParticleColliderTest, AFallingParticleBouncesUpWithHalfItsSpeedJustAboveTheFloor)
{
    EllipsoidParticleEmitter* emitter;
    WorldParticleCollider& collider = MakeCollided(MakeNode(), emitter);
    ParticleArray& particles = emitter->GetParticles();
    particles.push_back(Falling(10.0f));
    collider.UpdateParticleCollider(particles, emitter->GetPrivateInfo(), 0.1f);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_NEAR(particles[0].velocity.y, 5.0f, 1e-5f);
    EXPECT_NEAR(particles[0].velocity.x, 0.0f, 1e-6f);
    EXPECT_NEAR(particles[0].position.y, 0.51f * 0.2f, 1e-6f);
}

TEST_F(WorldParticleColliderTest, EnergyLossAndMinimumSpeedKillParticlesAtTheirBounce)
{
    const struct
    {
        float speed, energy, energyLoss, minKillVelocity;
        bool survives;
    } cases[] = {
        { 10.0f, 0.5f, 1.0f, 0.0f, false },
        { 3.0f, 5.0f, 0.0f, 2.0f, false },
        { 4.0f, 5.0f, 0.0f, 2.0f, true },
    };
    for (const auto& row : cases)
    {
        EllipsoidParticleEmitter* emitter;
        WorldParticleCollider& collider = MakeCollided(MakeNode(), emitter);
        collider.m_CollisionEnergyLoss = row.energyLoss;
        collider.m_MinKillVelocity = row.minKillVelocity;
        ParticleArray& particles = emitter->GetParticles();
        particles.push_back(Falling(row.speed, row.energy));
        collider.UpdateParticleCollider(particles, emitter->GetPrivateInfo(), 0.1f);
        EXPECT_EQ(particles.size(), row.survives ? 1u : 0u) << row.speed << " " << row.energy;
    }
}

TEST_F(WorldParticleColliderTest, ALayerMaskWithoutTheFloorsLayerLetsParticlesThrough)
{
    EllipsoidParticleEmitter* emitter;
    WorldParticleCollider& collider = MakeCollided(MakeNode(), emitter);
    collider.m_CollidesWith.m_Bits = ~1u;
    ParticleArray& particles = emitter->GetParticles();
    particles.push_back(Falling(10.0f));
    collider.UpdateParticleCollider(particles, emitter->GetPrivateInfo(), 0.1f);
    EXPECT_EQ(particles[0].velocity.y, -10.0f);
}

TEST_F(WorldParticleColliderTest, ParticlesAtRestAreNotTested)
{
    EllipsoidParticleEmitter* emitter;
    WorldParticleCollider& collider = MakeCollided(MakeNode(), emitter);
    ParticleArray& particles = emitter->GetParticles();
    particles.push_back(MakeParticle(Vector3f(0, -0.1f, 0), 1.0f));
    collider.UpdateParticleCollider(particles, emitter->GetPrivateInfo(), 0.1f);
    EXPECT_EQ(m_World.m_Rays, 0);
}

TEST_F(WorldParticleColliderTest, InLocalSimulationBouncesHappenOffWorldGeometryAndStayInTheEmittersFrame)
{
    TestSceneNode& node = MakeNode();
    node.transform->SetPosition(Vector3f(0, 1, 0));
    node.transform->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.1415927f));
    EllipsoidParticleEmitter* emitter;
    WorldParticleCollider& collider = MakeCollided(node, emitter);
    emitter->SetUseWorldSpace(false);
    emitter->GetPrivateInfo().useWorldSpace = false;
    ParticleArray& particles = emitter->GetParticles();
    // Upside down: local +y is world -y. The particle has stepped to world y = -0.1.
    Particle particle = MakeParticle(Vector3f(0, 1.1f, 0), 5.0f, 0.2f);
    particle.velocity = Vector3f(0, 10, 0);
    particles.push_back(particle);
    collider.UpdateParticleCollider(particles, emitter->GetPrivateInfo(), 0.1f);
    EXPECT_NEAR(particles[0].velocity.y, -5.0f, 1e-4f);
    EXPECT_NEAR(particles[0].position.y, 1.0f - 0.102f, 1e-4f);
}

TEST_F(WorldParticleColliderTest, MessagesReachBothGameObjectsOncePerHit)
{
    TestSceneNode& node = MakeNode();
    EllipsoidParticleEmitter* emitter;
    WorldParticleCollider& collider = MakeCollided(node, emitter);
    collider.m_SendCollisionMessage = true;
    ParticleCollisionRecorder& mine = Attach<ParticleCollisionRecorder>(node);
    ParticleCollisionRecorder& floor = Attach<ParticleCollisionRecorder>(*m_Floor);
    ParticleArray& particles = emitter->GetParticles();
    particles.push_back(Falling(10.0f));
    particles.push_back(Falling(8.0f));
    collider.UpdateParticleCollider(particles, emitter->GetPrivateInfo(), 0.1f);
    EXPECT_EQ(mine.m_Others, (std::vector<Velto::GameObject*> { m_Floor->gameObject, m_Floor->gameObject }));
    EXPECT_EQ(floor.m_Others, (std::vector<Velto::GameObject*> { node.gameObject, node.gameObject }));
}

TEST_F(WorldParticleColliderTest, AHandlerClearingTheParticlesOrDestroyingTheNextEmitterBreaksNothing)
{
    TestSceneNode& first = MakeNode("first");
    TestSceneNode& second = MakeNode("second");
    EllipsoidParticleEmitter* firstEmitter;
    EllipsoidParticleEmitter* secondEmitter;
    MakeCollided(first, firstEmitter).m_SendCollisionMessage = true;
    MakeCollided(second, secondEmitter);
    ParticleCollisionRecorder& recorder = Attach<ParticleCollisionRecorder>(first);
    int messages = 0;
    recorder.m_OnMessage = [&]()
    {
        ++messages;
        firstEmitter->ClearParticles();
        if (secondEmitter != nullptr)
        {
            DestroyComponent(*secondEmitter);
            secondEmitter = nullptr;
        }
    };
    for (int i = 0; i < 3; ++i)
        firstEmitter->GetParticles().push_back(Falling(10.0f));
    RunFrame(0.1f);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(firstEmitter->GetParticleCount(), 0u);
    EXPECT_EQ(ParticleEmitter::GetActiveEmitterCount(), 1u);
}

TEST_F(WorldParticleColliderTest, WithoutARaycastServiceNothingCollides)
{
    SetRaycastInterface(nullptr);
    EllipsoidParticleEmitter* emitter;
    WorldParticleCollider& collider = MakeCollided(MakeNode(), emitter);
    ParticleArray& particles = emitter->GetParticles();
    particles.push_back(Falling(10.0f));
    collider.UpdateParticleCollider(particles, emitter->GetPrivateInfo(), 0.1f);
    EXPECT_EQ(particles[0].velocity.y, -10.0f);
}
