// Sub-emitters, explicit simulation and prewarm, and emission from scripts.
#include "Modules/ParticleSystem/ParticleSystemSubEmitters.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/ParticleSystem/ParticleSystemTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const char* const kPrecisionMessage = "Precision issue while prewarming particle system - 'Duration' or 'Start "
                                      "Lifetime' is likely a too large value.";

ParticleSystemParticle LongLivedRecord()
{
    ParticleSystemParticle record = {};
    record.lifetime = record.startLifetime = 10.0f;
    record.size = 1.0f;
    record.color = ColorRGBA32(255, 255, 255, 255);
    return record;
}

class SubEmitterTest : public ParticleSystemTest
{
protected:
    ParticleSystem& QuietSystem(const char* name)
    {
        ParticleSystem& system = MakeSystem(name);
        MakeQuiet(system);
        return system;
    }
};
} // namespace

TEST_F(SubEmitterTest, ReferencesResolvePackedAndDuplicatesKeepTheLastCopy)
{
    ParticleSystem& parent = QuietSystem("parent");
    ParticleSystem& child = QuietSystem("child");
    SubModule& sub = parent.GetSubModule();
    sub.subEmitterBirth = &child;
    sub.subEmitterCollision = &child;
    sub.subEmitterDeath1 = &child;
    ParticleSystem* pointers[SubModule::kMaxSubEmitters];
    ASSERT_EQ(3, sub.GetSubEmitterPtrs(pointers));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(&child, pointers[i]) << i;
    EXPECT_EQ(nullptr, pointers[3]);
    SubModule::RemoveDuplicatePtrs(pointers);
    EXPECT_EQ(nullptr, pointers[0]);
    EXPECT_EQ(nullptr, pointers[1]);
    EXPECT_EQ(&child, pointers[2]);

    SubModule only;
    only.subEmitterBirth1 = &child;
    ParticleSystem* births[2] = { nullptr, nullptr };
    EXPECT_EQ(1, only.GetSubEmitterPtrsBirth(births));
    EXPECT_EQ(&child, births[0]);
    EXPECT_EQ(1, only.GetSubEmitterTypeCount(kParticleSystemSubTypeBirth));
    EXPECT_EQ(0, only.GetSubEmitterTypeCount(kParticleSystemSubTypeDeath));
    EXPECT_EQ(0, only.GetSubEmitterTypeCount(9));
    // A reference to no live object counts as not set.
    only.subEmitterDeath.SetInstanceID(987654321);
    EXPECT_EQ(0, only.GetSubEmitterTypeCount(kParticleSystemSubTypeDeath));
}

TEST_F(SubEmitterTest, BirthSubEmitterEmitsFromItsDelayUntilItsDurationHasPassed)
{
    ParticleSystem& parent = QuietSystem("parent");
    ParticleSystem& child = QuietSystem("child");
    parent.GetEmissionModule().SetEnabled(false);
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().subEmitterBirth = &child;
    child.GetReadOnlyState().looping = false;
    child.GetReadOnlyState().lengthInSec = 2.0f;
    child.SetStartDelay(1.0f);
    child.GetEmissionModule().GetEmissionData().rate.SetScalar(20.0f);
    parent.EmitParticleExternal(LongLivedRecord());

    float firstAge = -1.0f, lastAge = -1.0f;
    std::size_t seen = 0;
    for (int step = 1; step <= 50; ++step)
    {
        ParticleSystem::Update(parent, 0.1f, false, false, 0);
        const std::size_t now = child.GetParticleCount() + child.GetStagingParticles().array_size();
        if (now != seen)
        {
            if (firstAge < 0.0f)
                firstAge = step * 0.1f;
            lastAge = step * 0.1f;
            seen = now;
        }
    }
    EXPECT_GT(seen, 0u);
    EXPECT_GE(firstAge, 1.0f);
    EXPECT_LE(firstAge, 1.2f);
    EXPECT_LE(lastAge, 3.05f);
    EXPECT_GE(lastAge, 2.8f);
    EXPECT_TRUE(child.GetState().isSubEmitter);
}

TEST_F(SubEmitterTest, CommandsBeyondTheBufferAreDropped)
{
    ParticleSystem& child = QuietSystem("child");
    ParticleSystemSubEmitterData data;
    data.emitter = &child;
    data.emissionData.rate.SetScalar(0.0f);
    data.emissionData.burstCount = 1;
    data.emissionData.burstTime[0] = 0.0f;
    data.emissionData.burstParticleCount[0] = data.emissionData.burstParticleMaxCount[0] = 1;

    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    ParticleSystemSubEmitterTables tables;
    state.subEmitters = &tables;
    state.inJobUpdate = true;
    tables.commandCapacity = ParticleSystemSubEmitterTables::kMaxCommands;
    ParticleSystemParticles particles;
    particles.array_resize(1);
    particles.position[0] = particles.velocity[0] = particles.animatedVelocity[0] = Vector3f(0, 0, 0);
    for (int i = 0; i < 1100; ++i)
    {
        ParticleSystemEmissionState fresh;
        EXPECT_EQ(1,
            RecordEmit(
                fresh, data, readOnly, state, particles, kParticleSystemSubTypeDeath, 0, 0, 0.0001f, 0.0001f, 1.0f));
    }
    EXPECT_EQ(1024u, tables.commands.size());
    tables.Clear();
    EXPECT_TRUE(tables.commands.empty());
    EXPECT_EQ(0u, tables.commandCapacity);
}

TEST_F(SubEmitterTest, MutualSubEmittersPrewarm)
{
    ParticleSystem& a = QuietSystem("a");
    ParticleSystem& b = QuietSystem("b");
    for (ParticleSystem* system : { &a, &b })
    {
        system->GetSubModule().SetEnabled(true);
        system->GetReadOnlyState().prewarm = true;
    }
    a.GetSubModule().subEmitterBirth = &b;
    b.GetSubModule().subEmitterDeath = &a;
    b.GetInitialModule().startLifetime.SetScalar(2.0f);
    EXPECT_FLOAT_EQ(3.0f, a.CalculateSubEmitterMaximumLifeTime(1.0f, 0));
    a.Simulate(1.0f, true);
    EXPECT_TRUE(a.IsPaused());
}

TEST_F(SubEmitterTest, SimulateWithRestartConsumesTheDelayThenPauses)
{
    ParticleSystem& system = QuietSystem("system");
    system.SetStartDelay(1.0f);
    system.GetInitialModule().startLifetime.SetScalar(5.0f);
    system.Simulate(3.0f, true);
    EXPECT_TRUE(system.IsPaused());
    EXPECT_NEAR(2.0f, system.GetSecPosition(), 0.021f);

    // Without prewarm a span shorter than the lifetime is simulated from time 0.
    system.SetStartDelay(0.0f);
    system.Simulate(1.0f, true);
    EXPECT_NEAR(1.0f, system.GetSecPosition(), 0.021f);
}

TEST_F(SubEmitterTest, PrewarmStartsALoopBeforeTheEndWithTheAccumulatorInverted)
{
    ParticleSystem& system = QuietSystem("system");
    system.GetReadOnlyState().prewarm = true;
    system.GetInitialModule().startLifetime.SetScalar(2.0f);
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(0.7f);
    float simTime = 0.0f;
    ASSERT_TRUE(system.ComputePrewarmStartParameters(simTime, 0.0f));
    EXPECT_FLOAT_EQ(2.0f, simTime);
    EXPECT_NEAR(3.0f, system.GetSecPosition(), 1e-5f);
    // 2 s of rate 0.7 leave 0.4 of a particle; a start before 0 counts it from the other side.
    EXPECT_NEAR(0.6001f, system.GetState().emissionState.emitRemainder, 2e-3f);
}

TEST_F(SubEmitterTest, SpansBeyondFloatPrecisionLogAndStop)
{
    ParticleSystem& system = QuietSystem("system");
    ConsoleCapture capture;
    system.Simulate(10000000.0f, true);
    EXPECT_TRUE(capture.Contains(kPrecisionMessage));
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(0u, system.GetParticleCount());
}

TEST_F(SubEmitterTest, APrewarmLifetimeBeyondFloatPrecisionLogsAndStops)
{
    // The prewarm starts a lifetime before 0, brought back by whole durations; the division leaves
    // this start short of 0 by far more than a 5 s period, which then looped for ever adding it.
    ParticleSystem& system = QuietSystem("system");
    system.GetReadOnlyState().prewarm = true;
    system.GetReadOnlyState().lengthInSec = 5.0f;
    system.GetInitialModule().startLifetime.SetScalar(1.02192931e17f);
    ConsoleCapture capture;
    float simTime = 0.0f;
    EXPECT_FALSE(system.ComputePrewarmStartParameters(simTime, 0.0f));
    EXPECT_TRUE(capture.Contains(kPrecisionMessage));
}

TEST_F(SubEmitterTest, AFinishedRunAskedForMoreStopsClearsAndIsNotPlaying)
{
    ParticleSystem& system = QuietSystem("system");
    system.GetReadOnlyState().looping = false;
    system.GetReadOnlyState().lengthInSec = 1.0f;
    system.GetInitialModule().startLifetime.SetScalar(1.0f);
    system.Simulate(3.0f, true);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.IsStopped());
    EXPECT_EQ(0u, system.GetParticleCount());
}

TEST_F(SubEmitterTest, ScriptedEmissionObeysTheParticleLimit)
{
    ParticleSystem& system = QuietSystem("system");
    system.SetMaxNumParticles(5);
    ParticleSystemEmitParams params = {};
    params.particle = LongLivedRecord();
    params.keepPosition = true;
    params.keepSpeed = true;
    system.EmitParticlesExternal(params, 3);
    EXPECT_EQ(3u, system.GetParticleCount());
    system.EmitParticlesExternal(params, 10);
    EXPECT_EQ(5u, system.GetParticleCount());
    system.EmitParticleExternal(params.particle);
    EXPECT_EQ(5u, system.GetParticleCount());

    // A record without remaining life is dropped.
    ParticleSystem& other = QuietSystem("other");
    ParticleSystemParticle dead = LongLivedRecord();
    dead.lifetime = 0.0f;
    other.EmitParticleExternal(dead);
    EXPECT_EQ(0u, other.GetParticleCount());
}

TEST_F(SubEmitterTest, SetParticlesRemovesTheDeadAndFiresDeathSubEmitters)
{
    ParticleSystem& parent = QuietSystem("parent");
    ParticleSystem& child = QuietSystem("child");
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().subEmitterDeath = &child;
    ParticleSystemEmissionData& burst = child.GetEmissionModule().GetEmissionData();
    burst.burstCount = 1;
    burst.burstTime[0] = 0.0f;
    burst.burstParticleCount[0] = burst.burstParticleMaxCount[0] = 2;
    ParticleSystem::SetupSubEmitters(parent, parent.GetState());
    std::vector<ParticleSystemParticle> records(3, LongLivedRecord());
    records[1].lifetime = -5.0f; // age beyond 100 percent
    parent.SetParticlesExternal(records.data(), 3);
    EXPECT_EQ(2u, parent.GetParticleCount());
    EXPECT_EQ(2u, child.GetStagingParticles().array_size());
    parent.GetState().ClearSubEmitterCommandBuffer();

    std::vector<ParticleSystemParticle> out(2);
    parent.GetParticlesExternal(out.data(), 2);
    EXPECT_FLOAT_EQ(10.0f, out[0].lifetime);
}
