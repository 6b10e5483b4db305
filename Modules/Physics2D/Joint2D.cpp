// The joint base: connection, collision and break settings, the library joint's life, and the
// anchored joints' anchors.
#include "Modules/Physics2D/Joint2D.h"

#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include "box2d/b2_body.h"
#include "box2d/b2_joint.h"
#include "box2d/b2_world.h"

#include <cfloat>
#include <cmath>

namespace
{
const int kJointAwakeFromCode = kInstantiateOrCreateFromCodeAwakeFromLoad;

void WarnJoint2D(const Joint2D& joint, const VeltoStr& message)
{
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, joint.GetInstanceID());
}

void WakeBody2D(b2Body* body)
{
    if (body != nullptr && !body->IsAwake())
        body->SetAwake(true);
}

} // namespace

IMPLEMENT_OBJECT_CLASS(Joint2D)
IMPLEMENT_OBJECT_SERIALIZE(Joint2D)
IMPLEMENT_OBJECT_CLASS(AnchoredJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)

void RegisterClass_Joint2D()
{
    Object::RegisterInitializeClassCallback(
        kClassIDJoint2D, &Joint2D::RegisterClass, &Joint2D::InitializeClass, nullptr, &Joint2D::CleanupClass);
}

void RegisterClass_AnchoredJoint2D()
{
    Object::RegisterInitializeClassCallback(kClassIDAnchoredJoint2D, &AnchoredJoint2D::RegisterClass,
        &AnchoredJoint2D::InitializeClass, nullptr, &AnchoredJoint2D::CleanupClass);
}

void Joint2D::InitializeClass()
{
    // The collision flag's former name, for the base and every joint type.
    const char* types[] = { "Joint2D", "AnchoredJoint2D", "DistanceJoint2D", "FrictionJoint2D", "HingeJoint2D",
        "RelativeJoint2D", "SliderJoint2D", "SpringJoint2D", "TargetJoint2D", "FixedJoint2D", "WheelJoint2D" };
    for (const char* type : types)
        RegisterAllowNameConversion(type, "m_CollideConnected", "m_EnableCollision");
}

Joint2D::Joint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_EnableCollision(false)
    , m_BreakForce(std::numeric_limits<float>::infinity())
    , m_BreakTorque(std::numeric_limits<float>::infinity())
    , m_Joint(nullptr)
    , m_CreatedDuringPlay(false)
    , m_LastConnectedRigidBody(0)
    , m_BreakNode(this)
{
}

Joint2D::~Joint2D()
{
    m_BreakNode.RemoveFromList();
}

void Joint2D::Reset()
{
    Super::Reset();
    m_EnableCollision = false;
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_BreakForce = std::numeric_limits<float>::infinity();
    m_BreakTorque = std::numeric_limits<float>::infinity();
}

void Joint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // A not-a-number limit could never be exceeded: it counts as no limit at all.
    if (std::isnan(m_BreakForce))
        m_BreakForce = std::numeric_limits<float>::infinity();
    if (std::isnan(m_BreakTorque))
        m_BreakTorque = std::numeric_limits<float>::infinity();
    m_BreakForce = std::max(m_BreakForce, 0.0f);
    m_BreakTorque = std::max(m_BreakTorque, 0.0f);
}

void Joint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const int connected = m_ConnectedRigidBody.GetInstanceID();
    if (mode == kDefaultAwakeFromLoad || (mode & kJointAwakeFromCode) != 0)
    {
        m_CreatedDuringPlay = false;
        ReCreate(connected != m_LastConnectedRigidBody);
    }
    m_LastConnectedRigidBody = connected;
    if (mode == kDefaultAwakeFromLoad)
    {
        if (Rigidbody2D* own = GetOwnRigidbody())
            own->RecalculateContacts();
        if (Rigidbody2D* other = GetConnectedRigidbody())
            other->RecalculateContacts();
    }
}

void Joint2D::AddToManager()
{
    ReCreate(false);
}

void Joint2D::RemoveFromManager()
{
    Cleanup(false);
    m_BreakNode.RemoveFromList();
}

void Joint2D::Deactivate(Velto::DeactivateOperation operation)
{
    m_CreatedDuringPlay = false;
    Cleanup(operation != Velto::kNormalDeactivate);
    Super::Deactivate(operation);
}

void Joint2D::MainThreadCleanup()
{
    // The library joint points back at this component: it goes before the component does.
    Cleanup(true);
    m_BreakNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void Joint2D::Cleanup(bool)
{
    if (m_Joint == nullptr)
        return;
    m_CreatedDuringPlay = false;
    if (b2World* world = GetPhysicsWorld2D())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::ReCreate(bool resetReference)
{
    Cleanup(resetReference);
    if (IsActive() && GetEnabled())
        Create();
}

void Joint2D::SetEnableCollision(bool enable)
{
    if (!UseConnectedBody())
    {
        WarnJoint2D(*this, Format("The enable collision flag for the '%s' type cannot be changed.", GetClassName()));
        return;
    }
    m_EnableCollision = enable;
    ReCreate(false);
}

void Joint2D::SetConnectedBody(const PPtr<Rigidbody2D>& body)
{
    if (!UseConnectedBody())
    {
        WarnJoint2D(*this, Format("The connected body for the '%s' type cannot be set.", GetClassName()));
        return;
    }
    m_ConnectedRigidBody = body;
    m_LastConnectedRigidBody = body.GetInstanceID();
    ReCreate(true);
}

void Joint2D::SetBreakForce(float force)
{
    m_BreakForce = std::isnan(force) ? std::numeric_limits<float>::infinity() : std::max(force, 0.0f);
    AddBreakLimitsUpdate();
}

void Joint2D::SetBreakTorque(float torque)
{
    m_BreakTorque = std::isnan(torque) ? std::numeric_limits<float>::infinity() : std::max(torque, 0.0f);
    AddBreakLimitsUpdate();
}

Vector2f Joint2D::GetReactionForce(float timeStep) const
{
    if (m_Joint == nullptr || timeStep < 0.0001f)
        return Vector2f(0.0f, 0.0f);
    const b2Vec2 force = m_Joint->GetReactionForce(1.0f / timeStep);
    return Vector2f(force.x, force.y);
}

float Joint2D::GetReactionTorque(float timeStep) const
{
    if (m_Joint == nullptr || timeStep < 0.0001f)
        return 0.0f;
    return m_Joint->GetReactionTorque(1.0f / timeStep);
}

bool Joint2D::BreaksUnder(float breakForce, float breakTorque, const Vector2f& force, float torque)
{
    const float infinity = std::numeric_limits<float>::infinity();
    if (breakForce != infinity && std::sqrt(force.x * force.x + force.y * force.y) > breakForce)
        return true;
    // The signed torque: a reaction against the limit's sense does not break the joint.
    return breakTorque != infinity && torque > breakTorque;
}

bool Joint2D::ExceedsBreakLimits(float timeStep) const
{
    return BreaksUnder(m_BreakForce, m_BreakTorque, GetReactionForce(timeStep), GetReactionTorque(timeStep));
}

Rigidbody2D* Joint2D::GetOwnRigidbody() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
        ? static_cast<Rigidbody2D*>(gameObject->QueryComponentImplementation(kClassIDRigidbody2D))
        : nullptr;
}

Rigidbody2D* Joint2D::GetConnectedRigidbody() const
{
    // Loaded data may name any object: only a rigid body is a connected body.
    Object* connected = Object::IDToPointer(m_ConnectedRigidBody.GetInstanceID());
    return connected != nullptr && connected->IsDerivedFrom(kClassIDRigidbody2D) ? static_cast<Rigidbody2D*>(connected)
                                                                                 : nullptr;
}

b2Body* Joint2D::FetchBodyA() const
{
    Rigidbody2D* rigidbody = GetOwnRigidbody();
    if (rigidbody == nullptr)
        return nullptr;
    if (rigidbody->GetBody() == nullptr)
        rigidbody->Create();
    return rigidbody->GetBody();
}

b2Body* Joint2D::FetchBodyB() const
{
    Rigidbody2D* rigidbody = GetConnectedRigidbody();
    if (rigidbody == nullptr)
        return GetPhysicsGroundBody2D();
    if (rigidbody->GetBody() == nullptr)
        rigidbody->Create();
    return rigidbody->GetBody();
}

bool Joint2D::CanCreate() const
{
    if (!IsActive())
        return false;
    const Rigidbody2D* connected = GetConnectedRigidbody();
    return connected == nullptr || connected->IsActive();
}

void Joint2D::FinalizeCreateJoint(b2JointDef& def)
{
    b2World* world = GetPhysicsWorld2D();
    if (!IsActive() || world == nullptr || world->IsLocked())
        return;
    b2Body* bodyA = FetchBodyA();
    b2Body* bodyB = FetchBodyB();
    // Without a rigid body of its own a joint has nothing to hold.
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    if (bodyA == bodyB)
    {
        const Velto::GameObject* gameObject = GetGameObjectPtr();
        WarnJoint2D(*this,
            Format("Cannot create 2D joint on '%s' as it connects to itself.\n",
                gameObject != nullptr ? gameObject->GetName() : ""));
        return;
    }
    def.bodyA = SwapBodies() ? bodyB : bodyA;
    def.bodyB = SwapBodies() ? bodyA : bodyB;
    def.collideConnected = m_EnableCollision;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Joint = world->CreateJoint(&def);
    WakeBody2D(bodyA);
    WakeBody2D(bodyB);
    AddBreakLimitsUpdate();
    m_CreatedDuringPlay = IsWorldPlaying();
}

void Joint2D::AddBreakLimitsUpdate()
{
    Physics2DManager* manager = GetPhysicsManager2D();
    if (manager == nullptr)
        return;
    if (m_BreakForce > FLT_MAX && m_BreakTorque > FLT_MAX)
        manager->RemoveJointBreakLimitUpdates(this);
    else
        manager->AddJointBreakLimitUpdates(this);
}

// ---- anchored ----

AnchoredJoint2D::AnchoredJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Joint2D(label, mode)
    , m_AutoConfigureConnectedAnchor(true)
    , m_Anchor(0.0f, 0.0f)
    , m_ConnectedAnchor(0.0f, 0.0f)
{
}

AnchoredJoint2D::~AnchoredJoint2D() = default;

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = true;
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsFinite2D(m_Anchor))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!IsFinite2D(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (m_Joint != nullptr)
        ReCreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        ReCreate(false);
}

void AnchoredJoint2D::SetAutoConfigureConnectedAnchor(bool automatic)
{
    m_AutoConfigureConnectedAnchor = automatic;
    if (m_Joint != nullptr)
        ReCreate(false);
}

void AnchoredJoint2D::ConfigureAnchors(b2Vec2& localA, b2Vec2& localB)
{
    const Vector2f ownScale = LossyScale2DOf(this);
    localA.Set(m_Anchor.x * ownScale.x, m_Anchor.y * ownScale.y);
    const Rigidbody2D* connected = GetConnectedRigidbody();
    const Vector2f connectedScale = LossyScale2DOf(connected);
    if (!m_AutoConfigureConnectedAnchor || m_CreatedDuringPlay)
    {
        localB.Set(m_ConnectedAnchor.x * connectedScale.x, m_ConnectedAnchor.y * connectedScale.y);
        return;
    }
    const b2Body* bodyA = FetchBodyA();
    const b2Vec2 world = bodyA != nullptr ? b2Mul(bodyA->GetTransform(), localA) : localA;
    const b2Body* bodyB = connected != nullptr ? FetchBodyB() : nullptr;
    if (bodyB == nullptr)
    {
        // The ground body's space is world space.
        m_ConnectedAnchor = Vector2f(world.x, world.y);
        localB = world;
        return;
    }
    localB = b2MulT(bodyB->GetTransform(), world);
    m_ConnectedAnchor = Vector2f(connectedScale.x != 0.0f ? localB.x / connectedScale.x : 0.0f,
        connectedScale.y != 0.0f ? localB.y / connectedScale.y : 0.0f);
}

float AnchoredJoint2D::ConfigureDistance(const b2Vec2& localA, const b2Vec2& localB) const
{
    const b2Body* bodyA = FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    const b2Vec2 worldA = bodyA != nullptr ? b2Mul(bodyA->GetTransform(), localA) : localA;
    const b2Vec2 worldB = bodyB != nullptr ? b2Mul(bodyB->GetTransform(), localB) : localB;
    return b2Distance(worldA, worldB);
}
