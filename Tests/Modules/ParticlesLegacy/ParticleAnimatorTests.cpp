#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/Objects/SceneGraph/DelayedDestruction.h"
#include "Tests/Modules/ParticlesLegacy/LegacyParticlesTestSupport.h"
#include "Tests/Runtime/Objects/DelayedCallTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <vector>

namespace
{
class ParticleAnimatorTest : public LegacyParticlesTest
{
protected:
    void SetUp() override
    {
        LegacyParticlesTest::SetUp();
        SetTimeSource(&m_Clock);
        m_Calls = VELTO_NEW(DelayedCallManager, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Calls);
        m_PreviousCalls = GetManagerPtrFromContext(kDelayedCallManager);
        SetManagerPtrInContext(kDelayedCallManager, m_Calls);
    }
    void TearDown() override
    {
        for (const std::unique_ptr<TestSceneNode>& node : m_TestNodes)
            m_Calls->CancelAllCallDelayed(PPtr<Object>(node->gameObject));
        DestroySingleObject(m_Calls);
        SetManagerPtrInContext(kDelayedCallManager, m_PreviousCalls);
        SetTimeSource(nullptr);
        LegacyParticlesTest::TearDown();
    }

    // A quiet emitter (it emits only when told) with an animator beside it.
    ParticleAnimator& MakeAnimated(EllipsoidParticleEmitter*& emitterOut, TestSceneNode*& nodeOut)
    {
        TestSceneNode& node = MakeNode();
        EllipsoidParticleEmitter& emitter = Attach<EllipsoidParticleEmitter>(node);
        emitter.AwakeFromLoad(kDefaultAwakeFromLoad);
        emitter.minEmission = emitter.maxEmission = 0.0f;
        emitter.m_Ellipsoid = Vector3f(0, 0, 0);
        emitterOut = &emitter;
        nodeOut = &node;
        return Attach<ParticleAnimator>(node);
    }
    bool DestructionQueued(const TestSceneNode& node) const
    {
        return m_Calls->HasDelayedCall(PPtr<Object>(node.gameObject), &DelayedDestroyCallback);
    }

    ManualClock m_Clock;
    DelayedCallManager* m_Calls = nullptr;
    Object* m_PreviousCalls = nullptr;
};
} // namespace

TEST_F(ParticleAnimatorTest, DefaultKeysFadeInToFullAlphaAtHalfLifeAndOutAgain)
{
    EllipsoidParticleEmitter* emitter;
    TestSceneNode* node;
    ParticleAnimator& animator = MakeAnimated(emitter, node);
    PrivateParticleInfo& info = emitter->GetPrivateInfo();
    const struct
    {
        float energyLeft;
        int alpha;
    } cases[] = { { 3.99f, 10 }, { 2.0f, 255 }, { 0.01f, 10 } };
    for (const auto& row : cases)
    {
        ParticleArray particles(kMemTempAlloc);
        Particle particle = MakeParticle(Vector3f(0, 0, 0), row.energyLeft + 0.1f);
        particle.startEnergy = 4.0f;
        particles.push_back(particle);
        animator.UpdateAnimator(particles, info, 0.1f);
        ASSERT_EQ(particles.size(), 1u);
        EXPECT_NEAR(particles[0].color.a, row.alpha, 3) << row.energyLeft;
    }
}

TEST_F(ParticleAnimatorTest, DampingForceGrowthAndDeathAtZeroEnergy)
{
    EllipsoidParticleEmitter* emitter;
    TestSceneNode* node;
    ParticleAnimator& animator = MakeAnimated(emitter, node);
    animator.damping = 0.5f;
    animator.sizeGrow = 1.0f;
    PrivateParticleInfo& info = emitter->GetPrivateInfo();
    ParticleArray particles(kMemTempAlloc);
    Particle moving = MakeParticle(Vector3f(0, 0, 0), 5.0f, 1.0f);
    moving.velocity = Vector3f(4, 0, 0);
    particles.push_back(moving);
    particles.push_back(MakeParticle(Vector3f(9, 9, 9), 1.0f));
    animator.UpdateAnimator(particles, info, 1.0f);
    // The second particle reached exactly 0 and went.
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_FLOAT_EQ(particles[0].velocity.x, 2.0f);
    EXPECT_FLOAT_EQ(particles[0].position.x, 2.0f);
    EXPECT_FLOAT_EQ(particles[0].size, 2.0f);
    EXPECT_EQ(info.aabb.m_Min, Vector3f(2, 0, 0));

    animator.force = Vector3f(0, -10, 0);
    animator.damping = 1.0f;
    animator.UpdateAnimator(particles, info, 0.5f);
    EXPECT_FLOAT_EQ(particles[0].velocity.y, -5.0f);
}

TEST_F(ParticleAnimatorTest, StoredDampingIsKeptBetweenZeroAndOne)
{
    EllipsoidParticleEmitter* emitter;
    TestSceneNode* node;
    ParticleAnimator& animator = MakeAnimated(emitter, node);
    const float stored[] = { 1.5f, -0.5f, 0.25f };
    const float read[] = { 1.0f, 0.0f, 0.25f };
    for (int i = 0; i < 3; ++i)
    {
        animator.damping = stored[i];
        const dynamic_array<uint8_t> bytes = WriteObjectStream(animator);
        animator.damping = 7.0f;
        ASSERT_TRUE(ReadObjectStream(animator, bytes));
        EXPECT_EQ(animator.damping, read[i]);
    }
}

TEST_F(ParticleAnimatorTest, SizeGrowthEnlargesTheRenderersBoundSize)
{
    EllipsoidParticleEmitter* emitter;
    TestSceneNode* node;
    ParticleAnimator& animator = MakeAnimated(emitter, node);
    emitter->minEmission = emitter->maxEmission = 10.0f;
    emitter->maxEnergy = 3.0f;
    emitter->maxSize = 0.1f;
    animator.sizeGrow = 1.0f;
    RunFrame(0.5f);
    EXPECT_NEAR(emitter->GetPrivateInfo().maxParticleSize, 0.8f, 1e-6f);
    animator.sizeGrow = -0.5f;
    RunFrame(0.5f);
    EXPECT_FLOAT_EQ(emitter->GetPrivateInfo().maxParticleSize, 0.1f);
}

TEST_F(ParticleAnimatorTest, AnArmedAnimatorOnAOneShotEmitterDestroysItsObjectOnceEmptyAndBurstsNoMore)
{
    EllipsoidParticleEmitter* emitter;
    TestSceneNode* node;
    ParticleAnimator& animator = MakeAnimated(emitter, node);
    emitter->SetOneShot(true);
    emitter->minEmission = emitter->maxEmission = 3.0f;
    emitter->minEnergy = emitter->maxEnergy = 0.15f;
    animator.SetAutodestruct(true);
    RunFrame(0.1f);
    EXPECT_EQ(emitter->GetParticleCount(), 3u);
    EXPECT_EQ(animator.GetAutodestructState(), 2);
    RunFrame(0.1f);
    RunFrame(0.1f);
    EXPECT_EQ(emitter->GetParticleCount(), 0u);
    EXPECT_FALSE(DestructionQueued(*node));
    RunFrame(0.1f);
    EXPECT_EQ(emitter->GetParticleCount(), 0u);
    EXPECT_TRUE(DestructionQueued(*node));
}

TEST_F(ParticleAnimatorTest, AnArmedAnimatorWaitsForAnEmitterThatNeverEmittedUntilItStops)
{
    EllipsoidParticleEmitter* emitter;
    TestSceneNode* node;
    ParticleAnimator& animator = MakeAnimated(emitter, node);
    animator.SetAutodestruct(true);
    RunFrame(0.1f);
    EXPECT_FALSE(DestructionQueued(*node));
    emitter->SetEmit(false);
    RunFrame(0.1f);
    EXPECT_TRUE(DestructionQueued(*node));
}

TEST_F(ParticleAnimatorTest, StoppedSimulationFreezesParticlesAndBounds)
{
    EllipsoidParticleEmitter* emitter;
    TestSceneNode* node;
    ParticleAnimator& animator = MakeAnimated(emitter, node);
    animator.stopSimulation = true;
    PrivateParticleInfo& info = emitter->GetPrivateInfo();
    info.aabb = MinMaxAABB(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    ParticleArray particles(kMemTempAlloc);
    Particle particle = MakeParticle(Vector3f(0, 0, 0), 0.05f);
    particle.velocity = Vector3f(1, 0, 0);
    particles.push_back(particle);
    animator.UpdateAnimator(particles, info, 0.1f);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0].position, Vector3f(0, 0, 0));
    EXPECT_EQ(particles[0].energy, 0.05f);
    EXPECT_EQ(info.aabb.m_Max, Vector3f(1, 1, 1));
}
