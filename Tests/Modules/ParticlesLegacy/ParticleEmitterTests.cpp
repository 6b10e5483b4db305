#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/LegacyParticleRandom.h"
#include "Modules/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/ParticlesLegacy/LegacyParticlesTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include <cstring>
#include <vector>

namespace
{
class ParticleEmitterTest : public LegacyParticlesTest
{
protected:
    EllipsoidParticleEmitter& MakeEmitter(TestSceneNode& node)
    {
        EllipsoidParticleEmitter& emitter = Attach<EllipsoidParticleEmitter>(node);
        emitter.AwakeFromLoad(kDefaultAwakeFromLoad);
        return emitter;
    }
    EllipsoidParticleEmitter& MakeEmitter() { return MakeEmitter(MakeNode()); }
};

// Version 1 of the emitter's stored form, as far as the fields the conversion touches.
struct EmitterVersion1
{
    float emitterVelocityScale = 2.0f;
    float minSize = 0.5f;
    static const char* GetTypeString() { return "EllipsoidParticleEmitter"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(minSize, "minSize");
        transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    }
};

std::vector<SimpleParticle> SimpleParticles(unsigned count, float energy)
{
    std::vector<SimpleParticle> particles(count);
    for (unsigned i = 0; i < count; ++i)
    {
        particles[i] = SimpleParticle();
        particles[i].position = Vector3f(static_cast<float>(i), 0, 0);
        particles[i].size = 1.0f;
        particles[i].energy = energy;
        particles[i].startEnergy = energy;
        particles[i].color = ColorRGBAf(1, 0, 0, 1);
    }
    return particles;
}
} // namespace

TEST_F(ParticleEmitterTest, DefaultSettingsReserve151ParticlesAndEmit50PerSecondWithOneFrameOfExtraLife)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    RunFrame(0.1f);
    EXPECT_EQ(emitter.GetParticles().capacity(), 151u);
    ASSERT_EQ(emitter.GetParticleCount(), 5u);
    for (const Particle& particle : emitter.GetParticles())
    {
        EXPECT_FLOAT_EQ(particle.startEnergy, 3.0f);
        EXPECT_FLOAT_EQ(particle.energy, 3.0f + 0.1f + 0.001f);
        EXPECT_FLOAT_EQ(particle.size, 0.1f);
    }
    for (int frame = 0; frame < 9; ++frame)
        RunFrame(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 50u);
    EXPECT_EQ(emitter.GetParticles().capacity(), 151u);
}

TEST_F(ParticleEmitterTest, FractionsOfAParticleCarryToTheNextFrame)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    emitter.minEmission = emitter.maxEmission = 10.0f;
    std::vector<unsigned> emitted;
    for (int frame = 0; frame < 4; ++frame)
    {
        const unsigned before = emitter.GetParticleCount();
        RunFrame(0.05f);
        emitted.push_back(emitter.GetParticleCount() - before);
    }
    EXPECT_EQ(emitted, (std::vector<unsigned> { 0, 1, 0, 1 }));
}

TEST_F(ParticleEmitterTest, AFrameShorterThanATenThousandthChangesNothing)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    RunFrame(0.1f);
    const std::vector<Particle> before(emitter.GetParticles().begin(), emitter.GetParticles().end());
    RunFrame(0.00005f);
    ASSERT_EQ(emitter.GetParticleCount(), before.size());
    EXPECT_EQ(std::memcmp(emitter.GetParticles().data(), before.data(), before.size() * sizeof(Particle)), 0);
}

TEST_F(ParticleEmitterTest, OneShotEmitterBurstsAgainOnlyWhenEveryParticleHasDied)
{
    TestSceneNode& node = MakeNode();
    EllipsoidParticleEmitter& emitter = MakeEmitter(node);
    Attach<ParticleAnimator>(node);
    emitter.SetOneShot(true);
    emitter.minEmission = emitter.maxEmission = 12.4f;
    emitter.minEnergy = emitter.maxEnergy = 0.25f;
    std::vector<unsigned> counts;
    for (int frame = 0; frame < 5; ++frame)
    {
        RunFrame(0.1f);
        counts.push_back(emitter.GetParticleCount());
    }
    EXPECT_EQ(counts, (std::vector<unsigned> { 12, 12, 12, 0, 12 }));
}

TEST_F(ParticleEmitterTest, TheFirstEmissionShowsNoEmitterMotion)
{
    TestSceneNode& node = MakeNode();
    node.transform->SetPosition(Vector3f(100, 0, 0));
    EllipsoidParticleEmitter& emitter = MakeEmitter(node);
    emitter.m_Ellipsoid = Vector3f(0, 0, 0);
    node.transform->SetPosition(Vector3f(0, 0, 0));
    RunFrame(0.1f);
    ASSERT_EQ(emitter.GetParticleCount(), 5u);
    for (const Particle& particle : emitter.GetParticles())
    {
        EXPECT_EQ(particle.position, Vector3f(0, 0, 0));
        EXPECT_EQ(particle.velocity, Vector3f(0, 0, 0));
    }
    // Later emissions spread over the path the emitter moved and inherit its speed.
    node.transform->SetPosition(Vector3f(1, 0, 0));
    RunFrame(0.1f);
    const Particle& moved = emitter.GetParticles().back();
    EXPECT_NEAR(moved.velocity.x, 1.0f / 0.1f * 0.05f, 1e-5f);
}

TEST_F(ParticleEmitterTest, Version1DataReadsAFortiethOfTheEmitterVelocityScale)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    EmitterVersion1 stored;
    ReadThroughTypeTree(stored, emitter);
    EXPECT_FLOAT_EQ(emitter.emitterVelocityScale, 0.05f);
    EXPECT_FLOAT_EQ(emitter.minSize, 0.5f);
}

TEST_F(ParticleEmitterTest, AssigningMoreThanTheLimitKeeps16250AndLogsOnce)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    const std::vector<SimpleParticle> particles = SimpleParticles(20000, 1.0f);
    ConsoleCapture console;
    emitter.WriteParticles(particles.data(), static_cast<unsigned>(particles.size()));
    EXPECT_EQ(console.Count("You are assigning more than 16250 particles"), 1);
    EXPECT_EQ(emitter.GetParticleCount(), 16250u);
}

TEST_F(ParticleEmitterTest, AssignedParticlesWithoutLifeAreDroppedAndTheOthersKeepTheirOrder)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    std::vector<SimpleParticle> particles = SimpleParticles(4, 1.0f);
    particles[1].energy = 0.0f;
    particles[2].energy = -1.0f;
    particles[3].rotation = 90.0f;
    particles[3].startEnergy = 0.5f;
    emitter.WriteParticles(particles.data(), 4);
    ASSERT_EQ(emitter.GetParticleCount(), 2u);
    EXPECT_EQ(emitter.GetParticles()[0].position.x, 0.0f);
    EXPECT_EQ(emitter.GetParticles()[1].position.x, 3.0f);
    EXPECT_NEAR(emitter.GetParticles()[1].rotation, 3.1415927f / 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(emitter.GetParticles()[1].startEnergy, 1.0f);
    EXPECT_EQ(emitter.GetParticles()[1].color, ColorRGBA32(255, 0, 0, 255));

    std::vector<SimpleParticle> read(2);
    ASSERT_TRUE(emitter.ReadParticles(read.data(), 0, 2));
    EXPECT_NEAR(read[1].rotation, 90.0f, 1e-4f);
    EXPECT_EQ(read[1].color.r, 1.0f);
}

TEST_F(ParticleEmitterTest, AnOutOfRangeReadLogsAndWritesNothing)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    const std::vector<SimpleParticle> particles = SimpleParticles(15, 1.0f);
    emitter.WriteParticles(particles.data(), 15);
    const struct
    {
        int first, count;
    } reads[] = { { 10, 10 }, { -1, 2 }, { 0, 16 } };
    for (const auto& read : reads)
    {
        std::vector<SimpleParticle> out(16);
        for (SimpleParticle& particle : out)
            particle.size = -7.0f;
        ConsoleCapture console;
        EXPECT_FALSE(emitter.ReadParticles(out.data(), read.first, read.count));
        EXPECT_TRUE(console.Contains("Reading out of bounds particles")) << read.first << " " << read.count;
        for (const SimpleParticle& particle : out)
            EXPECT_EQ(particle.size, -7.0f);
    }
}

TEST_F(ParticleEmitterTest, ExplicitEmissionAppendsExactValuesUpToTheLimit)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    emitter.Emit(Vector3f(1, 2, 3), Vector3f(0, 1, 0), 0.5f, 2.0f, ColorRGBA32(1, 2, 3, 4), 180.0f, 360.0f);
    ASSERT_EQ(emitter.GetParticleCount(), 1u);
    const Particle& particle = emitter.GetParticles()[0];
    EXPECT_EQ(particle.position, Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(particle.rotation, 3.1415927f);
    EXPECT_FLOAT_EQ(particle.angularVelocity, 2.0f * 3.1415927f);
    EXPECT_EQ(particle.startEnergy, 2.0f);

    const std::vector<SimpleParticle> full = SimpleParticles(kMaxLegacyParticles, 1.0f);
    emitter.WriteParticles(full.data(), kMaxLegacyParticles);
    emitter.Emit(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1.0f, 1.0f, ColorRGBA32(0, 0, 0, 0), 0.0f, 0.0f);
    emitter.Emit(5, 1.0f);
    EXPECT_EQ(emitter.GetParticleCount(), kMaxLegacyParticles);
}

TEST_F(ParticleEmitterTest, DisabledOrNotEmittingEmittersStayListedButDoNotEmit)
{
    TestSceneNode& node = MakeNode();
    EllipsoidParticleEmitter& emitter = MakeEmitter(node);
    emitter.SetEnabled(false);
    RunFrame(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 0u);
    EXPECT_TRUE(emitter.IsInActiveList());
    emitter.SetEnabled(true);
    emitter.SetEmit(false);
    RunFrame(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 0u);
    EXPECT_TRUE(emitter.IsInActiveList());
    emitter.SetEmit(true);
    RunFrame(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 5u);
    // Deactivation takes it off the list until it awakes again.
    emitter.Deactivate(Velto::kNormalDeactivate);
    EXPECT_FALSE(emitter.IsInActiveList());
    RunFrame(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 5u);
}

TEST_F(ParticleEmitterTest, SceneLoadReseedsTheGeneratorsSoEmissionsRepeat)
{
    // The classes' initialisation adds the re-seeding to the scene-load list; this test owns it.
    ASSERT_FALSE(GlobalCallbacks::Get().sceneLoadCompleted.IsRegistered(&ResetEmitterRand));
    ParticleEmitter::InitializeClass();
    EllipsoidParticleEmitter::InitializeClass();
    TestSceneNode& node = MakeNode();
    EllipsoidParticleEmitter& emitter = MakeEmitter(node);
    emitter.minEmission = 10.0f;
    emitter.maxEmission = 90.0f;
    emitter.rndVelocity = Vector3f(1, 1, 1);
    std::vector<std::vector<Particle>> runs;
    for (int load = 0; load < 2; ++load)
    {
        gEmitterRand.Get();
        GlobalCallbacks::Get().sceneLoadCompleted.Invoke();
        EXPECT_EQ(gEmitterRand.x, Rand(5).x);
        EXPECT_EQ(gEllipsoidEmitterRand.w, Rand(3).w);
        emitter.ClearParticles();
        for (int frame = 0; frame < 3; ++frame)
            RunFrame(0.1f);
        runs.emplace_back(emitter.GetParticles().begin(), emitter.GetParticles().end());
    }
    EllipsoidParticleEmitter::CleanupClass();
    ParticleEmitter::CleanupClass();
    EXPECT_FALSE(GlobalCallbacks::Get().sceneLoadCompleted.IsRegistered(&ResetEmitterRand));
    ASSERT_EQ(runs[0].size(), runs[1].size());
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(Particle)), 0);
}
