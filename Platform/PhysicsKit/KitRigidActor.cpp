#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/KitWorld.h"
#include "Platform/PhysicsKit/PxPhysics.h"
#include "Platform/PhysicsKit/PxRigidActor.h"

#include <algorithm>

namespace physx
{
namespace
{
KitWorld* KitWorldOf(const PxRigidActor& actor)
{
    return actor.getScene() != nullptr ? actor.getScene()->m_World : nullptr;
}
} // namespace

PxRigidActor::PxRigidActor(PxPhysics& physics, PxConcreteType::Enum type, const PxTransform& pose, const char* typeName)
    : m_Physics(&physics)
    , m_ConcreteType(type)
    , m_KitId(KitNextId())
    , m_GlobalPose(pose)
{
    KIT_RECORD(typeName, m_KitId, KitText(pose));
}

PxRigidActor::~PxRigidActor() { }

PxRigidDynamic* PxRigidActor::isRigidDynamic()
{
    return m_ConcreteType == PxConcreteType::eRIGID_DYNAMIC ? static_cast<PxRigidDynamic*>(this) : nullptr;
}

void PxRigidActor::release()
{
    KIT_RECORD("PxRigidActor::release", m_KitId);
    if (m_Scene != nullptr)
        m_Scene->removeActor(*this, false);
    for (PxShape* shape : m_Shapes)
        shape->destroy();
    m_Shapes.clear();
    m_Physics->ForgetActor(*this);
    if (m_ConcreteType == PxConcreteType::eRIGID_DYNAMIC)
        KitDelete(static_cast<PxRigidDynamic*>(this));
    else
        KitDelete(static_cast<PxRigidStatic*>(this));
}

void PxRigidActor::setGlobalPose(const PxTransform& pose, bool autowake)
{
    KIT_RECORD("PxRigidActor::setGlobalPose", m_KitId, KitJoin({ KitText(pose), autowake ? "true" : "false" }));
    if (!pose.isValid())
        return PX_KIT_INVALID_PARAMETER("PxRigidActor::setGlobalPose: invalid pose");
    m_GlobalPose = pose;
    if (KitWorld* world = KitWorldOf(*this))
    {
        world->PushPose(*this);
        if (autowake && isRigidDynamic() != nullptr)
            world->SetAwake(*isRigidDynamic(), true);
    }
}

void PxRigidActor::setActorFlag(PxActorFlag::Enum flag, bool value)
{
    KIT_RECORD("PxRigidActor::setActorFlag", m_KitId, KitJoin({ KitHex(flag), value ? "true" : "false" }));
    m_ActorFlags = value ? (m_ActorFlags | flag) : (m_ActorFlags & ~static_cast<PxU32>(flag));
    KitWorld* world = KitWorldOf(*this);
    if (world != nullptr && isRigidDynamic() != nullptr)
        world->PushSettings(*isRigidDynamic());
}

PxShape* PxRigidActor::createShape(const PxGeometry& geometry, const PxMaterial& material, PxShapeFlags flags)
{
    const PxGeometryHolder holder(geometry);
    if (!holder.isValid())
    {
        KIT_RECORD("PxRigidActor::createShape", m_KitId, "invalid geometry");
        PX_KIT_INVALID_PARAMETER("PxRigidActor::createShape: invalid geometry");
        return nullptr;
    }
    PxShape* shape = KitNew<PxShape>("PxShape", *this, geometry, const_cast<PxMaterial&>(material), flags);
    if (shape == nullptr)
        return nullptr;
    KIT_RECORD("PxRigidActor::createShape", m_KitId,
        KitJoin({ std::to_string(shape->getKitId()), KitText(static_cast<PxReal>(geometry.getType())),
            std::to_string(material.getKitId()), KitHex(flags) }));
    m_Shapes.push_back(shape);
    if (KitWorld* world = KitWorldOf(*this))
        world->RebuildActor(*this);
    return shape;
}

void PxRigidActor::detachShape(PxShape& shape, bool wakeOnLostTouch)
{
    KIT_RECORD("PxRigidActor::detachShape", m_KitId,
        KitJoin({ std::to_string(shape.getKitId()), wakeOnLostTouch ? "true" : "false" }));
    auto found = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (found == m_Shapes.end())
        return PX_KIT_INVALID_PARAMETER("PxRigidActor::detachShape: the shape is not on this actor");
    KitWorld* world = KitWorldOf(*this);
    if (world != nullptr)
        world->ForgetShape(shape);
    m_Shapes.erase(found);
    shape.destroy();
    if (world != nullptr)
        world->RebuildActor(*this);
}

PxU32 PxRigidActor::getShapes(PxShape** buffer, PxU32 size, PxU32 start) const
{
    PxU32 written = 0;
    for (PxU32 i = start; i < m_Shapes.size() && written < size; ++i)
        buffer[written++] = m_Shapes[i];
    return written;
}

PxRigidStatic::PxRigidStatic(PxPhysics& physics, const PxTransform& pose)
    : PxRigidActor(physics, PxConcreteType::eRIGID_STATIC, pose, "PxPhysics::createRigidStatic")
{
}

PxRigidDynamic::PxRigidDynamic(PxPhysics& physics, const PxTransform& pose)
    : PxRigidActor(physics, PxConcreteType::eRIGID_DYNAMIC, pose, "PxPhysics::createRigidDynamic")
{
}

void PxRigidDynamic::setMass(PxReal mass)
{
    KIT_RECORD("PxRigidDynamic::setMass", m_KitId, KitText(mass));
    if (!PxIsFinite(mass) || mass < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxRigidDynamic::setMass: the mass must be finite and not negative");
    m_Mass = mass;
    if (KitWorld* world = KitWorldOf(*this))
        world->PushSettings(*this);
}

void PxRigidDynamic::setMassSpaceInertiaTensor(const PxVec3& inertia)
{
    KIT_RECORD("PxRigidDynamic::setMassSpaceInertiaTensor", m_KitId, KitText(inertia));
    if (!inertia.isFinite() || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f)
        return PX_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setMassSpaceInertiaTensor: the inertia must be finite and not negative");
    m_Inertia = inertia;
    if (KitWorld* world = KitWorldOf(*this))
        world->PushSettings(*this);
}

void PxRigidDynamic::setCMassLocalPose(const PxTransform& pose)
{
    KIT_RECORD("PxRigidDynamic::setCMassLocalPose", m_KitId, KitText(pose));
    if (!pose.isValid())
        return PX_KIT_INVALID_PARAMETER("PxRigidDynamic::setCMassLocalPose: invalid pose");
    const PxTransform centre(pose.p, pose.q.getNormalized());
    // The mass is often set again with the centre it has; the body then stays in the world as it is.
    if (centre == m_CenterOfMass)
        return;
    m_CenterOfMass = centre;
    if (KitWorld* world = KitWorldOf(*this))
        world->RebuildActor(*this);
}

void PxRigidDynamic::setLinearVelocity(const PxVec3& velocity, bool autowake)
{
    KIT_RECORD(
        "PxRigidDynamic::setLinearVelocity", m_KitId, KitJoin({ KitText(velocity), autowake ? "true" : "false" }));
    if (!velocity.isFinite())
        return PX_KIT_INVALID_PARAMETER("PxRigidDynamic::setLinearVelocity: the velocity must be finite");
    m_LinearVelocity = velocity;
    if (KitWorld* world = KitWorldOf(*this))
    {
        world->PushVelocities(*this);
        if (autowake)
            world->SetAwake(*this, true);
    }
}

PxVec3 PxRigidDynamic::getLinearVelocity() const
{
    return m_LinearVelocity;
}

void PxRigidDynamic::setAngularVelocity(const PxVec3& velocity, bool autowake)
{
    KIT_RECORD(
        "PxRigidDynamic::setAngularVelocity", m_KitId, KitJoin({ KitText(velocity), autowake ? "true" : "false" }));
    if (!velocity.isFinite())
        return PX_KIT_INVALID_PARAMETER("PxRigidDynamic::setAngularVelocity: the velocity must be finite");
    m_AngularVelocity = velocity;
    if (KitWorld* world = KitWorldOf(*this))
    {
        world->PushVelocities(*this);
        if (autowake)
            world->SetAwake(*this, true);
    }
}

PxVec3 PxRigidDynamic::getAngularVelocity() const
{
    return m_AngularVelocity;
}

void PxRigidDynamic::addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake)
{
    KIT_RECORD("PxRigidDynamic::addForce", m_KitId,
        KitJoin({ KitText(force), std::to_string(static_cast<int>(mode)), autowake ? "true" : "false" }));
    if (!force.isFinite())
        return PX_KIT_INVALID_PARAMETER("PxRigidDynamic::addForce: the force must be finite");
    if (KitWorld* world = KitWorldOf(*this))
        world->ApplyForce(*this, force, mode, false, autowake);
}

void PxRigidDynamic::addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake)
{
    KIT_RECORD("PxRigidDynamic::addTorque", m_KitId,
        KitJoin({ KitText(torque), std::to_string(static_cast<int>(mode)), autowake ? "true" : "false" }));
    if (!torque.isFinite())
        return PX_KIT_INVALID_PARAMETER("PxRigidDynamic::addTorque: the torque must be finite");
    if (KitWorld* world = KitWorldOf(*this))
        world->ApplyForce(*this, torque, mode, true, autowake);
}

void PxRigidDynamic::setLinearDamping(PxReal damping)
{
    KIT_RECORD("PxRigidDynamic::setLinearDamping", m_KitId, KitText(damping));
    if (!PxIsFinite(damping) || damping < 0.0f)
        return PX_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setLinearDamping: the damping must be finite and not negative");
    m_LinearDamping = damping;
    if (KitWorld* world = KitWorldOf(*this))
        world->PushSettings(*this);
}

void PxRigidDynamic::setAngularDamping(PxReal damping)
{
    KIT_RECORD("PxRigidDynamic::setAngularDamping", m_KitId, KitText(damping));
    if (!PxIsFinite(damping) || damping < 0.0f)
        return PX_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setAngularDamping: the damping must be finite and not negative");
    m_AngularDamping = damping;
    if (KitWorld* world = KitWorldOf(*this))
        world->PushSettings(*this);
}

void PxRigidDynamic::setMaxAngularVelocity(PxReal velocity)
{
    KIT_RECORD("PxRigidDynamic::setMaxAngularVelocity", m_KitId, KitText(velocity));
    if (!PxIsFinite(velocity) || velocity < 0.0f)
        return PX_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setMaxAngularVelocity: the velocity must be finite and not negative");
    m_MaxAngularVelocity = velocity;
}

void PxRigidDynamic::setMaxDepenetrationVelocity(PxReal velocity)
{
    KIT_RECORD("PxRigidDynamic::setMaxDepenetrationVelocity", m_KitId, KitText(velocity));
    if (!PxIsFinite(velocity) || velocity <= 0.0f)
        return PX_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setMaxDepenetrationVelocity: the velocity must be finite and positive");
    m_MaxDepenetrationVelocity = velocity;
}

void PxRigidDynamic::setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value)
{
    KIT_RECORD("PxRigidDynamic::setRigidBodyFlag", m_KitId, KitJoin({ KitHex(flag), value ? "true" : "false" }));
    const PxU32 before = m_RigidBodyFlags;
    m_RigidBodyFlags = value ? (m_RigidBodyFlags | flag) : (m_RigidBodyFlags & ~static_cast<PxU32>(flag));
    if (!isKinematic())
        m_HasKinematicTarget = false;
    KitWorld* world = KitWorldOf(*this);
    if (world == nullptr || before == m_RigidBodyFlags)
        return;
    if (flag == PxRigidBodyFlag::eKINEMATIC)
        world->RebuildActor(*this);
    else
        world->PushSettings(*this);
}

void PxRigidDynamic::setKinematicTarget(const PxTransform& target)
{
    KIT_RECORD("PxRigidDynamic::setKinematicTarget", m_KitId, KitText(target));
    if (!target.isValid())
        return PX_KIT_INVALID_PARAMETER("PxRigidDynamic::setKinematicTarget: invalid pose");
    if (!isKinematic() || m_Scene == nullptr)
        return PX_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setKinematicTarget: the body is not kinematic or not in a scene");
    m_KinematicTarget = target;
    if (KitWorld* world = KitWorldOf(*this))
        world->NoteKinematicTarget(*this);
    m_HasKinematicTarget = true;
}

bool PxRigidDynamic::getKinematicTarget(PxTransform& target) const
{
    if (!m_HasKinematicTarget)
        return false;
    target = m_KinematicTarget;
    return true;
}

bool PxRigidDynamic::isSleeping() const
{
    KitWorld* world = KitWorldOf(*this);
    return world != nullptr ? world->IsSleeping(*this) : m_Sleeping;
}

void PxRigidDynamic::wakeUp()
{
    KIT_RECORD("PxRigidDynamic::wakeUp", m_KitId);
    m_Sleeping = false;
    if (KitWorld* world = KitWorldOf(*this))
        world->SetAwake(*this, true);
}

void PxRigidDynamic::putToSleep()
{
    KIT_RECORD("PxRigidDynamic::putToSleep", m_KitId);
    m_Sleeping = true;
    m_LinearVelocity = PxVec3();
    m_AngularVelocity = PxVec3();
    if (KitWorld* world = KitWorldOf(*this))
        world->SetAwake(*this, false);
}

void PxRigidDynamic::setSleepThreshold(PxReal threshold)
{
    KIT_RECORD("PxRigidDynamic::setSleepThreshold", m_KitId, KitText(threshold));
    if (!PxIsFinite(threshold) || threshold < 0.0f)
        return PX_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setSleepThreshold: the threshold must be finite and not negative");
    m_SleepThreshold = threshold;
    if (KitWorld* world = KitWorldOf(*this))
        world->PushSettings(*this);
}

void PxRigidDynamic::setSolverIterationCounts(PxU32 positionIterations, PxU32 velocityIterations)
{
    KIT_RECORD("PxRigidDynamic::setSolverIterationCounts", m_KitId,
        KitJoin({ std::to_string(positionIterations), std::to_string(velocityIterations) }));
    if (positionIterations < 1 || positionIterations > 255 || velocityIterations < 1 || velocityIterations > 255)
        return PX_KIT_INVALID_PARAMETER("PxRigidDynamic::setSolverIterationCounts: counts must be in 1..255");
    m_PositionIterations = positionIterations;
    m_VelocityIterations = velocityIterations;
}

void PxRigidDynamic::getSolverIterationCounts(PxU32& positionIterations, PxU32& velocityIterations) const
{
    positionIterations = m_PositionIterations;
    velocityIterations = m_VelocityIterations;
}
} // namespace physx
