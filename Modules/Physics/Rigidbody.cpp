#include "Modules/Physics/Rigidbody.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsActorUtility.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsVehicles.h"
#include "Modules/Physics/WheelCollider.h"
#include "Platform/PhysicsKit/PxGeometryQuery.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/RootMotionData.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <limits>

using namespace physx;

IMPLEMENT_OBJECT_CLASS(Rigidbody)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

namespace
{
// The wheels in the vehicle's occupied slots, each taken out of it (the last frees the vehicle).
std::vector<WheelCollider*> TakeWheelsOfVehicle(PxVehicleNoDrive* vehicle)
{
    std::vector<WheelCollider*> wheels;
    if (vehicle == nullptr)
        return wheels;
    for (PxU32 i = 0; i < vehicle->getNbWheels(); ++i)
        if (!vehicle->mWheelsSimData.getIsWheelDisabled(i))
            if (WheelCollider* wheel = static_cast<WheelCollider*>(vehicle->mWheelsDynData.getUserData(i)))
                wheels.push_back(wheel);
    for (WheelCollider* wheel : wheels)
        wheel->Cleanup();
    return wheels;
}

const float kMinInertiaComponent = 1.1920929e-7f;
const int kMaxLoggedDepth = 62;
const PxU32 kBodyLayerMask = 0xFF;
const int kBodyReportFlagsShift = 8;
const int kBodyMessagesTriggerStay = 0x200;

void OnRigidbodyTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(data.GetData<int>());
}

void OnRigidbodyRootMotion(void* receiver, int, MessageData& data)
{
    if (RootMotionData* motion = data.GetData<RootMotionData*>())
        static_cast<Rigidbody*>(receiver)->ApplyRootMotionBuiltin(*motion);
}

// A setter given a value that is not finite refuses it with an error and the body keeps what it
// had: a NaN mass, for one, would make every force it scales NaN, and the kit drops those.
template<class T>
bool RefuseNonFinite(const T& value, const char* property, int instanceID)
{
    if (IsFinite(value))
        return false;
    DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, instanceID,
        "Rigidbody.%s must be a finite value; the body keeps its current one.", property);
    return true;
}

bool IsZero(const Vector3f& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

PxForceMode::Enum TorqueMode(int mode)
{
    switch (mode)
    {
    case Rigidbody::kImpulse:
        return PxForceMode::eIMPULSE;
    case Rigidbody::kVelocityChange:
        return PxForceMode::eVELOCITY_CHANGE;
    case Rigidbody::kAcceleration:
        return PxForceMode::eACCELERATION;
    default:
        return PxForceMode::eFORCE;
    }
}

// The vector with the components of frozen axes zeroed; the bits of X, Y and Z follow xBit.
Vector3f WithoutFrozenAxes(const Vector3f& value, int constraints, int xBit)
{
    Vector3f result = value;
    if (constraints & xBit)
        result.x = 0.0f;
    if (constraints & (xBit << 1))
        result.y = 0.0f;
    if (constraints & (xBit << 2))
        result.z = 0.0f;
    return result;
}

PhysicsManager* Manager()
{
    return GetPhysicsManagerPtr();
}
} // namespace

void RegisterClass_Rigidbody()
{
    Object::RegisterInitializeClassCallback(
        kClassIDRigidbody, &Rigidbody::RegisterClass, &Rigidbody::InitializeClass, nullptr, &Rigidbody::CleanupClass);
}

Rigidbody::Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Mass(1.0f)
    , m_Drag(0.0f)
    , m_AngularDrag(0.05f)
    , m_UseGravity(true)
    , m_IsKinematic(false)
    , m_Interpolate(0)
    , m_Constraints(0)
    , m_CollisionDetection(0)
    , m_DetectCollisions(true)
    , m_InScene(false)
    , m_ImplicitInertia(true)
    , m_ImplicitCenterOfMass(true)
    , m_AppliedCollisionDetection(0)
    , m_AppliedDetectCollisions(true)
    , m_PoseFlags(0)
    , m_InterpolationInfo(nullptr)
    , m_Actor(nullptr)
    , m_SortedNode(this)
    , m_Vehicle(nullptr)
    , m_WheelQueryResults(kMemPhysics)
    , m_VehicleIndex(-1)
{
}

Rigidbody::~Rigidbody()
{
    m_SortedNode.RemoveFromList();
}

void Rigidbody::InitializeClass()
{
    RegisterMessageHandlers();
}

void Rigidbody::RegisterMessageHandlers()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDRigidbody, kTransformChanged, &OnRigidbodyTransformChanged, MessageIdentifier::kIntParameter);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDRigidbody, kAnimatorMoveBuiltin, &OnRigidbodyRootMotion, MessageIdentifier::kRootMotionParameter);
}

void Rigidbody::ApplyRootMotionBuiltin(RootMotionData& motion)
{
    if (m_Actor == nullptr || motion.didApply)
        return;
    motion.didApply = true;
    if (m_IsKinematic)
    {
        Move(GetPosition() + motion.deltaPosition, motion.targetRotation);
        return;
    }
    const TimeManager* time = GetTimeManagerPtr();
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    if (step > 0.0f)
    {
        // The animation decides the horizontal speed; vertically it blends with the body's own by
        // the gravity weight, and gravity is cancelled by the same share.
        Vector3f velocity = motion.deltaPosition / step;
        const Vector3f current = GetVelocity();
        velocity.y = motion.gravityWeight * current.y + (1.0f - motion.gravityWeight) * velocity.y;
        if (GetUseGravity() && Manager() != nullptr)
            velocity -= Manager()->GetGravity() * ((1.0f - motion.gravityWeight) * step);
        SetVelocity(velocity);
    }
    MoveRotation(motion.targetRotation);
}

// ---- creation ----

void Rigidbody::Create(bool addToScene)
{
    if (m_Actor != nullptr && m_InScene == addToScene)
        return;
    PxPhysics* physics = GetDynamicsSDK();
    PhysicsManager* manager = Manager();
    if (physics == nullptr || GetDynamicsScene() == nullptr)
        return;
    PxRigidDynamic* actor = physics->createRigidDynamic(PxTransform());
    if (actor == nullptr)
        return;
    actor->setSolverIterationCounts(static_cast<PxU32>(manager != nullptr ? manager->GetSolverIterationCount() : 6), 1);
    actor->setSleepThreshold(manager != nullptr ? manager->GetSleepThreshold() : 0.005f);
    actor->userData = this;

    if (m_Actor != nullptr)
    {
        const PxTransform massPose = m_Actor->getCMassLocalPose();
        const PxVec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        const PxVec3 velocity = m_Actor->getLinearVelocity();
        const PxVec3 angular = m_Actor->getAngularVelocity();
        PxU32 positionIterations = 0, velocityIterations = 0;
        m_Actor->getSolverIterationCounts(positionIterations, velocityIterations);
        const PxReal sleepThreshold = m_Actor->getSleepThreshold();
        // The wheels stay with this body: they join the new actor's vehicle below.
        const std::vector<WheelCollider*> wheels = TakeWheelsOfVehicle(m_Vehicle);
        CleanupInternal(true);
        m_Actor = actor;
        m_InScene = addToScene;
        if (!m_ImplicitInertia)
        {
            m_Actor->setCMassLocalPose(PxTransform(m_Actor->getCMassLocalPose().p, massPose.q));
            m_Actor->setMassSpaceInertiaTensor(inertia);
        }
        if (!m_ImplicitCenterOfMass)
            m_Actor->setCMassLocalPose(PxTransform(massPose.p, m_Actor->getCMassLocalPose().q));
        m_Actor->setLinearVelocity(velocity, true);
        m_Actor->setAngularVelocity(angular, true);
        m_Actor->setSolverIterationCounts(positionIterations, 1);
        m_Actor->setSleepThreshold(sleepThreshold);
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
        SetConstraints(m_Constraints);
        if (addToScene)
        {
            GetDynamicsScene()->addActor(*m_Actor);
            // Out of the scene a body drives no vehicle: its wheels rejoin when it comes back.
            for (WheelCollider* wheel : wheels)
                wheel->RecreateCollider(nullptr);
            if (Velto::GameObject* gameObject = GetGameObjectPtr())
                SupportedMessagesDidChange(static_cast<int>(gameObject->GetSupportedMessages()));
        }
        UpdateInterpolationNode();
        return;
    }
    else
    {
        m_Actor = actor;
        m_InScene = addToScene;
        m_Actor->setMassSpaceInertiaTensor(PxVec3(1.0f));
        m_Actor->setMass(m_Mass);
        m_Actor->setLinearDamping(m_Drag);
        m_Actor->setAngularDamping(m_AngularDrag);
        m_Actor->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
        m_Actor->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, m_IsKinematic);
    }
    if (addToScene)
    {
        GetDynamicsScene()->addActor(*m_Actor);
        if (Velto::GameObject* gameObject = GetGameObjectPtr())
            SupportedMessagesDidChange(static_cast<int>(gameObject->GetSupportedMessages()));
    }
    UpdateInterpolationNode();
}

void Rigidbody::GetCollidersOfShapes(std::vector<Collider*>& out) const
{
    out.clear();
    if (m_Actor == nullptr)
        return;
    ForEachShapeOfActor(*m_Actor,
        [&out](PxShape& shape)
        {
            if (Collider* collider = static_cast<Collider*>(shape.userData))
                out.push_back(collider);
        });
}

void Rigidbody::CleanupInternal(bool recreateColliders)
{
    // Wheels first: the last one to leave frees the vehicle, which must not outlive the actor.
    const std::vector<WheelCollider*> wheels = TakeWheelsOfVehicle(m_Vehicle);
    std::vector<Collider*> colliders;
    if (m_Actor != nullptr)
    {
        GetCollidersOfShapes(colliders);
        for (Collider* collider : colliders)
            collider->Cleanup();
        if (m_InScene && m_Actor->getScene() != nullptr)
            m_Actor->getScene()->removeActor(*m_Actor, true);
        m_Actor->release();
        m_Actor = nullptr;
        m_InScene = false;
        if (recreateColliders)
        {
            for (Collider* collider : colliders)
                collider->RecreateCollider(this);
            for (WheelCollider* wheel : wheels)
                wheel->RecreateCollider(this);
        }
        if (m_InterpolationInfo != nullptr)
        {
            m_InterpolationInfo->node.RemoveFromList();
            VELTO_DELETE(m_InterpolationInfo, kMemPhysics);
            m_InterpolationInfo = nullptr;
        }
        m_AppliedCollisionDetection = m_CollisionDetection;
        m_AppliedDetectCollisions = m_DetectCollisions;
    }
    m_SortedNode.RemoveFromList();
}

void Rigidbody::ReCreateColliders()
{
    std::vector<Collider*> colliders;
    GetCollidersOfShapes(colliders);
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::MainThreadCleanup()
{
    if (PhysicsManager* manager = Manager())
        manager->RemoveFromTriggerEnterCacheIfRequired(this);
    CleanupInternal(false);
    if (m_InterpolationInfo != nullptr)
    {
        m_InterpolationInfo->node.RemoveFromList();
        VELTO_DELETE(m_InterpolationInfo, kMemPhysics);
        m_InterpolationInfo = nullptr;
    }
    Super::MainThreadCleanup();
}

void Rigidbody::Deactivate(Velto::DeactivateOperation operation)
{
    if (PhysicsManager* manager = Manager())
        manager->RemoveFromTriggerEnterCacheIfRequired(this);
    if (operation != Velto::kWillDestroyGameObjectDeactivate)
        Create(false);
    m_SortedNode.RemoveFromList();
    Super::Deactivate(operation);
}

void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Create(IsActive());
    if ((mode & kDidLoadFromDisk) == 0 && m_Actor != nullptr)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationNode();
    if (IsActive())
        FetchPoseFromTransform();
    if (!m_IsKinematic)
        m_PoseFlags &= ~kPoseFollowsTransform;
    if ((mode & kActivateAwakeFromLoad) != 0)
        BroadcastForceRecreateCollider();
    UpdateSortedBody();
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = std::max(m_Mass, kMinMass);
}

void Rigidbody::Reset()
{
    Super::Reset();
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_UseGravity = true;
        m_IsKinematic = false;
        m_Constraints = 0;
        m_CollisionDetection = 0;
        m_DetectCollisions = true;
        m_AppliedCollisionDetection = 0;
        m_AppliedDetectCollisions = true;
    }
    m_Interpolate = 0;
}

void Rigidbody::UpdateSortedBody()
{
    m_SortedNode.RemoveFromList();
    PhysicsManager* manager = Manager();
    Velto::Transform* transform = TransformOfComponent(*this);
    if (!m_InScene || manager == nullptr || transform == nullptr)
        return;
    int depth = Velto::Transform::GetTransformDepth(*transform);
    if (depth > kMaxLoggedDepth)
    {
        DebugStringToFile("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange", 0,
            __FILE__, __LINE__, kLogModeError, GetInstanceID());
        depth = PhysicsManager::kMaxSortedDepth - 1;
    }
    manager->AddBody(depth, m_SortedNode);
}

void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = Manager();
    if (m_Interpolate == 0 || !m_InScene || manager == nullptr)
    {
        if (m_InterpolationInfo != nullptr)
        {
            m_InterpolationInfo->node.RemoveFromList();
            VELTO_DELETE(m_InterpolationInfo, kMemPhysics);
            m_InterpolationInfo = nullptr;
        }
        return;
    }
    if (m_InterpolationInfo != nullptr)
        return;
    m_InterpolationInfo = VELTO_NEW(RigidbodyInterpolationInfo, kMemPhysics)(this);
    manager->GetInterpolatedBodies().push_back(m_InterpolationInfo->node);
}

void Rigidbody::MarkInterpolationMoved()
{
    if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->disabled = true;
}

void Rigidbody::SupportedMessagesDidChange(int mask)
{
    if (m_Actor == nullptr)
        return;
    if ((mask & kBodyMessagesTriggerStay) != 0)
        if (PhysicsManager* manager = Manager())
            manager->AddToTriggerStayStatesIfRequired(this);
    const PxU32 flags = Collider::ReportPairFlagsForMessages(mask) << kBodyReportFlagsShift;
    ForEachShapeOfActor(*m_Actor,
        [flags](PxShape& shape)
        {
            PxFilterData data = shape.getSimulationFilterData();
            data.word0 = (data.word0 & kBodyLayerMask) | flags;
            shape.setSimulationFilterData(data);
        });
}

// ---- mass ----

float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->getMass() : m_Mass;
}

void Rigidbody::SetMass(float mass)
{
    if (RefuseNonFinite(mass, "mass", GetInstanceID()))
        return;
    m_Mass = std::min(std::max(mass, kMinMass), kMaxMass);
    if (m_Actor == nullptr)
        return;
    if (m_ImplicitInertia)
        UpdateMassDistribution();
    else
    {
        m_Actor->setMass(m_Mass);
        InvalidateAssociatedVehicle();
    }
}

void Rigidbody::SetDensity(float density)
{
    if (RefuseNonFinite(density, "density", GetInstanceID()))
        return;
    if (m_Actor != nullptr)
        PxRigidBodyExt::updateMassAndInertia(*m_Actor, density);
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? ToVector3f(m_Actor->getCMassLocalPose().p) : Vector3f::zero;
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (m_Actor == nullptr || RefuseNonFinite(center, "centerOfMass", GetInstanceID()))
        return;
    m_Actor->setCMassLocalPose(PxTransform(ToPxVec3(center), m_Actor->getCMassLocalPose().q));
    m_ImplicitCenterOfMass = false;
    UpdateMassDistribution();
}

void Rigidbody::ResetCenterOfMass()
{
    m_ImplicitCenterOfMass = true;
    UpdateMassDistribution();
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    return ToVector3f((m_Actor->getGlobalPose() * m_Actor->getCMassLocalPose()).p);
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? ToVector3f(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1.0f, 1.0f, 1.0f);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    if (m_Actor == nullptr || RefuseNonFinite(tensor, "inertiaTensor", GetInstanceID()))
        return;
    if (!(tensor.x > kMinInertiaComponent && tensor.y > kMinInertiaComponent && tensor.z > kMinInertiaComponent))
    {
        DebugStringToFile("Inertia tensor must be larger then zero in all coordinates.", 0, __FILE__, __LINE__,
            kLogModeError, GetInstanceID());
        return;
    }
    m_ImplicitInertia = false;
    m_Actor->setMassSpaceInertiaTensor(ToPxVec3(tensor));
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor != nullptr ? ToQuaternionf(m_Actor->getCMassLocalPose().q) : Quaternionf::identity();
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr || RefuseNonFinite(rotation, "inertiaTensorRotation", GetInstanceID()))
        return;
    m_ImplicitInertia = false;
    m_Actor->setCMassLocalPose(PxTransform(m_Actor->getCMassLocalPose().p, ToPxQuat(rotation)));
    InvalidateAssociatedVehicle();
}

void Rigidbody::ResetInertiaTensor()
{
    m_ImplicitInertia = true;
    UpdateMassDistribution();
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (m_Actor->isKinematic())
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_ImplicitInertia && !m_ImplicitCenterOfMass)
        return;
    bool hasSimulationShape = false;
    ForEachShapeOfActor(*m_Actor,
        [&hasSimulationShape](PxShape& shape)
        { hasSimulationShape |= (shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) == 0; });
    if (hasSimulationShape)
    {
        const PxTransform previousPose = m_Actor->getCMassLocalPose();
        const PxVec3 previousInertia = m_Actor->getMassSpaceInertiaTensor();
        const PxVec3 center = previousPose.p;
        PxRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass, m_ImplicitCenterOfMass ? nullptr : &center);
        if (!m_ImplicitInertia)
        {
            m_Actor->setCMassLocalPose(PxTransform(m_Actor->getCMassLocalPose().p, previousPose.q));
            m_Actor->setMassSpaceInertiaTensor(previousInertia);
        }
        InvalidateAssociatedVehicle();
        if (m_Constraints != 0)
            ApplyConstraints();
        return;
    }
    if (m_ImplicitCenterOfMass)
        m_Actor->setCMassLocalPose(PxTransform(PxVec3(), m_Actor->getCMassLocalPose().q));
    if (m_ImplicitInertia)
    {
        m_Actor->setMass(m_Mass);
        m_Actor->setMassSpaceInertiaTensor(PxVec3(1.0f));
        if (m_Constraints != 0)
            ApplyConstraints();
    }
    InvalidateAssociatedVehicle();
}

void Rigidbody::InvalidateAssociatedVehicle()
{
    if (m_VehicleIndex == -1)
        return;
    PhysicsVehicles::InvalidateVehicle(m_VehicleIndex);
    if (m_Vehicle != nullptr)
        WheelCollider::UpdateVehicleSpringCMOffsetsAndMasses(*this, *m_Vehicle, GetMass());
}

// ---- settings ----

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? ToVector3f(m_Actor->getLinearVelocity()) : Vector3f::zero;
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr || RefuseNonFinite(velocity, "velocity", GetInstanceID()))
        return;
    m_Actor->setLinearVelocity(ToPxVec3(WithoutFrozenAxes(velocity, m_Constraints, kFreezePositionX)), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? ToVector3f(m_Actor->getAngularVelocity()) : Vector3f::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr || RefuseNonFinite(velocity, "angularVelocity", GetInstanceID()))
        return;
    m_Actor->setAngularVelocity(ToPxVec3(WithoutFrozenAxes(velocity, m_Constraints, kFreezeRotationX)), true);
}

float Rigidbody::GetDrag() const
{
    return m_Actor != nullptr ? m_Actor->getLinearDamping() : m_Drag;
}

void Rigidbody::SetDrag(float drag)
{
    if (RefuseNonFinite(drag, "drag", GetInstanceID()))
        return;
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor != nullptr ? m_Actor->getAngularDamping() : m_AngularDrag;
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (RefuseNonFinite(drag, "angularDrag", GetInstanceID()))
        return;
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getMaxAngularVelocity() : 0.0f;
}

void Rigidbody::SetMaxAngularVelocity(float velocity)
{
    if (m_Actor != nullptr && !RefuseNonFinite(velocity, "maxAngularVelocity", GetInstanceID()))
        m_Actor->setMaxAngularVelocity(velocity);
}

float Rigidbody::GetMaxDepenetrationVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getMaxDepenetrationVelocity() : 0.0f;
}

void Rigidbody::SetMaxDepenetrationVelocity(float velocity)
{
    if (m_Actor != nullptr && !RefuseNonFinite(velocity, "maxDepenetrationVelocity", GetInstanceID()))
        m_Actor->setMaxDepenetrationVelocity(velocity);
}

void Rigidbody::SetSolverIterationCount(int count)
{
    if (m_Actor != nullptr)
        m_Actor->setSolverIterationCounts(static_cast<PxU32>(std::max(count, 1)), 1);
}

int Rigidbody::GetSolverIterationCount() const
{
    if (m_Actor == nullptr)
        return 0;
    PxU32 position = 0, velocity = 0;
    m_Actor->getSolverIterationCounts(position, velocity);
    return static_cast<int>(position);
}

void Rigidbody::SetSleepThreshold(float threshold)
{
    if (m_Actor != nullptr && !RefuseNonFinite(threshold, "sleepThreshold", GetInstanceID()))
        m_Actor->setSleepThreshold(threshold);
}

float Rigidbody::GetSleepThreshold() const
{
    return m_Actor != nullptr ? m_Actor->getSleepThreshold() : 0.0f;
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->putToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr && !m_Actor->isKinematic() && m_Actor->getScene() != nullptr)
        m_Actor->wakeUp();
}

bool Rigidbody::GetUseGravity() const
{
    if (m_Actor == nullptr)
        return m_UseGravity;
    return (m_Actor->getActorFlags() & PxActorFlag::eDISABLE_GRAVITY) == 0;
}

void Rigidbody::SetUseGravity(bool use)
{
    if (m_Actor != nullptr)
    {
        if (use)
            WakeUp();
        m_Actor->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, !use);
    }
    m_UseGravity = use;
}

bool Rigidbody::HasConcaveMeshCollider() const
{
    // Mesh colliders come with their own class; a body without them has no concave shape.
    std::vector<Collider*> colliders;
    GetCollidersOfShapes(colliders);
    for (Collider* collider : colliders)
        if (collider->IsDerivedFrom(kClassIDMeshCollider) && collider->GetShape() != nullptr
            && collider->GetShape()->getGeometryType() == PxGeometryType::eTRIANGLEMESH)
            return true;
    return false;
}

void Rigidbody::BroadcastForceRecreateCollider()
{
    if (Velto::Transform* transform = TransformOfComponent(*this))
    {
        MessageData data;
        transform->BroadcastMessageAny(kForceRecreateCollider, data);
    }
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr || m_Actor->isKinematic() == kinematic)
        return;
    const bool concave = HasConcaveMeshCollider();
    if (concave && m_InScene && !kinematic)
        BroadcastForceRecreateCollider();
    m_Actor->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, kinematic);
    if (concave && m_InScene && kinematic)
        BroadcastForceRecreateCollider();
    UpdateInterpolationNode();
    SetConstraints(m_Constraints);
    UpdateMassDistribution();
    m_IsKinematic = m_Actor->isKinematic();
    m_PoseFlags &= ~kPoseFollowsTransform;
    if (!m_IsKinematic)
        WakeUp();
}

void Rigidbody::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    if ((m_Constraints & ~constraints) != 0)
        WakeUp();
    m_Constraints = constraints;
    UpdateMassDistribution();
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    SetConstraints(freeze ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation));
}

void Rigidbody::SetInterpolation(int interpolation)
{
    m_Interpolate = static_cast<uint8_t>(interpolation);
    UpdateInterpolationNode();
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    ReCreateColliders();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = detect;
    m_AppliedDetectCollisions = detect;
    ReCreateColliders();
}

// ---- poses ----

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? ToVector3f(m_Actor->getGlobalPose().p) : Vector3f::zero;
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? ToQuaternionf(m_Actor->getGlobalPose().q) : Quaternionf::identity();
}

void Rigidbody::UpdateKinematicTarget(const PxTransform& pose)
{
    if (m_InScene && m_Actor != nullptr)
        m_Actor->setKinematicTarget(pose);
}

void Rigidbody::UpdateKinematicTargetPosition(const Vector3f& position)
{
    PxTransform target;
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    target.p = ToPxVec3(position);
    UpdateKinematicTarget(target);
}

void Rigidbody::UpdateKinematicTargetRotation(const Quaternionf& rotation)
{
    PxTransform target;
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    target.q = ToPxQuat(rotation);
    UpdateKinematicTarget(target);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr || RefuseNonFinite(position, "position", GetInstanceID()))
        return;
    const PxTransform pose(ToPxVec3(position), m_Actor->getGlobalPose().q);
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTarget(pose);
        m_PoseFlags &= ~kPoseFollowsTransform;
    }
    else
        MarkInterpolationMoved();
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (!ToPxQuat(rotation).isSane())
    {
        DebugStringToFile(
            "Rotation quaternions must be unit length.", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    const PxTransform pose(m_Actor->getGlobalPose().p, ToPxQuat(rotation));
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTarget(pose);
        m_PoseFlags &= ~kPoseFollowsTransform;
    }
    else
        MarkInterpolationMoved();
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::Move(const Vector3f& position, const Quaternionf& rotation)
{
    if (m_Actor == nullptr || RefuseNonFinite(position, "position", GetInstanceID())
        || RefuseNonFinite(rotation, "rotation", GetInstanceID()))
        return;
    const PxTransform pose = ToPxTransform(position, rotation);
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTarget(pose);
        m_PoseFlags &= ~kPoseFollowsTransform;
    }
    else
        m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr || RefuseNonFinite(position, "position", GetInstanceID()))
        return;
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTargetPosition(position);
        m_PoseFlags &= ~kPoseFollowsTransform;
    }
    else
        m_Actor->setGlobalPose(PxTransform(ToPxVec3(position), m_Actor->getGlobalPose().q), true);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (!ToPxQuat(rotation).isSane())
    {
        DebugStringToFile(
            "Rotation quaternions must be unit length.", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTargetRotation(rotation);
        m_PoseFlags &= ~kPoseFollowsTransform;
    }
    else
        m_Actor->setGlobalPose(PxTransform(m_Actor->getGlobalPose().p, ToPxQuat(rotation)), true);
}

void Rigidbody::FetchPoseFromTransform()
{
    Velto::Transform* transform = TransformOfComponent(*this);
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const PxTransform pose = ToPxTransform(transform->GetPosition(), transform->GetRotation());
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTarget(pose);
        m_PoseFlags |= kPoseFollowsTransform;
    }
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::TransformChanged(int flags)
{
    Velto::Transform* transform = TransformOfComponent(*this);
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const PhysicsManager* manager = Manager();
    if (manager != nullptr && !manager->GetTransformMessageEnabled() && !m_Actor->isKinematic()
        && !m_Actor->isSleeping())
        return;
    PxTransform pose = m_Actor->getGlobalPose();
    if ((flags & 3) == 3 || (flags & Velto::kScaleChanged) != 0)
        pose = ToPxTransform(transform->GetPosition(), transform->GetRotation());
    else if ((flags & Velto::kRotationChanged) != 0)
        pose.q = ToPxQuat(transform->GetRotation());
    else if ((flags & Velto::kPositionChanged) != 0)
        pose.p = ToPxVec3(transform->GetPosition());
    else
        return;
    if (m_Actor->isKinematic())
    {
        if ((flags & Velto::kAnimatedTransformChanged) == 0)
            m_Actor->setGlobalPose(pose, true);
        UpdateKinematicTarget(pose);
        m_PoseFlags |= kPoseFollowsTransform;
        return;
    }
    m_Actor->setGlobalPose(pose, true);
    MarkInterpolationMoved();
}

void Rigidbody::ApplyConstraints()
{
    Velto::Transform* transform = TransformOfComponent(*this);
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const PxTransform local = m_Actor->getCMassLocalPose();
    const PxTransform oldPose = ToPxTransform(transform->GetPosition(), transform->GetRotation()) * local;
    PxTransform newPose = m_Actor->getGlobalPose() * local;
    PxVec3 v = m_Actor->getLinearVelocity();
    const bool kinematic = m_Actor->isKinematic();
    if (m_Constraints & kFreezePositionX)
        newPose.p.x = oldPose.p.x, v.x = 0.0f;
    if (m_Constraints & kFreezePositionY)
        newPose.p.y = oldPose.p.y, v.y = 0.0f;
    if (m_Constraints & kFreezePositionZ)
        newPose.p.z = oldPose.p.z, v.z = 0.0f;
    if (!kinematic)
        m_Actor->setLinearVelocity(v, false);
    if (m_Constraints & kFreezeRotation)
    {
        PxVec3 w = newPose.q.rotateInv(m_Actor->getAngularVelocity());
        PxVec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        bool changed = false;
        const int bits[3] = { kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ };
        PxReal* wAxes[3] = { &w.x, &w.y, &w.z };
        PxReal* iAxes[3] = { &inertia.x, &inertia.y, &inertia.z };
        for (int axis = 0; axis < 3; ++axis)
        {
            if ((m_Constraints & bits[axis]) != 0 && *iAxes[axis] > 0.0f)
            {
                *wAxes[axis] = 0.0f;
                *iAxes[axis] = 0.0f;
                changed = true;
            }
        }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(inertia);
            if (!kinematic)
                m_Actor->setAngularVelocity(newPose.q.rotate(w), true);
        }
    }
    m_Actor->setGlobalPose(newPose * local.getInverse(), false);
}

// ---- forces ----

bool Rigidbody::ConvertForce(Vector3f& force, int mode, PxForceMode::Enum& kitMode) const
{
    if (!m_InScene || m_Actor == nullptr || IsZero(force) || m_Actor->isKinematic())
        return false;
    switch (mode)
    {
    case kImpulse:
        kitMode = PxForceMode::eIMPULSE;
        break;
    case kVelocityChange:
        kitMode = PxForceMode::eIMPULSE;
        force = force * m_Mass;
        break;
    case kAcceleration:
        kitMode = PxForceMode::eFORCE;
        force = force * m_Mass;
        break;
    default:
        kitMode = PxForceMode::eFORCE;
        break;
    }
    return true;
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    Vector3f value = force;
    PxForceMode::Enum kitMode;
    if (ConvertForce(value, mode, kitMode))
        m_Actor->addForce(ToPxVec3(value), kitMode, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    Vector3f value = force;
    PxForceMode::Enum kitMode;
    if (ConvertForce(value, mode, kitMode))
        PxRigidBodyExt::addLocalForceAtLocalPos(
            *m_Actor, ToPxVec3(value), m_Actor->getCMassLocalPose().p, kitMode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    Vector3f value = force;
    PxForceMode::Enum kitMode;
    if (ConvertForce(value, mode, kitMode))
        PxRigidBodyExt::addForceAtPos(*m_Actor, ToPxVec3(value), ToPxVec3(position), kitMode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (!m_InScene || m_Actor == nullptr || IsZero(torque) || m_Actor->isKinematic())
        return;
    m_Actor->addTorque(ToPxVec3(torque), TorqueMode(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (!m_InScene || m_Actor == nullptr || IsZero(torque) || m_Actor->isKinematic())
        return;
    m_Actor->addTorque(m_Actor->getGlobalPose().q.rotate(ToPxVec3(torque)), TorqueMode(mode), true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    if (!m_InScene || m_Actor == nullptr)
        return;
    const Vector3f lowered(position.x, position.y - upwardsModifier, position.z);
    Vector3f closest;
    float sqrDistance = 0.0f;
    ClosestPointOnBounds(position, closest, sqrDistance);
    Vector3f forcePoint = closest;
    if (upwardsModifier != 0.0f)
    {
        float unused = 0.0f;
        ClosestPointOnBounds(lowered, forcePoint, unused);
    }
    float falloff = 1.0f;
    if (radius > Vector3f::epsilon)
        falloff = 1.0f - std::min(std::max(std::sqrt(sqrDistance) / radius, 0.0f), 1.0f);
    Vector3f direction = forcePoint - lowered;
    if (Magnitude(direction) > Vector3f::epsilon)
        direction = Normalize(direction);
    else
    {
        direction = GetWorldCenterOfMass() - lowered;
        if (Magnitude(direction) <= Vector3f::epsilon)
            direction = Vector3f(0.0f, 1.0f, 0.0f);
    }
    AddForceAtPosition(direction * force * falloff, forcePoint, mode);
}

void Rigidbody::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const
{
    sqrDistance = std::numeric_limits<float>::infinity();
    closest = point;
    if (m_Actor == nullptr)
        return;
    if (m_Actor->getNbShapes() == 0)
    {
        closest = GetWorldCenterOfMass();
        sqrDistance = SqrMagnitude(closest - point);
        return;
    }
    const PxTransform pose = m_Actor->getGlobalPose();
    ForEachShapeOfActor(*m_Actor,
        [&](PxShape& shape)
        {
            const PxBounds3 bounds
                = PxGeometryQuery::getWorldBounds(shape.getGeometry().any(), pose * shape.getLocalPose(), 1.0f);
            Vector3f candidate;
            float candidateDistance = 0.0f;
            CalculateClosestPoint(point, AABB(ToVector3f(bounds.getCenter()), ToVector3f(bounds.getExtents())),
                candidate, candidateDistance);
            if (candidateDistance < sqrDistance)
            {
                sqrDistance = candidateDistance;
                closest = candidate;
            }
        });
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor != nullptr ? ToVector3f(PxRigidBodyExt::getVelocityAtPos(*m_Actor, ToPxVec3(worldPoint)))
                              : Vector3f::zero;
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& offset) const
{
    return m_Actor != nullptr ? GetPointVelocity(GetPosition() + offset) : Vector3f::zero;
}
