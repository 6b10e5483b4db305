// Every way a system emits places its particles on its shape: the rate and the bursts of a playing
// system, and Emit with a count or with a particle template from a script.
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Modules/ParticleSystem/ParticleSystemTestSupport.h"

#include <string>

namespace
{
const Vector3f kEmitterPosition(0.0f, 10.0f, 0.0f);
const float kSphereRadius = 2.0f;
const unsigned kEmitted = 80;

enum class EmissionWay
{
    kRate,
    kBurst,
    kEmitCount,
    kEmitParams,
};

struct EmissionWayCase
{
    const char* what;
    EmissionWay way;
    bool localSpace;
};

const EmissionWayCase kEmissionWayCases[] = {
    { "rate, world space", EmissionWay::kRate, false },
    { "burst, world space", EmissionWay::kBurst, false },
    { "Emit(count), world space", EmissionWay::kEmitCount, false },
    { "Emit(params), world space", EmissionWay::kEmitParams, false },
    { "rate, local space", EmissionWay::kRate, true },
    { "burst, local space", EmissionWay::kBurst, true },
    { "Emit(count), local space", EmissionWay::kEmitCount, true },
    { "Emit(params), local space", EmissionWay::kEmitParams, true },
};
} // namespace

class ParticleEmissionShapeTest : public ParticleSystemTest
{
protected:
    // A still system whose shape is a sphere, its emitter raised above the origin.
    ParticleSystem& MakeSphereEmitter(bool localSpace)
    {
        ParticleSystem& system = MakeSystem();
        MakeQuiet(system);
        system.GetInitialModule().startLifetime.SetScalar(5.0f);
        system.GetInitialModule().gravityModifier = 0.0f;
        system.GetReadOnlyState().moveWithTransform = localSpace;
        ShapeModule& shape = system.GetShapeModule();
        shape.SetEnabled(true);
        shape.type = kShapeSphere;
        shape.radius = kSphereRadius;
        NodeOf(system).transform->SetPosition(kEmitterPosition);
        return system;
    }

    // A template's position is where the shape places its copies around: here the emitter's.
    void EmitByWay(ParticleSystem& system, EmissionWay way, const Vector3f& centre)
    {
        ParticleSystemEmissionData& emission = system.GetEmissionModule().GetEmissionData();
        switch (way)
        {
        case EmissionWay::kRate:
            // 800 a second over a tenth of a second.
            emission.rate.SetScalar(static_cast<float>(kEmitted) * 10.0f);
            system.Play();
            RunFrame(0.1f);
            break;
        case EmissionWay::kBurst:
            emission.burstCount = 1;
            emission.burstTime[0] = 0.0f;
            emission.burstParticleCount[0] = emission.burstParticleMaxCount[0] = kEmitted;
            system.Play();
            RunFrame(0.02f);
            break;
        case EmissionWay::kEmitCount:
            system.Emit(static_cast<int>(kEmitted));
            break;
        case EmissionWay::kEmitParams:
        {
            ParticleSystemEmitParams params = {};
            params.particle.position = centre;
            params.particle.size = 1.0f;
            params.particle.startLifetime = params.particle.lifetime = 5.0f;
            params.particle.color = ColorRGBA32(255, 255, 255, 255);
            params.keepPosition = false;
            params.keepSpeed = false;
            params.useShapeDirection = true;
            system.EmitParticlesExternal(params, static_cast<int>(kEmitted));
            break;
        }
        }
    }
};

TEST_F(ParticleEmissionShapeTest, EveryWayOfEmittingStartsParticlesInsideTheWholeSphere)
{
    for (const EmissionWayCase& c : kEmissionWayCases)
    {
        SCOPED_TRACE(c.what);
        ParticleSystem& system = MakeSphereEmitter(c.localSpace);
        const Vector3f centre = c.localSpace ? Vector3f(0.0f, 0.0f, 0.0f) : kEmitterPosition;
        EmitByWay(system, c.way, centre);
        const ParticleSystemParticles& particles = system.GetParticles();
        ASSERT_GE(particles.array_size(), kEmitted / 2);
        unsigned above = 0, outside = 0;
        for (size_t i = 0; i < particles.array_size(); ++i)
        {
            const Vector3f offset = particles.position[i] - centre;
            // Still particles: a start inside the sphere stays inside, up to float rounding.
            outside += Magnitude(offset) > kSphereRadius * 1.001f ? 1 : 0;
            above += offset.y > 0.0f ? 1 : 0;
        }
        EXPECT_EQ(0u, outside);
        // Half lie above the centre on average: with 40 or more, fewer than a quarter on either side
        // is a chance below one in ten thousand.
        EXPECT_GT(above, particles.array_size() / 4);
        EXPECT_LT(above, particles.array_size() * 3 / 4);
    }
}

TEST_F(ParticleEmissionShapeTest, AHemisphereOnATurnedEmitterOpensTheWayTheEmitterFacesForEveryWayOfEmitting)
{
    // The emitter is turned to face up: its hemisphere, open along its own z, opens upwards in the
    // world, and along z in the emitter's own space.
    for (const EmissionWayCase& c : kEmissionWayCases)
    {
        SCOPED_TRACE(c.what);
        ParticleSystem& system = MakeSphereEmitter(c.localSpace);
        system.GetShapeModule().type = kShapeHemiSphere;
        NodeOf(system).transform->SetRotation(Quaternionf(-0.70710677f, 0.0f, 0.0f, 0.70710677f));
        const Vector3f centre = c.localSpace ? Vector3f(0.0f, 0.0f, 0.0f) : kEmitterPosition;
        const Vector3f opening = c.localSpace ? Vector3f(0.0f, 0.0f, 1.0f) : Vector3f(0.0f, 1.0f, 0.0f);
        EmitByWay(system, c.way, centre);
        const ParticleSystemParticles& particles = system.GetParticles();
        ASSERT_GE(particles.array_size(), kEmitted / 2);
        unsigned behind = 0;
        for (size_t i = 0; i < particles.array_size(); ++i)
            behind += Dot(particles.position[i] - centre, opening) < -1e-4f ? 1 : 0;
        EXPECT_EQ(0u, behind);
    }
}
