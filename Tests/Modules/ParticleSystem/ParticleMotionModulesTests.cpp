// Velocity, force, inherited velocity, wind, limit velocity and rotation: module by module on small
// stores, and through the system's own steps where the stepping matters.
#include "Modules/ParticleSystem/Modules/CollisionModule.h"
#include "Modules/ParticleSystem/Modules/ParticleLaneLoops.h"
#include "Modules/ParticleSystem/Modules/RotationModules.h"
#include "Modules/ParticleSystem/Modules/VelocityModules.h"
#include "Tests/Modules/ParticleSystem/ParticleSystemTestSupport.h"

#include "Runtime/Objects/SceneGraph/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace
{
// One particle at the origin at rest, aged percent of a start lifetime of lifetime seconds.
ParticleSystemParticles OneParticle(float agePercent = 0.0f, float lifetime = 10.0f)
{
    ParticleSystemParticles particles;
    particles.array_resize(1);
    particles.position[0] = particles.velocity[0] = particles.animatedVelocity[0] = Vector3f(0, 0, 0);
    particles.agePercent[0] = agePercent;
    particles.invStartLifetime[0] = 1.0f / lifetime;
    particles.randomSeed[0] = 77;
    particles.size[0] = 1.0f;
    return particles;
}

ParticleSystemParticle RestingRecord(float lifetime)
{
    ParticleSystemParticle record = {};
    record.lifetime = record.startLifetime = lifetime;
    record.size = 1.0f;
    record.color = ColorRGBA32(255, 255, 255, 255);
    return record;
}

void SetConstants(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z, const Vector3f& value)
{
    x.SetScalar(value.x);
    y.SetScalar(value.y);
    z.SetScalar(value.z);
}

class ParticleMotionTest : public ParticleSystemTest
{
protected:
    // A quiet system holding one resting particle with a long life.
    ParticleSystem& SystemWithOneParticle()
    {
        ParticleSystem& system = MakeSystem();
        MakeQuiet(system);
        system.GetEmissionModule().SetEnabled(false);
        system.EmitParticleExternal(RestingRecord(100.0f));
        return system;
    }
};
} // namespace

TEST_F(ParticleMotionTest, ConstantVelocityMovesOneUnitPerSecondWhateverTheSteps)
{
    for (int steps : { 1, 4, 33 })
    {
        ParticleSystem& system = SystemWithOneParticle();
        VelocityModule& velocity = system.GetVelocityModule();
        velocity.SetEnabled(true);
        SetConstants(velocity.x, velocity.y, velocity.z, Vector3f(1, 0, 0));
        for (int i = 0; i < steps; ++i)
            ParticleSystem::Update(system, 1.0f / steps, false, false, 0);
        // A frame's last fraction of a sub-step waits for the next frame: the distance is the time
        // the particle was simulated (its age of a 100 s life), nearly the whole second.
        const float simulated = system.GetParticles().agePercent[0];
        EXPECT_GT(simulated, 0.95f);
        EXPECT_NEAR(simulated, system.GetParticles().position[0].x, 1e-4f) << steps;
        EXPECT_EQ(0.0f, system.GetParticles().velocity[0].x);
    }
}

TEST_F(ParticleMotionTest, ConstantForceAddsItsIntegralToTheVelocity)
{
    ParticleSystem& system = SystemWithOneParticle();
    ForceModule& force = system.GetForceModule();
    force.SetEnabled(true);
    SetConstants(force.x, force.y, force.z, Vector3f(0, 1, 0));
    for (int i = 0; i < 4; ++i)
        ParticleSystem::Update(system, 0.5f, false, false, 0);
    EXPECT_NEAR(2.0f, system.GetParticles().velocity[0].y, 1e-4f);
}

TEST(ForceModule, ClosedFormOfAConstantForceMovesHalfTSquared)
{
    ForceModule force;
    SetConstants(force.x, force.y, force.z, Vector3f(0, 1, 0));
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    // Age 2 s of 4 s.
    ParticleSystemParticles particles = OneParticle(50.0f, 4.0f);
    force.UpdateProcedural(readOnly, state, particles);
    EXPECT_NEAR(2.0f, particles.position[0].y, 1e-4f);
    EXPECT_NEAR(2.0f, particles.velocity[0].y, 1e-4f);
    EXPECT_NEAR(0.0f, particles.position[0].x, 1e-6f);
}

TEST(VelocityModule, LocalCurvesFollowTheEmitterInAWorldSimulation)
{
    VelocityModule velocity;
    SetConstants(velocity.x, velocity.y, velocity.z, Vector3f(0, 1, 0));
    ParticleSystemReadOnlyState readOnly;
    readOnly.moveWithTransform = false;
    ParticleSystemState state;
    // 90 degrees about z: local y is world -x.
    state.localToWorld.SetTRS(
        Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f), Vector3f(1, 1, 1));
    ParticleSystemParticles particles = OneParticle();
    velocity.Update(readOnly, state, particles, 0, 1);
    EXPECT_TRUE(CompareApproximately(Vector3f(-1, 0, 0), particles.animatedVelocity[0], 1e-5f));
}

TEST(InheritVelocityModule, LocalSimulationInheritsNothing)
{
    InheritVelocityModule inherit;
    inherit.mode = kInheritVelocityCurrent;
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    state.emitterVelocity = Vector3f(3, 0, 0);
    ParticleSystemParticles particles = OneParticle();
    inherit.Update(readOnly, state, particles, 0, 1);
    EXPECT_EQ(0.0f, particles.animatedVelocity[0].x);
    readOnly.moveWithTransform = false;
    inherit.Update(readOnly, state, particles, 0, 1);
    EXPECT_FLOAT_EQ(3.0f, particles.animatedVelocity[0].x);
}

TEST(ClampVelocityModule, DampenRemovesTheSameFractionPerThirtiethOfASecond)
{
    struct Case
    {
        float dampen;
        float dt;
        float expectedSpeed;
    };
    const Case cases[]
        = { { 0.5f, 1.0f / 30.0f, 7.0f }, { 0.5f, 2.0f / 30.0f, 5.5f }, { 1.0f, 0.3f, 4.0f }, { 0.0f, 0.3f, 10.0f } };
    for (const Case& c : cases)
    {
        ClampVelocityModule clamp;
        clamp.magnitude.SetScalar(4.0f);
        clamp.dampen = c.dampen;
        ParticleSystemReadOnlyState readOnly;
        ParticleSystemState state;
        ParticleSystemParticles particles = OneParticle();
        particles.velocity[0] = Vector3f(0, 10, 0);
        clamp.Update(readOnly, state, particles, 0, 1, c.dt);
        EXPECT_NEAR(c.expectedSpeed, particles.velocity[0].y, 1e-4f) << c.dampen << " " << c.dt;
    }
}

TEST(ClampVelocityModule, LimitsTheTotalButChangesOnlyTheRealVelocity)
{
    ClampVelocityModule clamp;
    clamp.magnitude.SetScalar(4.0f);
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    ParticleSystemParticles particles = OneParticle();
    particles.velocity[0] = particles.animatedVelocity[0] = Vector3f(5, 0, 0);
    clamp.Update(readOnly, state, particles, 0, 1, 0.02f);
    EXPECT_TRUE(CompareApproximately(Vector3f(-1, 0, 0), particles.velocity[0], 1e-5f));

    // Per axis, signs kept; below the limit untouched; a resting particle stays at rest.
    clamp.separateAxis = true;
    SetConstants(clamp.x, clamp.y, clamp.z, Vector3f(4, 4, 4));
    particles.velocity[0] = Vector3f(-10, 2, 0);
    particles.animatedVelocity[0] = Vector3f(0, 0, 0);
    clamp.Update(readOnly, state, particles, 0, 1, 0.02f);
    EXPECT_TRUE(CompareApproximately(Vector3f(-4, 2, 0), particles.velocity[0], 1e-5f));
    EXPECT_EQ(-1.0f, ClampVelocityModule::DampenOutsideLimit(-1.0f, 4.0f, 1.0f));
    EXPECT_EQ(0.0f, ClampVelocityModule::DampenOutsideLimit(0.0f, 4.0f, 1.0f));
}

TEST(ClampVelocityModule, ConsistencyKeepsDampenAndLimitsInRange)
{
    ClampVelocityModule clamp;
    clamp.dampen = 3.0f;
    clamp.magnitude.SetScalar(-1.0f);
    clamp.y.SetScalar(-2.0f);
    clamp.CheckConsistency();
    EXPECT_EQ(1.0f, clamp.dampen);
    EXPECT_EQ(0.0f, clamp.magnitude.GetScalar());
    EXPECT_EQ(0.0f, clamp.y.GetScalar());
}

namespace
{
struct WindCase
{
    const char* name;
    Vector3f zonePosition;
    float radius;
    Vector3f particlePosition;
    bool pushes;
};
} // namespace

TEST(ExternalForcesModule, SphericalZonesReachOnlyParticlesInsideTheirRadius)
{
    const WindCase cases[] = {
        { "inside", Vector3f(0, 0, 0), 2.0f, Vector3f(1, 0, 0), true },
        { "at the centre", Vector3f(0, 0, 0), 2.0f, Vector3f(0, 0, 0), false },
        { "at the radius", Vector3f(0, 0, 0), 2.0f, Vector3f(2, 0, 0), false },
        { "bounds missed", Vector3f(50, 0, 0), 2.0f, Vector3f(49, 0, 0), false },
        { "radius 0 at its centre", Vector3f(1, 0, 0), 0.0f, Vector3f(1, 0, 0), false },
    };
    for (const WindCase& c : cases)
    {
        ExternalForcesModule wind;
        ParticleSystemReadOnlyState readOnly;
        readOnly.moveWithTransform = false;
        ParticleSystemState state;
        state.minMaxAABB = MinMaxAABB(Vector3f(-3, -3, -3), Vector3f(3, 3, 3));
        ParticleSystemWindZone zone = { c.zonePosition, Vector3f(0, 0, 1), 1, c.radius, 10.0f };
        state.windZones.push_back(zone);
        ParticleSystemParticles particles = OneParticle();
        particles.position[0] = c.particlePosition;
        wind.Update(readOnly, state, particles, 0, 1, 0.1f);
        const Vector3f v = particles.velocity[0];
        EXPECT_TRUE(v.x == v.x && v.y == v.y && v.z == v.z) << c.name;
        EXPECT_EQ(c.pushes, SqrMagnitude(v) > 0.0f) << c.name;
        if (c.pushes)
        {
            EXPECT_LT(v.x, 0.0f) << c.name; // towards the centre
        }
    }
}

namespace
{
void TwoZones(dynamic_array<ParticleWindZoneSource>& out)
{
    ParticleWindZoneSource directional = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0, 1.0f, 2.0f, 0.0f, 0.0f };
    ParticleWindZoneSource other = { Vector3f(0, 0, 0), Vector3f(0, 1, 0), 7, 1.0f, 5.0f, 0.0f, 0.0f };
    out.push_back(directional);
    out.push_back(other);
}
} // namespace

TEST(ExternalForcesModule, DirectionalZonesPushEveryParticleAndOtherModesNone)
{
    SetParticleWindZoneListFunction(&TwoZones);
    ExternalForcesModule wind;
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    wind.Allocate(readOnly, state);
    wind.Cache(readOnly, state);
    SetParticleWindZoneListFunction(nullptr);
    ASSERT_EQ(2u, state.windZones.size());
    EXPECT_FLOAT_EQ(2.0f, state.windZones[0].strength);
    ParticleSystemParticles particles = OneParticle();
    wind.Update(readOnly, state, particles, 0, 1, 0.5f);
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), particles.velocity[0]));

    wind.multiplier = 0.0f;
    wind.Update(readOnly, state, particles, 0, 1, 0.5f);
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), particles.velocity[0]));
    ExternalForcesModule::FreeCache(state);
    EXPECT_TRUE(state.windZones.empty());

    // No zone list installed: no wind.
    wind.Cache(readOnly, state);
    EXPECT_TRUE(state.windZones.empty());
}

TEST_F(ParticleMotionTest, ConstantSpinTurnsTwoRadiansPerSecondWithoutAccumulating)
{
    ParticleSystem& system = SystemWithOneParticle();
    RotationModule& rotation = system.GetRotationModule();
    rotation.SetEnabled(true);
    rotation.curve.SetScalar(2.0f);
    for (int i = 0; i < 10; ++i)
        ParticleSystem::Update(system, 0.1f, false, false, 0);
    EXPECT_NEAR(2.0f, system.GetParticles().rotation[0], 1e-4f);

    system.GetInitialModule().randomizeRotationDirection = 1.0f;
    for (int i = 0; i < 10; ++i)
        ParticleSystem::Update(system, 0.1f, false, false, 0);
    EXPECT_NEAR(0.0f, system.GetParticles().rotation[0], 1e-4f);
}

TEST(RotationModule, StoresWithoutSpinArraysAreLeftAlone)
{
    RotationModule rotation;
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    ParticleSystemParticles particles = OneParticle();
    rotation.Update(readOnly, state, particles, 0.0f, 0, 1);
    EXPECT_FALSE(particles.usesRotationalSpeed);

    // The z curve drives all three axes when the store has 3D rotation but the module one axis.
    particles.SetUsesRotationalSpeed();
    particles.SetUses3DRotation();
    rotation.curve.SetScalar(3.0f);
    rotation.Update(readOnly, state, particles, 0.0f, 0, 1);
    EXPECT_FLOAT_EQ(3.0f, particles.rotationalSpeedX[0]);
    EXPECT_FLOAT_EQ(3.0f, particles.rotationalSpeedY[0]);
    EXPECT_FLOAT_EQ(3.0f, particles.rotationalSpeed[0]);
}

TEST_F(ParticleMotionTest, PlaneTransformsBecomeWorldPlanesThenLocalOnes)
{
    ParticleSystem& system = SystemWithOneParticle();
    NodeOf(system).transform->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    TestSceneNode plane = m_Nodes->Make("plane");
    plane.transform->SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    // Upside down: the plane faces -y.
    plane.transform->SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 3.14159265f));
    CollisionModule& collision = system.GetCollisionModule();
    collision.planes[0] = plane.transform;
    collision.planes[2].SetInstanceID(987654321); // resolves to nothing: skipped
    ParticleSystemState& state = system.GetState();
    ParticleSystem::Update(system, 0.02f, false, false, 0);
    collision.Allocate(system.GetReadOnlyState(), state);
    ASSERT_EQ(1u, state.collisionPlanes.size());
    EXPECT_TRUE(CompareApproximately(Vector3f(0, -1, 0), state.collisionPlanes[0].normal, 1e-5f));
    EXPECT_NEAR(2.0f, state.collisionPlanes[0].distance, 1e-5f);
    // The system simulates in its local space, one unit below the plane.
    collision.Cache(system.GetReadOnlyState(), state);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, -1, 0), state.collisionPlanes[0].normal, 1e-5f));
    EXPECT_NEAR(1.0f, state.collisionPlanes[0].distance, 1e-5f);
    CollisionModule::FreeCache(state);
    EXPECT_TRUE(state.collisionPlanes.empty());
}

namespace
{
// Eleven particles, two groups of four and three left over: speeds within and beyond 4, one not a
// number, spin arrays on all three axes.
ParticleSystemParticles MixedParticles()
{
    ParticleSystemParticles particles;
    particles.SetUsesRotationalSpeed();
    particles.SetUses3DRotation();
    particles.array_resize(11);
    for (std::size_t i = 0; i < 11; ++i)
    {
        const float speed = i % 3 == 1 ? 10.0f : 1.0f + 0.25f * static_cast<float>(i);
        particles.velocity[i] = Vector3f(0.6f * speed, -0.8f * speed, 0.0f);
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.125f * static_cast<float>(i % 2));
        particles.position[i] = Vector3f(static_cast<float>(i), 0.0f, 0.0f);
        particles.agePercent[i] = 10.0f;
        particles.invStartLifetime[i] = 0.1f;
        particles.randomSeed[i] = static_cast<std::uint32_t>(i * 2654435761u);
        particles.size[i] = 1.0f;
        particles.rotationalSpeed[i] = particles.rotationalSpeedX[i] = particles.rotationalSpeedY[i] = 0.5f;
    }
    particles.velocity[6].x = std::numeric_limits<float>::quiet_NaN();
    return particles;
}

template<class T>
void ExpectSameBits(const dynamic_array<T>& expected, const dynamic_array<T>& actual, const char* what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(0, std::memcmp(&expected[i], &actual[i], sizeof(T))) << what << " particle " << i;
}
} // namespace

// The modules that run four particles at a time give every particle what it gets on its own.
TEST(ParticleModuleLanes, GroupsOfFourGiveWhatParticlesOneByOneGive)
{
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    ClampVelocityModule clamp;
    clamp.magnitude.SetScalar(4.0f);
    clamp.dampen = 0.5f;
    RotationModule spin;
    spin.curve.SetScalar(2.0f);
    RotationModule spinAxes;
    spinAxes.separateAxes = true;
    SetConstants(spinAxes.x, spinAxes.y, spinAxes.curve, Vector3f(1.0f, -3.0f, 2.0f));
    VelocityModule velocity;
    SetConstants(velocity.x, velocity.y, velocity.z, Vector3f(0.1f, 0.2f, 0.3f));
    ForceModule force;
    SetConstants(force.x, force.y, force.z, Vector3f(1.0f, -2.0f, 3.0f));
    using Step = std::function<void(ParticleSystemParticles&, std::size_t, std::size_t)>;
    const Step steps[] = {
        [&](ParticleSystemParticles& p, std::size_t from, std::size_t to)
        { clamp.Update(readOnly, state, p, from, to, 1.0f / 30.0f); },
        [&](ParticleSystemParticles& p, std::size_t from, std::size_t to)
        { spin.Update(readOnly, state, p, 0.5f, from, to); },
        [&](ParticleSystemParticles& p, std::size_t from, std::size_t to)
        { spinAxes.Update(readOnly, state, p, 0.5f, from, to); },
        [&](ParticleSystemParticles& p, std::size_t from, std::size_t to)
        { velocity.Update(readOnly, state, p, from, to); },
        [&](ParticleSystemParticles& p, std::size_t from, std::size_t to)
        { force.Update(readOnly, state, p, from, to, 0.02f); },
    };
    for (const Step& step : steps)
    {
        ParticleSystemParticles together = MixedParticles();
        ParticleSystemParticles alone = MixedParticles();
        step(together, 0, 11);
        for (std::size_t i = 0; i < 11; ++i)
            step(alone, i, i + 1);
        ExpectSameBits(alone.velocity, together.velocity, "velocity");
        ExpectSameBits(alone.animatedVelocity, together.animatedVelocity, "animated velocity");
        ExpectSameBits(alone.rotationalSpeed, together.rotationalSpeed, "spin z");
        ExpectSameBits(alone.rotationalSpeedX, together.rotationalSpeedX, "spin x");
        ExpectSameBits(alone.rotationalSpeedY, together.rotationalSpeedY, "spin y");
    }
    // The limit did act: a particle at speed 10 ends at 7, one at 1.75 keeps its velocity exactly.
    ParticleSystemParticles limited = MixedParticles();
    steps[0](limited, 0, 11);
    EXPECT_NEAR(7.0f, Magnitude(limited.velocity[4] + limited.animatedVelocity[4]), 1e-4f);
    EXPECT_EQ(0.6f * 1.75f, limited.velocity[3].x);
}

TEST(ParticleModuleLanes, FourPackedVectorsSplitIntoTheirComponentsAndBack)
{
    const Vector3f vectors[4] = { Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9), Vector3f(10, 11, 12) };
    math::lanes::Register x, y, z;
    LoadComponents(vectors, x, y, z);
    float lanes[3][4];
    math::lanes::store(lanes[0], x);
    math::lanes::store(lanes[1], y);
    math::lanes::store(lanes[2], z);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(vectors[i].x, lanes[0][i]) << i;
        EXPECT_EQ(vectors[i].y, lanes[1][i]) << i;
        EXPECT_EQ(vectors[i].z, lanes[2][i]) << i;
    }
    Vector3f stored[4];
    StoreComponents(stored, x, y, z);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vectors[i], stored[i]) << i;
}
