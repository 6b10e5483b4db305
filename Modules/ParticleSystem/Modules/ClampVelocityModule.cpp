// The limit-velocity module: the excess over a speed limit removed at a rate that does not depend
// on the step length.
#include "Modules/ParticleSystem/Modules/ParticleLaneLoops.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleMath.h"
#include "Modules/ParticleSystem/Modules/VelocityModules.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"

#include <algorithm>
#include <cmath>

namespace
{
const std::uint32_t kClampVelocitySeedOffset = 322376503u;
}

void ClampVelocityModule::CheckConsistency()
{
    // NaN takes the no-dampening end rather than poisoning every step.
    dampen = dampen >= 0.0f ? std::min(dampen, 1.0f) : 0.0f;
    for (MinMaxCurve* curve : { &x, &y, &z, &magnitude })
        curve->SetScalar(std::max(0.0f, curve->GetScalar()));
}

float ClampVelocityModule::DampenOutsideLimit(float value, float limit, float d)
{
    float a = std::fabs(value);
    if (a > limit)
        a = limit * d + a * (1.0f - d);
    return value < 0.0f ? -a : a;
}

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt) const
{
    const float d = 1.0f - std::pow(1.0f - dampen, dt * 30.0f);
    if (!separateAxis)
    {
        Vector3f* velocity = particles.velocity.data();
        const Vector3f* animatedVelocity = particles.animatedVelocity.data();
        const auto slowDown = [&](std::size_t i, float speedSquared, float limit)
        {
            const Vector3f v = velocity[i] + animatedVelocity[i];
            const float speed = std::sqrt(speedSquared);
            const Vector3f direction = speed > Vector3f::epsilon ? v / speed : Vector3f(0, 0, 0);
            velocity[i] = direction * DampenOutsideLimit(speed, limit, d) - animatedVelocity[i];
        };
        // Within the limit nothing changes: the velocity is kept exactly, without a square root.
        if (magnitude.GetMode() == kMMCScalar)
        {
            // One limit for all: most particles only compare their squared speed with its square.
            const float limit = magnitude.GetScalar();
            const float limitSquared = limit >= 0.0f ? limit * limit : -1.0f;
            const auto limitOne = [&](std::size_t i)
            {
                const float speedSquared = SqrMagnitude(velocity[i] + animatedVelocity[i]);
                if (!(speedSquared <= limitSquared))
                    slowDown(i, speedSquared, limit);
            };
            // Four particles at a time, each lane as slowDown does it; the lanes within the limit keep
            // their velocity.
            namespace lanes = math::lanes;
            const lanes::Register limitLanes = lanes::splat(limitSquared);
            const lanes::Register limitValue = lanes::splat(limit), dampenLanes = lanes::splat(d);
            const lanes::Register keptLanes = lanes::splat(1.0f - d), epsilon = lanes::splat(Vector3f::epsilon);
            const lanes::Register signBit = lanes::splat(-0.0f);
            std::size_t i = from;
            for (; i + 4 <= to; i += 4)
            {
                lanes::Register vx, vy, vz, ax, ay, az;
                LoadComponents(velocity + i, vx, vy, vz);
                LoadComponents(animatedVelocity + i, ax, ay, az);
                const lanes::Register sx = lanes::add(vx, ax), sy = lanes::add(vy, ay), sz = lanes::add(vz, az);
                const lanes::Register speedSquared
                    = lanes::add(lanes::add(lanes::mul(sy, sy), lanes::mul(sx, sx)), lanes::mul(sz, sz));
                // Within: a number not above the limit.
                const lanes::Register within = lanes::bitAndNot(
                    lanes::greater(speedSquared, limitLanes), lanes::equal(speedSquared, speedSquared));
                if (lanes::allSet(within))
                    continue;
                const lanes::Register speed = lanes::sqrt(speedSquared);
                // DampenOutsideLimit of a speed, which is never below 0.
                const lanes::Register size = lanes::bitAndNot(signBit, speed);
                const lanes::Register dampened
                    = lanes::add(lanes::mul(limitValue, dampenLanes), lanes::mul(size, keptLanes));
                const lanes::Register beyond = lanes::greater(size, limitValue);
                const lanes::Register newSpeed
                    = lanes::bitOr(lanes::bitAnd(beyond, dampened), lanes::bitAndNot(beyond, size));
                const lanes::Register moving = lanes::greater(speed, epsilon);
                const auto slowed = [&](lanes::Register s, lanes::Register animated, lanes::Register old)
                {
                    const lanes::Register direction = lanes::bitAnd(moving, lanes::div(s, speed));
                    const lanes::Register value = lanes::sub(lanes::mul(direction, newSpeed), animated);
                    return lanes::bitOr(lanes::bitAnd(within, old), lanes::bitAndNot(within, value));
                };
                StoreComponents(velocity + i, slowed(sx, ax, vx), slowed(sy, ay, vy), slowed(sz, az, vz));
            }
            for (; i < to; ++i)
                limitOne(i);
            return;
        }
        for (std::size_t i = from; i < to; ++i)
        {
            const float limit = Evaluate(magnitude, NormalizedAge(particles.agePercent[i]),
                GenerateRandom(particles.randomSeed[i] + kClampVelocitySeedOffset));
            const float speedSquared = SqrMagnitude(velocity[i] + animatedVelocity[i]);
            if (!(limit >= 0.0f && speedSquared <= limit * limit))
                slowDown(i, speedSquared, limit);
        }
        return;
    }
    Matrix4x4f toSimulation, toModule;
    const bool transform = GetTransformationMatrices(
        toSimulation, toModule, SimulatesInWorld(readOnly), inWorldSpace, state.localToWorld, state.worldToLocal);
    for (std::size_t i = from; i < to; ++i)
    {
        Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        if (transform)
            v = toModule.MultiplyVector3(v);
        const Vector3f r = GenerateRandom3(particles.randomSeed[i] + kClampVelocitySeedOffset);
        const float t = NormalizedAge(particles.agePercent[i]);
        v.x = DampenOutsideLimit(v.x, Evaluate(x, t, r.x), d);
        v.y = DampenOutsideLimit(v.y, Evaluate(y, t, r.y), d);
        v.z = DampenOutsideLimit(v.z, Evaluate(z, t, r.z), d);
        if (transform)
            v = toSimulation.MultiplyVector3(v);
        particles.velocity[i] = v - particles.animatedVelocity[i];
    }
}
