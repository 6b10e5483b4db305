#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PxCloth.h"
#include "Platform/PhysicsKit/PxPhysics.h"

#include <algorithm>

namespace physx
{
namespace
{
const PxU32 kClothMaxCollisionSpheres = 32;

bool ClothParticlesAreFinite(const PxClothParticle* particles, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
    {
        if (!particles[i].pos.isFinite() || !PxIsFinite(particles[i].invWeight))
            return false;
    }
    return true;
}

template<class Constraint>
bool ClothSpheresAreUsable(const Constraint* spheres, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
    {
        // A radius may be the unlimited value; a centre must be a place.
        if (!spheres[i].pos.isFinite() || spheres[i].radius != spheres[i].radius)
            return false;
    }
    return true;
}

std::string ClothBool(bool value)
{
    return value ? "true" : "false";
}
} // namespace

PxCloth* PxPhysics::createCloth(
    const PxTransform& globalPose, PxClothFabric& fabric, const PxClothParticle* particles, PxU32 flags)
{
    KIT_RECORD("PxPhysics::createCloth", 0,
        KitJoin({ KitText(globalPose), std::to_string(fabric.getKitId()), KitHex(flags) }));
    if (!globalPose.isValid() || particles == nullptr || !ClothParticlesAreFinite(particles, fabric.getNbParticles()))
    {
        PX_KIT_INVALID_PARAMETER("PxPhysics::createCloth: invalid pose or particles");
        return nullptr;
    }
    PxCloth* cloth = KitNew<PxCloth>("PxCloth", *this, globalPose, fabric, particles, flags);
    if (cloth != nullptr)
        m_Cloths.push_back(cloth);
    return cloth;
}

PxCloth::PxCloth(
    PxPhysics& physics, const PxTransform& pose, PxClothFabric& fabric, const PxClothParticle* particles, PxU32 flags)
    : m_Physics(&physics)
    , m_Fabric(&fabric)
    , m_KitId(KitNextId())
    , m_Pose(pose)
    , m_TargetPose(pose)
    , m_Particles(particles, particles + fabric.getNbParticles())
    , m_Previous(m_Particles)
    , m_ClothFlags(flags)
{
    ++fabric.m_Users;
    m_Lock.m_Cloth = this;
}

PxCloth::~PxCloth()
{
    --m_Fabric->m_Users;
}

void PxCloth::release()
{
    KIT_RECORD("PxCloth::release", m_KitId);
    if (m_Scene != nullptr)
        m_Scene->removeActor(*this);
    std::vector<PxCloth*>& cloths = m_Physics->m_Cloths;
    cloths.erase(std::remove(cloths.begin(), cloths.end(), this), cloths.end());
    KitDelete(this);
}

void PxCloth::setGlobalPose(const PxTransform& pose)
{
    KIT_RECORD("PxCloth::setGlobalPose", m_KitId, KitText(pose));
    if (!pose.isValid())
        return PX_KIT_INVALID_PARAMETER("PxCloth::setGlobalPose: invalid pose");
    m_Pose = pose;
    m_TargetPose = pose;
}

void PxCloth::setTargetPose(const PxTransform& pose)
{
    KIT_RECORD("PxCloth::setTargetPose", m_KitId, KitText(pose));
    if (!pose.isValid())
        return PX_KIT_INVALID_PARAMETER("PxCloth::setTargetPose: invalid pose");
    m_TargetPose = pose;
}

PxClothParticleData* PxCloth::lockParticleData(PxU32 flags)
{
    KIT_RECORD("PxCloth::lockParticleData", m_KitId, KitHex(flags));
    if (m_Locked)
    {
        PX_KIT_INVALID_PARAMETER("PxCloth::lockParticleData: the particles are locked already");
        return nullptr;
    }
    m_Locked = true;
    m_Lock.particles = m_Particles.data();
    m_Lock.previousParticles = m_Previous.data();
    return &m_Lock;
}

void PxClothParticleData::unlock()
{
    if (m_Cloth != nullptr)
        m_Cloth->Unlock();
}

void PxCloth::Unlock()
{
    KIT_RECORD("PxClothParticleData::unlock", m_KitId);
    m_Locked = false;
    // What a caller wrote through the lock must not carry a NaN into the next step.
    DropNonFinite();
}

void PxCloth::setParticles(const PxClothParticle* currentParticles, const PxClothParticle* previousParticles)
{
    KIT_RECORD("PxCloth::setParticles", m_KitId,
        KitJoin(
            { currentParticles != nullptr ? "current" : "none", previousParticles != nullptr ? "previous" : "none" }));
    const PxU32 count = getNbParticles();
    if (currentParticles != nullptr && ClothParticlesAreFinite(currentParticles, count))
        std::copy(currentParticles, currentParticles + count, m_Particles.begin());
    if (previousParticles != nullptr && ClothParticlesAreFinite(previousParticles, count))
        std::copy(previousParticles, previousParticles + count, m_Previous.begin());
}

void PxCloth::clearInterpolation()
{
    KIT_RECORD("PxCloth::clearInterpolation", m_KitId);
    m_Pose = m_TargetPose;
}

void PxCloth::setMotionConstraints(const PxClothParticleMotionConstraint* constraints)
{
    KIT_RECORD("PxCloth::setMotionConstraints", m_KitId, constraints != nullptr ? "constraints" : "none");
    if (constraints == nullptr)
        return m_Motion.clear();
    if (!ClothSpheresAreUsable(constraints, getNbParticles()))
        return PX_KIT_INVALID_PARAMETER("PxCloth::setMotionConstraints: the constraints must be finite");
    m_Motion.assign(constraints, constraints + getNbParticles());
}

bool PxCloth::getMotionConstraints(PxClothParticleMotionConstraint* buffer) const
{
    std::copy(m_Motion.begin(), m_Motion.end(), buffer);
    return !m_Motion.empty();
}

void PxCloth::setSeparationConstraints(const PxClothParticleSeparationConstraint* constraints)
{
    KIT_RECORD("PxCloth::setSeparationConstraints", m_KitId, constraints != nullptr ? "constraints" : "none");
    if (constraints == nullptr)
        return m_Separation.clear();
    if (!ClothSpheresAreUsable(constraints, getNbParticles()))
        return PX_KIT_INVALID_PARAMETER("PxCloth::setSeparationConstraints: the constraints must be finite");
    m_Separation.assign(constraints, constraints + getNbParticles());
}

bool PxCloth::getSeparationConstraints(PxClothParticleSeparationConstraint* buffer) const
{
    std::copy(m_Separation.begin(), m_Separation.end(), buffer);
    return !m_Separation.empty();
}

void PxCloth::setCollisionSpheres(const PxClothCollisionSphere* spheres, PxU32 count)
{
    KIT_RECORD("PxCloth::setCollisionSpheres", m_KitId, std::to_string(count));
    if (count > kClothMaxCollisionSpheres || (count != 0 && spheres == nullptr)
        || !ClothSpheresAreUsable(spheres, count))
        return PX_KIT_INVALID_PARAMETER("PxCloth::setCollisionSpheres: at most 32 finite spheres");
    m_Spheres.assign(spheres, spheres + count);
    // Capsules name spheres by place: those past the new count are gone.
    std::vector<PxU32> kept;
    for (size_t i = 0; i + 1 < m_Capsules.size(); i += 2)
    {
        if (m_Capsules[i] < count && m_Capsules[i + 1] < count)
        {
            kept.push_back(m_Capsules[i]);
            kept.push_back(m_Capsules[i + 1]);
        }
    }
    m_Capsules.swap(kept);
}

void PxCloth::getCollisionSpheres(PxClothCollisionSphere* buffer) const
{
    std::copy(m_Spheres.begin(), m_Spheres.end(), buffer);
}

void PxCloth::addCollisionCapsule(PxU32 first, PxU32 second)
{
    KIT_RECORD("PxCloth::addCollisionCapsule", m_KitId, KitJoin({ std::to_string(first), std::to_string(second) }));
    if (first >= m_Spheres.size() || second >= m_Spheres.size())
        return PX_KIT_INVALID_PARAMETER("PxCloth::addCollisionCapsule: no such sphere");
    m_Capsules.push_back(first);
    m_Capsules.push_back(second);
}

void PxCloth::setVirtualParticles(PxU32 numParticles, const PxU32* indices, PxU32 numWeights, const PxVec3* weights)
{
    KIT_RECORD("PxCloth::setVirtualParticles", m_KitId,
        KitJoin({ std::to_string(numParticles), std::to_string(numWeights),
            numWeights != 0 && weights != nullptr ? KitText(weights[0]) : "none" }));
    if (numParticles != 0 && (indices == nullptr || weights == nullptr))
        return PX_KIT_INVALID_PARAMETER("PxCloth::setVirtualParticles: indices and weights are needed");
    for (PxU32 i = 0; i < numParticles; ++i)
    {
        if (indices[4 * i] >= getNbParticles() || indices[4 * i + 1] >= getNbParticles()
            || indices[4 * i + 2] >= getNbParticles() || indices[4 * i + 3] >= numWeights)
            return PX_KIT_INVALID_PARAMETER("PxCloth::setVirtualParticles: an index is out of range");
    }
    m_VirtualParticleCount = numParticles;
}

void PxCloth::setStretchConfig(PxClothFabricPhaseType::Enum type, const PxClothStretchConfig& config)
{
    KIT_RECORD("PxCloth::setStretchConfig", m_KitId,
        KitJoin({ std::to_string(type), KitText(config.stiffness), KitText(config.stiffnessMultiplier),
            KitText(config.compressionLimit), KitText(config.stretchLimit) }));
    if (type <= PxClothFabricPhaseType::eINVALID || type >= PxClothFabricPhaseType::eCOUNT)
        return PX_KIT_INVALID_PARAMETER("PxCloth::setStretchConfig: invalid phase type");
    m_Stretch[type] = config;
    m_Stretch[type].stiffness = PxIsFinite(config.stiffness) ? std::min(std::max(config.stiffness, 0.0f), 1.0f) : 1.0f;
}

PxClothStretchConfig PxCloth::getStretchConfig(PxClothFabricPhaseType::Enum type) const
{
    KIT_RECORD("PxCloth::getStretchConfig", m_KitId, std::to_string(type));
    if (type <= PxClothFabricPhaseType::eINVALID || type >= PxClothFabricPhaseType::eCOUNT)
        return PxClothStretchConfig();
    return m_Stretch[type];
}

void PxCloth::setTetherConfig(const PxClothTetherConfig& config)
{
    KIT_RECORD(
        "PxCloth::setTetherConfig", m_KitId, KitJoin({ KitText(config.stiffness), KitText(config.stretchLimit) }));
    if (!PxIsFinite(config.stiffness) || !PxIsFinite(config.stretchLimit) || config.stretchLimit < 1.0f)
        return PX_KIT_INVALID_PARAMETER("PxCloth::setTetherConfig: invalid tether");
    m_Tether = config;
    m_Tether.stiffness = std::min(std::max(config.stiffness, 0.0f), 1.0f);
}

void PxCloth::setClothFlag(PxClothFlag::Enum flag, bool value)
{
    KIT_RECORD("PxCloth::setClothFlag", m_KitId, KitJoin({ std::to_string(flag), ClothBool(value) }));
    m_ClothFlags = value ? (m_ClothFlags | flag) : (m_ClothFlags & ~static_cast<PxU32>(flag));
}

void PxCloth::setActorFlag(PxU32 flag, bool value)
{
    KIT_RECORD("PxCloth::setActorFlag", m_KitId, KitJoin({ std::to_string(flag), ClothBool(value) }));
    m_ActorFlags = value ? (m_ActorFlags | flag) : (m_ActorFlags & ~flag);
}

void PxCloth::setDampingCoefficient(const PxVec3& damping)
{
    KIT_RECORD("PxCloth::setDampingCoefficient", m_KitId, KitText(damping));
    if (!damping.isFinite())
        return PX_KIT_INVALID_PARAMETER("PxCloth::setDampingCoefficient: the damping must be finite");
    m_Damping = PxVec3(std::min(std::max(damping.x, 0.0f), 1.0f), std::min(std::max(damping.y, 0.0f), 1.0f),
        std::min(std::max(damping.z, 0.0f), 1.0f));
}

void PxCloth::setFrictionCoefficient(PxReal friction)
{
    KIT_RECORD("PxCloth::setFrictionCoefficient", m_KitId, KitText(friction));
    if (PxIsFinite(friction))
        m_Friction = std::min(std::max(friction, 0.0f), 1.0f);
}

void PxCloth::setCollisionMassScale(PxReal scale)
{
    KIT_RECORD("PxCloth::setCollisionMassScale", m_KitId, KitText(scale));
    if (PxIsFinite(scale))
        m_CollisionMassScale = std::max(scale, 0.0f);
}

void PxCloth::setInertiaScale(PxReal scale)
{
    KIT_RECORD("PxCloth::setInertiaScale", m_KitId, KitText(scale));
    if (PxIsFinite(scale))
        m_InertiaScale = std::min(std::max(scale, 0.0f), 1.0f);
}

void PxCloth::setSolverFrequency(PxReal frequency)
{
    KIT_RECORD("PxCloth::setSolverFrequency", m_KitId, KitText(frequency));
    if (!PxIsFinite(frequency) || frequency <= 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxCloth::setSolverFrequency: the frequency must be positive");
    m_SolverFrequency = frequency;
}

void PxCloth::setSleepLinearVelocity(PxReal threshold)
{
    KIT_RECORD("PxCloth::setSleepLinearVelocity", m_KitId, KitText(threshold));
    if (PxIsFinite(threshold))
        m_SleepVelocity = std::max(threshold, 0.0f);
}

void PxCloth::setExternalAcceleration(const PxVec3& acceleration)
{
    KIT_RECORD("PxCloth::setExternalAcceleration", m_KitId, KitText(acceleration));
    if (!acceleration.isFinite())
        return PX_KIT_INVALID_PARAMETER("PxCloth::setExternalAcceleration: the acceleration must be finite");
    m_ExternalAcceleration = acceleration;
}

void PxCloth::wakeUp()
{
    KIT_RECORD("PxCloth::wakeUp", m_KitId);
    m_Sleeping = false;
    m_QuietTime = 0.0f;
}

void PxCloth::putToSleep()
{
    KIT_RECORD("PxCloth::putToSleep", m_KitId);
    m_Sleeping = true;
}

PxBounds3 PxCloth::getWorldBounds(PxReal inflation) const
{
    PxBounds3 bounds;
    if (m_Particles.empty())
    {
        bounds.minimum = bounds.maximum = m_Pose.p;
        return bounds;
    }
    bounds.minimum = bounds.maximum = m_Pose.transform(m_Particles[0].pos);
    for (const PxClothParticle& particle : m_Particles)
    {
        const PxVec3 p = m_Pose.transform(particle.pos);
        bounds.minimum
            = PxVec3(std::min(bounds.minimum.x, p.x), std::min(bounds.minimum.y, p.y), std::min(bounds.minimum.z, p.z));
        bounds.maximum
            = PxVec3(std::max(bounds.maximum.x, p.x), std::max(bounds.maximum.y, p.y), std::max(bounds.maximum.z, p.z));
    }
    const PxVec3 centre = bounds.getCenter();
    const PxVec3 extents = bounds.getExtents() * (PxIsFinite(inflation) ? inflation : 1.0f);
    bounds.minimum = centre - extents;
    bounds.maximum = centre + extents;
    return bounds;
}
} // namespace physx
