#include "Modules/Physics/Joint.h"

#include "Modules/Physics/JointUtility.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

using namespace physx;
using namespace JointUtility;

namespace Velto
{
IMPLEMENT_OBJECT_CLASS(Joint)

namespace
{
Transform* JointTransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

void WakeKitActor(PxRigidActor* actor)
{
    PxRigidDynamic* dynamic = actor != nullptr ? actor->isRigidDynamic() : nullptr;
    if (dynamic != nullptr && !dynamic->isKinematic() && dynamic->getScene() != nullptr)
        dynamic->wakeUp();
}
} // namespace

Joint::Joint(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Joint(nullptr)
    , m_AutoConfigureConnectedAnchor(true)
    , m_Anchor(Vector3f::zero)
    , m_ConnectedAnchor(Vector3f::zero)
    , m_Axis(1.0f, 0.0f, 0.0f)
    , m_FramesDirty(true)
    , m_BreakForce(Vector3f::infinity)
    , m_BreakTorque(Vector3f::infinity)
    , m_EnableCollision(false)
    , m_EnablePreprocessing(true)
{
}

Joint::~Joint() = default;

Rigidbody* Joint::GetOwnBody() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Rigidbody*>(gameObject->QueryComponentImplementation(kClassIDRigidbody))
                                 : nullptr;
}

Rigidbody* Joint::GetConnectedRigidbody() const
{
    return static_cast<Rigidbody*>(m_ConnectedBody);
}

bool Joint::CanCreateKitJoint() const
{
    // Without its own body a joint makes no kit joint: the object model keeps one beside it.
    return GetDynamicsSDK() != nullptr && GetOwnBody() != nullptr;
}

void Joint::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

void Joint::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActive())
        Create();
    else
        Cleanup();
}

void Joint::Deactivate(DeactivateOperation operation)
{
    Cleanup();
    Super::Deactivate(operation);
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Rigidbody* own = GetOwnBody();
    if (own != nullptr && static_cast<Rigidbody*>(m_ConnectedBody) == own)
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::Reset()
{
    Super::Reset();
    m_Anchor = Vector3f::zero;
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        // The top of the object's renderer bounds, when it has a renderer.
        if (BaseRenderer* renderer
            = dynamic_cast<BaseRenderer*>(gameObject->QueryComponentImplementation(kClassIDRenderer)))
        {
            AABB bounds;
            renderer->GetLocalAABB(bounds);
            m_Anchor = Vector3f(0.0f, bounds.GetCenter().y + bounds.GetExtent().y, 0.0f);
        }
    }
    m_ConnectedAnchor = Vector3f::zero;
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::Cleanup()
{
    if (m_Joint == nullptr)
        return;
    m_Joint->release();
    m_Joint = nullptr;
    m_FramesDirty = true;
    if (Rigidbody* connected = GetConnectedRigidbody())
        connected->WakeUp();
    if (Rigidbody* own = GetOwnBody())
        own->WakeUp();
}

void Joint::WakeJointActors()
{
    if (m_Joint == nullptr)
        return;
    PxRigidActor *a0, *a1;
    m_Joint->getActors(a0, a1);
    WakeKitActor(a0);
    WakeKitActor(a1);
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ApplySetupAxesToDesc(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplySetupAxesToDesc(2);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplySetupAxesToDesc(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    ApplySetupAxesToDesc(3);
}

void Joint::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    if (m_Joint != nullptr)
        m_Joint->setConstraintFlag(PxConstraintFlag::eCOLLISION_ENABLED, enable);
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    if (m_Joint != nullptr)
        m_Joint->setBreakForce(ToNovodexInfinity(m_BreakForce), ToNovodexInfinity(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_Joint != nullptr)
        m_Joint->setBreakForce(ToNovodexInfinity(m_BreakForce), ToNovodexInfinity(m_BreakTorque));
}

void Joint::SetEnablePreprocessing(bool enable)
{
    m_EnablePreprocessing = enable;
    if (m_Joint == nullptr)
        return;
    m_Joint->setConstraintFlag(PxConstraintFlag::eDISABLE_PREPROCESSING, !enable);
    m_Joint->getConstraint()->setMinResponseThreshold(enable ? 0.0f : 1e-8f);
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (body.GetInstanceID() != m_ConnectedBody.GetInstanceID())
    {
        Rigidbody* own = GetOwnBody();
        if (own != nullptr && static_cast<Rigidbody*>(body) == own)
            DebugStringToFile("It is illegal for a joint to connect a rigid body to itself.", 0, __FILE__, __LINE__,
                kLogModeError, GetInstanceID());
        else
            m_ConnectedBody = body;
    }
    if (IsActive())
        Create();
}

void Joint::GetCurrentForces(Vector3f& force, Vector3f& torque) const
{
    force = Vector3f::zero;
    torque = Vector3f::zero;
    if (m_Joint == nullptr)
        return;
    PxVec3 linear, angular;
    m_Joint->getConstraint()->getForce(linear, angular);
    force = ToVector3f(linear);
    torque = ToVector3f(angular);
}

void Joint::ApplySetupAxesToDesc(int flags)
{
    if (GetGameObjectPtr() != nullptr && IsActive() && m_Joint != nullptr)
        SetupAxes(flags);
}

Vector3f Joint::GetAxisOrDefault() const
{
    return SqrMagnitude(m_Axis) < Vector3f::epsilon ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
}

void Joint::CalculateFrameSpace(
    const Vector3f& secondary, bool axesInWorld, Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform* transform = JointTransformOf(*this);
    axis = GetAxisOrDefault();
    normal = secondary;
    OrthoNormalize(&axis, &normal);
    anchor = transform != nullptr ? transform->TransformPoint(m_Anchor) : m_Anchor;
    if (transform == nullptr || axesInWorld)
        return;
    axis = transform->TransformDirection(axis);
    normal = transform->TransformDirection(normal);
}

void Joint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    // The secondary axis stands on the plane through the own origin, the anchor and the axis.
    CalculateFrameSpace(Cross(-m_Anchor, GetAxisOrDefault()), false, anchor, axis, normal);
}

Vector3f Joint::CalculateGlobalConnectedAnchor(bool autoConfigure)
{
    Rigidbody* connected = GetConnectedRigidbody();
    const Transform* other = connected != nullptr ? JointTransformOf(*connected) : nullptr;
    if (autoConfigure)
    {
        const Transform* own = JointTransformOf(*this);
        const Vector3f global = own != nullptr ? own->TransformPoint(m_Anchor) : m_Anchor;
        m_ConnectedAnchor = other != nullptr ? other->InverseTransformPoint(global) : global;
    }
    return other != nullptr ? other->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

void Joint::SetupAxes(int flags)
{
    if (m_Joint == nullptr)
        return;
    Vector3f anchor, axis, normal;
    CalculateGlobalHingeSpace(anchor, axis, normal);
    const Vector3f connectedAnchor = CalculateGlobalConnectedAnchor(m_AutoConfigureConnectedAnchor);
    const Transform* own = JointTransformOf(*this);
    Rigidbody* connected = GetConnectedRigidbody();
    const Transform* other = connected != nullptr ? JointTransformOf(*connected) : nullptr;

    PxTransform pose0 = m_Joint->getLocalPose(PxJointActorIndex::eACTOR0);
    if (own != nullptr)
    {
        if ((flags & 2) != 0)
            pose0.p = ToPxVec3(GlobalToLocalUnscaledSpace(*own, anchor));
        if ((flags & 1) != 0)
            pose0.q
                = ToPxQuat(FrameRotation(own->InverseTransformDirection(axis), own->InverseTransformDirection(normal)));
    }
    m_Joint->setLocalPose(PxJointActorIndex::eACTOR0, pose0);

    PxTransform pose1 = m_Joint->getLocalPose(PxJointActorIndex::eACTOR1);
    if (other != nullptr)
    {
        if ((flags & 2) != 0)
            pose1.p = ToPxVec3(GlobalToLocalUnscaledSpace(*other, connectedAnchor));
        if ((flags & 1) != 0)
            pose1.q = ToPxQuat(
                FrameRotation(other->InverseTransformDirection(axis), other->InverseTransformDirection(normal)));
    }
    else
    {
        if ((flags & 2) != 0)
            pose1.p = ToPxVec3(connectedAnchor);
        if ((flags & 1) != 0)
            pose1.q = ToPxQuat(FrameRotation(axis, normal));
    }
    m_Joint->setLocalPose(PxJointActorIndex::eACTOR1, pose1);
}

PxRigidActor* Joint::PrepareOwnActor()
{
    Rigidbody* own = GetOwnBody();
    if (own == nullptr)
        return nullptr;
    own->Create(true);
    own->FetchPoseFromTransform();
    return own->GetActor();
}

PxRigidActor* Joint::PrepareConnectedActor()
{
    Rigidbody* connected = GetConnectedRigidbody();
    if (connected == nullptr || !connected->IsActive())
        return nullptr;
    connected->Create(true);
    connected->FetchPoseFromTransform();
    return connected->GetActor();
}

bool Joint::CreateD6JointIfNeeded()
{
    if (m_Joint == nullptr)
    {
        PxRigidActor* own = PrepareOwnActor();
        PxRigidActor* connected = PrepareConnectedActor();
        m_Joint = PxD6JointCreate(*GetDynamicsSDK(), own, PxTransform(), connected, PxTransform());
    }
    return m_Joint != nullptr;
}

void Joint::FinalizeCreate(bool swapBodies)
{
    if (m_Joint == nullptr)
        return;
    m_Joint->setBreakForce(ToNovodexInfinity(m_BreakForce), ToNovodexInfinity(m_BreakTorque));
    m_Joint->userData = this;
    SetEnablePreprocessing(m_EnablePreprocessing);
    m_Joint->setConstraintFlag(PxConstraintFlag::eCOLLISION_ENABLED, m_EnableCollision);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    m_Joint->setConstraintFlag(
        PxConstraintFlag::eVISUALIZATION, manager != nullptr && manager->GetPvdVisualizeConstraints());

    PxRigidActor* ownActor = PrepareOwnActor();
    PxRigidActor* actors[2];
    m_Joint->getActors(actors[0], actors[1]);
    const int ownSlot = swapBodies ? 1 : 0;
    bool changed = false;
    if (actors[ownSlot] != ownActor)
    {
        actors[ownSlot] = ownActor;
        changed = true;
    }
    PxRigidActor* connectedActor = PrepareConnectedActor();
    if (actors[1 - ownSlot] != connectedActor)
    {
        actors[1 - ownSlot] = connectedActor;
        changed = true;
    }
    if (changed)
    {
        m_Joint->setActors(actors[0], actors[1]);
        SetupAxes(3);
    }
    if (m_FramesDirty)
    {
        SetupAxes(3);
        m_FramesDirty = false;
    }
}
} // namespace Velto

void RegisterClass_Joint()
{
    Object::RegisterInitializeClassCallback(kClassIDJoint, &Velto::Joint::RegisterClass, nullptr, nullptr, nullptr);
}
