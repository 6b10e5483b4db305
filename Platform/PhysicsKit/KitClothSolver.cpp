#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PxCloth.h"
#include "Platform/PhysicsKit/PxRigidActor.h"

#include <algorithm>
#include <cmath>

// Our position-based cloth solver. Each step is cut into solver iterations at the cloth's solver
// frequency; an iteration moves the free particles by their velocity and accelerations, then
// projects them onto the fabric's distance sets, the tethers, the motion and separation
// constraints and out of the collision shapes, in that order, so the shapes have the last word.
namespace physx
{
namespace
{
// A step never runs more iterations than this, whatever frequency a caller set: a cloth must not
// stall the frame.
const PxU32 kClothMaxIterations = 64;
// A cloth that moved slower than its sleep velocity for this long goes to sleep.
const PxReal kClothSleepDelay = 0.4f;
const PxReal kClothUnlimited = 3.4028235e38f;

PxVec3 Lerp(const PxVec3& from, const PxVec3& to, PxReal t)
{
    return from + (to - from) * t;
}

// Moves p out of the sphere (centre, radius); false when it was outside.
bool PushOutOfSphere(PxVec3& p, const PxVec3& centre, PxReal radius)
{
    const PxVec3 offset = p - centre;
    const PxReal distanceSquared = offset.magnitudeSquared();
    if (distanceSquared >= radius * radius)
        return false;
    const PxReal distance = std::sqrt(distanceSquared);
    // A particle at the very centre leaves upwards in the cloth's frame.
    const PxVec3 normal = distance > 1e-12f ? offset * (1.0f / distance) : PxVec3(0.0f, 1.0f, 0.0f);
    p = centre + normal * radius;
    return true;
}
} // namespace

void PxCloth::Step(PxReal dt, const PxVec3& gravity)
{
    if (m_Sleeping || !PxIsFinite(dt) || dt <= 0.0f || m_Particles.empty())
        return;
    // The frame moved to its target: particles keep their world place by the inertia scale.
    if (!(m_TargetPose == m_Pose))
    {
        for (size_t i = 0; i < m_Particles.size(); ++i)
        {
            const PxVec3 current = m_TargetPose.transformInv(m_Pose.transform(m_Particles[i].pos));
            const PxVec3 previous = m_TargetPose.transformInv(m_Pose.transform(m_Previous[i].pos));
            m_Particles[i].pos = Lerp(m_Particles[i].pos, current, m_InertiaScale);
            m_Previous[i].pos = Lerp(m_Previous[i].pos, previous, m_InertiaScale);
        }
        m_Pose = m_TargetPose;
    }
    const bool gravityOn = (m_ActorFlags & PxActorFlag::eDISABLE_GRAVITY) == 0;
    const PxVec3 acceleration = (gravityOn ? m_Pose.q.rotateInv(gravity) : PxVec3()) + m_ExternalAcceleration;
    const PxReal wanted = std::ceil(m_SolverFrequency * dt);
    const PxU32 iterations = wanted >= static_cast<PxReal>(kClothMaxIterations)
        ? kClothMaxIterations
        : std::max<PxU32>(1, static_cast<PxU32>(wanted));
    const PxReal h = dt / static_cast<PxReal>(iterations);
    const PxVec3 keep = PxVec3(1.0f) - m_Damping;
    PxReal fastest = 0.0f;
    for (PxU32 iteration = 0; iteration < iterations; ++iteration)
    {
        for (size_t i = 0; i < m_Particles.size(); ++i)
        {
            PxClothParticle& particle = m_Particles[i];
            const PxVec3 velocity = (particle.pos - m_Previous[i].pos).multiply(keep);
            m_Previous[i].pos = particle.pos;
            if (particle.invWeight > 0.0f)
                particle.pos += velocity + acceleration * (h * h);
        }
        for (const PxClothFabric::Phase& phase : m_Fabric->m_Phases)
            SolveDistances(phase, m_Stretch[phase.type].stiffness);
        SolveTethers();
        SolveConstraints();
        SolveCollisions();
        DropNonFinite();
        for (size_t i = 0; i < m_Particles.size(); ++i)
            fastest = std::max(fastest, (m_Particles[i].pos - m_Previous[i].pos).magnitude() / h);
    }
    m_QuietTime = fastest < m_SleepVelocity ? m_QuietTime + dt : 0.0f;
    if (m_QuietTime >= kClothSleepDelay)
        m_Sleeping = true;
}

void PxCloth::SolveDistances(const PxClothFabric::Phase& phase, PxReal stiffness)
{
    if (stiffness <= 0.0f)
        return;
    for (const PxClothFabric::Constraint& constraint : phase.constraints)
    {
        PxClothParticle& a = m_Particles[constraint.first];
        PxClothParticle& b = m_Particles[constraint.second];
        const PxReal weights = a.invWeight + b.invWeight;
        const PxVec3 span = b.pos - a.pos;
        const PxReal length = span.magnitude();
        if (weights <= 0.0f || length <= 1e-12f)
            continue;
        const PxVec3 correction = span * ((length - constraint.restLength) / (length * weights) * stiffness);
        a.pos += correction * a.invWeight;
        b.pos += correction * -b.invWeight;
    }
}

void PxCloth::SolveTethers()
{
    if (m_Tether.stiffness <= 0.0f)
        return;
    for (const PxClothFabric::Tether& tether : m_Fabric->m_Tethers)
    {
        PxClothParticle& particle = m_Particles[tether.particle];
        const PxVec3 offset = particle.pos - m_Particles[tether.anchor].pos;
        const PxReal length = offset.magnitude();
        const PxReal limit = tether.length * m_Tether.stretchLimit;
        if (length <= limit || length <= 1e-12f)
            continue;
        particle.pos += offset * (-(length - limit) / length * m_Tether.stiffness);
    }
}

void PxCloth::SolveConstraints()
{
    for (size_t i = 0; i < m_Motion.size(); ++i)
    {
        const PxClothParticleMotionConstraint& motion = m_Motion[i];
        PxVec3& p = m_Particles[i].pos;
        if (motion.radius >= kClothUnlimited)
            continue;
        if (motion.radius <= 0.0f)
        {
            p = motion.pos;
            continue;
        }
        const PxVec3 offset = p - motion.pos;
        const PxReal distance = offset.magnitude();
        if (distance > motion.radius)
            p = motion.pos + offset * (motion.radius / distance);
    }
    for (size_t i = 0; i < m_Separation.size(); ++i)
    {
        const PxClothParticleSeparationConstraint& separation = m_Separation[i];
        if (m_Particles[i].invWeight > 0.0f && separation.radius > 0.0f && separation.radius < kClothUnlimited)
            PushOutOfSphere(m_Particles[i].pos, separation.pos, separation.radius);
    }
}

void PxCloth::SolveCollisions()
{
    if (m_Spheres.empty())
        return;
    for (size_t i = 0; i < m_Particles.size(); ++i)
    {
        PxClothParticle& particle = m_Particles[i];
        if (particle.invWeight <= 0.0f)
            continue;
        bool touched = false;
        for (const PxClothCollisionSphere& sphere : m_Spheres)
            touched |= PushOutOfSphere(particle.pos, sphere.pos, sphere.radius);
        for (size_t c = 0; c + 1 < m_Capsules.size(); c += 2)
        {
            // The capsule's sphere at the particle's nearest point of its axis, its radius blended.
            const PxClothCollisionSphere& a = m_Spheres[m_Capsules[c]];
            const PxClothCollisionSphere& b = m_Spheres[m_Capsules[c + 1]];
            const PxVec3 axis = b.pos - a.pos;
            const PxReal lengthSquared = axis.magnitudeSquared();
            const PxReal t = lengthSquared > 0.0f
                ? std::min(std::max((particle.pos - a.pos).dot(axis) / lengthSquared, 0.0f), 1.0f)
                : 0.0f;
            touched |= PushOutOfSphere(particle.pos, a.pos + axis * t, a.radius + (b.radius - a.radius) * t);
        }
        // Friction takes part of the particle's motion this iteration away.
        if (touched && m_Friction > 0.0f)
            particle.pos = Lerp(particle.pos, m_Previous[i].pos, m_Friction * 0.5f);
    }
}

void PxCloth::DropNonFinite()
{
    for (size_t i = 0; i < m_Particles.size(); ++i)
    {
        if (m_Particles[i].pos.isFinite() && PxIsFinite(m_Particles[i].invWeight))
            continue;
        m_Particles[i].pos = m_Previous[i].pos.isFinite() ? m_Previous[i].pos : PxVec3();
        if (!PxIsFinite(m_Particles[i].invWeight))
            m_Particles[i].invWeight = 0.0f;
        m_Previous[i].pos = m_Particles[i].pos;
    }
}
} // namespace physx
