#include "Modules/ParticleSystem/ParticleSystemParticles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
ParticleSystemParticle MakeRecord(float startLifetime, float lifetime)
{
    ParticleSystemParticle record = {};
    record.position = Vector3f(1, 2, 3);
    record.velocity = Vector3f(0, 1, 0);
    record.rotation = Vector3f(0.1f, 0.2f, 0.3f);
    record.angularVelocity = Vector3f(4, 5, 6);
    record.size = 2.0f;
    record.color = ColorRGBA32(10, 20, 30, 40);
    record.randomSeed = 77;
    record.startLifetime = startLifetime;
    record.lifetime = lifetime;
    return record;
}

// The record layout scripts copy; AllocateAllStructuresOfArrays would switch these on.
void SwitchOnRecordArrays(ParticleSystemParticles& particles)
{
    particles.SetUsesAxisOfRotation();
    particles.SetUsesEmitAccumulator(2);
}
} // namespace

TEST(ParticleSystemParticles, RecordLayoutIsFixedAt112Bytes)
{
    EXPECT_EQ(112u, sizeof(ParticleSystemParticle));
    EXPECT_EQ(96u, offsetof(ParticleSystemParticle, lifetime));
    EXPECT_EQ(100u, offsetof(ParticleSystemParticle, startLifetime));
    EXPECT_EQ(84u, offsetof(ParticleSystemParticle, size));
    EXPECT_EQ(108u, offsetof(ParticleSystemParticle, emitAccumulator1));
}

TEST(ParticleSystemParticles, StartLifetimeZeroGivesAgeZeroInBothCopies)
{
    const ParticleSystemParticle record = MakeRecord(0.0f, 0.0f);

    ParticleSystemParticles copied;
    SwitchOnRecordArrays(copied);
    copied.array_resize(1);
    copied.CopyFromArrayAOS(&record, 1);
    EXPECT_EQ(0.0f, copied.agePercent[0]);
    EXPECT_TRUE(std::isinf(copied.invStartLifetime[0]));

    ParticleSystemParticles added;
    added.AddParticles(&record, 1, Vector3f(0, 0, 0));
    ASSERT_EQ(1u, added.array_size());
    EXPECT_EQ(0.0f, added.agePercent[0]);
    EXPECT_FALSE(std::isnan(added.agePercent[0]));
}

TEST(ParticleSystemParticles, RecordsRoundTripWithLifetimes)
{
    const ParticleSystemParticle record = MakeRecord(4.0f, 1.0f);
    ParticleSystemParticles particles;
    SwitchOnRecordArrays(particles);
    particles.array_resize(1);
    particles.CopyFromArrayAOS(&record, 1);
    EXPECT_FLOAT_EQ(75.0f, particles.agePercent[0]);

    ParticleSystemParticle out = {};
    out.angularVelocity = Vector3f(9, 9, 9);
    particles.CopyToArrayAOS(&out, 1);
    EXPECT_FLOAT_EQ(1.0f, out.lifetime);
    EXPECT_FLOAT_EQ(4.0f, out.startLifetime);
    // Without 3D rotation only z is kept; without rotational speed the caller's value stays.
    EXPECT_EQ(Vector3f(0, 0, 0.3f), out.rotation);
    EXPECT_EQ(Vector3f(9, 9, 9), out.angularVelocity);
    EXPECT_EQ(77u, out.randomSeed);
}

TEST(ParticleSystemParticles, SwitchesFillExistingParticles)
{
    ParticleSystemParticles particles;
    particles.array_resize(3);
    particles.SetUsesAxisOfRotation();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Vector3f(0, 1, 0), particles.axisOfRotation[i]);

    particles.SetUsesRotationalSpeed();
    particles.rotationalSpeed[1] = 5.0f;
    particles.SetUses3DRotation();
    EXPECT_EQ(0.0f, particles.rotationalSpeed[1]);
    EXPECT_EQ(3u, particles.rotationalSpeedX.size());
}

TEST(ParticleSystemParticles, AddParticlesGrowsInStepsOf64)
{
    ParticleSystemParticles particles;
    particles.array_resize(64);
    const ParticleSystemParticle record = MakeRecord(1.0f, 1.0f);
    particles.AddParticles(&record, 1, Vector3f(0, 0, 0));
    EXPECT_EQ(65u, particles.array_size());
    EXPECT_EQ(128u, particles.position.capacity());
    EXPECT_EQ(Vector3f(0, 0, 0), particles.animatedVelocity[64]);
}

TEST(ParticleSystemParticles, LoweredAccumulatorCountLeavesBulkOperations)
{
    ParticleSystemParticles particles;
    particles.SetUsesEmitAccumulator(2);
    particles.SetUsesEmitAccumulator(1);
    particles.array_resize(5);
    EXPECT_EQ(5u, particles.emitAccumulator[0].size());
    EXPECT_EQ(0u, particles.emitAccumulator[1].size());
}
