#include "Modules/ParticleSystem/Modules/EmissionModule.h"
#include "Modules/ParticleSystem/Modules/InitialModule.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const char* const kStrippedPhysicsWarning
    = "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value for "
      "gravity. Disable stripping in Player Settings to fix this.";

struct EmitResult
{
    std::uint32_t total;
    std::uint32_t continuous;
};

EmitResult EmitOnce(ParticleSystemEmissionState& state, Rand& rand, const ParticleSystemEmissionData& data, float from,
    float to, float duration)
{
    EmitResult result = {};
    EmissionModule::Emit(
        state, result.total, result.continuous, rand, data, Vector3f(0, 0, 0), from, to, to - from, duration);
    return result;
}
} // namespace

TEST(ParticleSystemReadOnlyState, DurationIsClampedOnConsistency)
{
    struct Case
    {
        float stored;
        float expected;
    };
    const Case cases[] = { { 0.0f, 0.1f }, { -3.0f, 0.1f }, { 1000000.0f, 100000.0f }, { 7.0f, 7.0f } };
    for (const Case& c : cases)
    {
        ParticleSystemReadOnlyState state;
        state.lengthInSec = c.stored;
        state.speed = -1.0f;
        state.startDelay.SetScalar(-2.0f);
        state.CheckConsistency();
        EXPECT_FLOAT_EQ(c.expected, state.lengthInSec) << c.stored;
        EXPECT_EQ(0.0f, state.speed);
        EXPECT_EQ(0.0f, state.startDelay.GetScalar());
    }
}

TEST(ParticleSystemState, TickWrapsOnceAndCountsTheLoop)
{
    ParticleSystemReadOnlyState readOnly;
    readOnly.lengthInSec = 2.0f;
    ParticleSystemState state;
    state.Tick(readOnly, 5.0f);
    EXPECT_FLOAT_EQ(3.0f, state.t);
    EXPECT_EQ(1, state.numLoops);

    readOnly.looping = false;
    ParticleSystemState once;
    once.Tick(readOnly, 5.0f);
    EXPECT_FLOAT_EQ(2.0f, once.t);
    EXPECT_EQ(0, once.numLoops);
}

TEST(EmissionModule, RateAccumulatesFractionsAcrossSteps)
{
    ParticleSystemEmissionData data;
    data.rate.SetScalar(10.0f);
    ParticleSystemEmissionState state;
    Rand rand(1);
    std::vector<std::uint32_t> counts;
    float t = 0.0f;
    for (int step = 0; step < 4; ++step, t += 0.05f)
        counts.push_back(EmitOnce(state, rand, data, t, t + 0.05f, 5.0f).total);
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 1, 0, 1 }), counts);
    EXPECT_NEAR(2.0f, state.inverseEmitAmount, 1e-4f);
}

TEST(EmissionModule, WrappedStepFiresBurstsAtLoopStartAndEnd)
{
    ParticleSystemEmissionData data;
    data.rate.SetScalar(0.0f);
    data.burstCount = 3;
    const float times[3] = { 0.0f, 3.0f, 4.95f };
    const std::uint16_t counts[3] = { 1, 10, 100 };
    for (int i = 0; i < 3; ++i)
    {
        data.burstTime[i] = times[i];
        data.burstParticleCount[i] = data.burstParticleMaxCount[i] = counts[i];
    }
    ParticleSystemEmissionState state;
    Rand rand(1);
    const EmitResult result = EmitOnce(state, rand, data, 4.9f, 0.1f, 5.0f);
    EXPECT_EQ(101u, result.total);
    EXPECT_EQ(0u, result.continuous);
}

TEST(EmissionModule, BurstAtStepStartFiresAndAtEndWaits)
{
    ParticleSystemEmissionData data;
    data.rate.SetScalar(0.0f);
    data.burstCount = 1;
    data.burstTime[0] = 1.0f;
    data.burstParticleCount[0] = data.burstParticleMaxCount[0] = 5;
    ParticleSystemEmissionState state;
    Rand rand(1);
    EXPECT_EQ(0u, EmitOnce(state, rand, data, 0.9f, 1.0f, 5.0f).total);
    EXPECT_EQ(5u, EmitOnce(state, rand, data, 1.0f, 1.1f, 5.0f).total);
}

TEST(EmissionModule, StoredBurstCountIsClampedToFourSlots)
{
    // A file may say 200 bursts while only four slots exist: reading keeps the count at 4.
    EmissionModule stored;
    stored.GetEmissionData().burstCount = 200;
    const dynamic_array<uint8_t> bytes = WriteStoredStream(stored);

    EmissionModule read;
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<false> reader;
    reader.Init(0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(read, "Base");
    reader.GetCachedReader().End();
    EXPECT_EQ(4, read.GetEmissionData().burstCount);
}

TEST(EmissionModule, ConsistencyRaisesMaximumOnlyInUsedSlots)
{
    EmissionModule module;
    ParticleSystemEmissionData& data = module.GetEmissionData();
    data.burstCount = 1;
    data.burstParticleCount[0] = 50;
    data.burstParticleMaxCount[0] = 20;
    data.burstParticleCount[1] = 50;
    data.burstParticleMaxCount[1] = 20;
    data.rate.SetScalar(-4.0f);
    module.CheckConsistency();
    EXPECT_EQ(50, data.burstParticleMaxCount[0]);
    EXPECT_EQ(20, data.burstParticleMaxCount[1]);
    EXPECT_EQ(0.0f, data.rate.GetScalar());
}

class InitialModuleStart : public testing::Test
{
protected:
    void StartParticles(int count)
    {
        m_Particles.array_resize(count);
        m_Module.Start(m_ReadOnly, m_State, m_Particles, Matrix4x4f::identity, 0, 0.0f);
    }

    ParticleSystemReadOnlyState m_ReadOnly;
    ParticleSystemState m_State;
    ParticleSystemParticles m_Particles;
    InitialModule m_Module;
};

TEST_F(InitialModuleStart, RandomizeRotationDirectionOneNegatesEveryStartRotation)
{
    m_Module.startRotation.SetScalar(0.5f);
    m_Module.randomizeRotationDirection = 1.0f;
    StartParticles(20);
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(-0.5f, m_Particles.rotation[i]) << i;

    m_Module.randomizeRotationDirection = 0.0f;
    StartParticles(20);
    int positive = 0;
    for (int i = 0; i < 20; ++i)
        positive += m_Particles.rotation[i] > 0.0f ? 1 : 0;
    EXPECT_EQ(20, positive);
}

TEST_F(InitialModuleStart, StartValuesComeFromTheCurves)
{
    m_Module.startLifetime.SetScalar(0.0f);
    m_Module.startSize.SetScalar(-1.0f);
    m_Module.startColor.maxColor = ColorRGBA32(255, 0, 0, 255);
    StartParticles(2);
    // A lifetime of 0 would never age: it starts at the smallest lifetime instead.
    EXPECT_FLOAT_EQ(1.0f / 0.00001f, m_Particles.invStartLifetime[0]);
    EXPECT_EQ(0.0f, m_Particles.size[0]);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), m_Particles.color[1]);
    EXPECT_EQ(Vector3f(0, 0, 1), m_Particles.velocity[0]);
    EXPECT_NE(m_Particles.randomSeed[0], m_Particles.randomSeed[1]);
}

TEST(InitialModuleGravity, StrippedPhysicsUsesDefaultAndWarnsOnce)
{
    StrippedPhysicsScope noPhysics;
    ConsoleCapture console;
    ParticleSystemReadOnlyState readOnly;
    readOnly.moveWithTransform = false;
    ParticleSystemState state;
    InitialModule module;
    module.gravityModifier = 1.0f;
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), module.GetGravity(readOnly, state));
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), module.GetGravity(readOnly, state));
    const std::string text = console.Take();
    const std::size_t first = text.find(kStrippedPhysicsWarning);
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, text.find(kStrippedPhysicsWarning, first + 1));
}

TEST(InitialModuleGravity, ModifierZeroAsksNothing)
{
    StrippedPhysicsScope noPhysics;
    ConsoleCapture console;
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    InitialModule module;
    EXPECT_EQ(Vector3f(0, 0, 0), module.GetGravity(readOnly, state));
    EXPECT_FALSE(console.Contains(kStrippedPhysicsWarning));
}

TEST(InitialModuleGravity, LocalSpaceTurnsGravityIntoEmitterAxes)
{
    StrippedPhysicsScope noPhysics;
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    // The emitter turned upside down about z.
    state.worldToLocal.SetIdentity();
    state.worldToLocal.Get(0, 0) = -1.0f;
    state.worldToLocal.Get(1, 1) = -1.0f;
    InitialModule module;
    module.gravityModifier = 2.0f;
    const Vector3f gravity = module.GetGravity(readOnly, state);
    EXPECT_NEAR(19.62f, gravity.y, 1e-4f);
}
