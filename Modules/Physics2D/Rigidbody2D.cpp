#include "Modules/Physics2D/Rigidbody2D.h"

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/RootMotionData.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include "box2d/b2_body.h"
#include "box2d/b2_fixture.h"
#include "box2d/b2_joint.h"
#include "box2d/b2_wheel_joint.h"
#include "box2d/b2_world.h"

#include <algorithm>
#include <cmath>

namespace
{
// The joint components whose library joints hold the body (the freeze joints carry no component).
void AttachedJoints2D(b2Body* body, std::vector<Joint2D*>& joints)
{
    joints.clear();
    for (b2JointEdge* edge = body != nullptr ? body->GetJointList() : nullptr; edge != nullptr; edge = edge->next)
        if (Joint2D* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            if (std::find(joints.begin(), joints.end(), joint) == joints.end())
                joints.push_back(joint);
}

const int kBodyPositionChanged = 1;
const int kBodyRotationChanged = 2;
const int kBodyScaleChanged = 8;
const int kBodyParentChanged = 0x20;
const int kAwakeModeFlag0x10 = 0x10;

void OnRigidbody2DTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->TransformChanged(data.GetData<int>());
}

void OnRigidbody2DLayerChanged(void* receiver, int, MessageData&)
{
    static_cast<Rigidbody2D*>(receiver)->LayerChanged();
}

void OnRigidbody2DRootMotion(void* receiver, int, MessageData& data)
{
    if (RootMotionData* motion = data.GetData<RootMotionData*>())
        static_cast<Rigidbody2D*>(receiver)->ApplyRootMotion(*motion);
}

float FixedDeltaTime2D()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

b2Vec2 ToB2(const Vector2f& v)
{
    return b2Vec2(v.x, v.y);
}

Vector2f FromB2(const b2Vec2& v)
{
    return Vector2f(v.x, v.y);
}

// A fixture's user data is its collider.
Collider2D* ColliderOfFixture2D(const b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}
} // namespace

IMPLEMENT_OBJECT_CLASS(Rigidbody2D)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

void RegisterClass_Rigidbody2D()
{
    Object::RegisterInitializeClassCallback(kClassIDRigidbody2D, &Rigidbody2D::RegisterClass,
        &Rigidbody2D::InitializeClass, nullptr, &Rigidbody2D::CleanupClass);
}

void Rigidbody2D::InitializeClass()
{
    RegisterMessageHandlers();
}

void Rigidbody2D::RegisterMessageHandlers()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDRigidbody2D, kTransformChanged, &OnRigidbody2DTransformChanged, MessageIdentifier::kIntParameter);
    Velto::GameObject::RegisterMessageHandler(kClassIDRigidbody2D, kLayerChanged, &OnRigidbody2DLayerChanged, 0);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDRigidbody2D, kAnimatorMoveBuiltin, &OnRigidbody2DRootMotion, MessageIdentifier::kRootMotionParameter);
}

Rigidbody2D::Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_UseAutoMass(false)
    , m_Mass(1.0f)
    , m_LinearDrag(0.0f)
    , m_AngularDrag(0.05f)
    , m_GravityScale(1.0f)
    , m_IsKinematic(false)
    , m_Interpolate(kInterpolateNone)
    , m_SleepingMode(kStartAwake)
    , m_CollisionDetection(0)
    , m_Constraints(0)
    , m_HasCenterOfMassOverride(false)
    , m_CenterOfMassOverride(0.0f, 0.0f)
    , m_HasInertiaOverride(false)
    , m_InertiaOverride(1.0f)
    , m_Body(nullptr)
    , m_FreezeJointX(nullptr)
    , m_FreezeJointY(nullptr)
    , m_DepthNode(this)
    , m_MovementState(this)
{
}

Rigidbody2D::~Rigidbody2D()
{
    m_DepthNode.RemoveFromList();
    m_MovementState.node.RemoveFromList();
}

void Rigidbody2D::Reset()
{
    Super::Reset();
    m_UseAutoMass = false;
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_IsKinematic = false;
    m_Interpolate = kInterpolateNone;
    m_SleepingMode = kStartAwake;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = Clamp2D(m_Mass, kMinMass, kMaxMass);
    m_LinearDrag = Clamp2D(m_LinearDrag, 0.0f, kMaxValue);
    m_AngularDrag = Clamp2D(m_AngularDrag, 0.0f, kMaxValue);
    m_GravityScale = Clamp2D(m_GravityScale, -kMaxValue, kMaxValue);
    if (m_Interpolate > kExtrapolate)
        m_Interpolate = kInterpolateNone;
    if (m_SleepingMode > kStartAsleep)
        m_SleepingMode = kStartAwake;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

void Rigidbody2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActive() && m_Body == nullptr)
        Create();
    if ((mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad)) == 0 && m_Body != nullptr)
    {
        if (m_UseAutoMass)
            ResetMassData();
        else
            SetMass(m_Mass);
        SetDrag(m_LinearDrag);
        SetAngularDrag(m_AngularDrag);
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        SetInterpolation(m_Interpolate);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetSleepMode(m_SleepingMode);
    }
    if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
    {
        InformCollidersOfNewBody();
        RecalculateContacts();
    }
    else if (mode == kDefaultAwakeFromLoad || (mode & kAwakeModeFlag0x10) != 0)
        RecalculateContacts();
}

void Rigidbody2D::Create()
{
    b2World* world = GetPhysicsWorld2D();
    if (m_Body != nullptr || world == nullptr || world->IsLocked())
        return;
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.allowSleep = m_SleepingMode != kNeverSleep;
    def.awake = m_SleepingMode != kStartAsleep;
    def.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    def.bullet = m_CollisionDetection == 1;
    def.enabled = true;
    def.gravityScale = m_GravityScale;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    Velto::Transform* transform = Transform2DOf(*this);
    if (IsActive() && transform != nullptr)
    {
        const Vector3f position = transform->GetPosition();
        const Quaternionf rotation = transform->GetRotation();
        // A pose that is not finite would be refused by the library; the body starts at the origin.
        if (std::isfinite(position.x) && std::isfinite(position.y))
            def.position.Set(position.x, position.y);
        const float angle = ZAngleFromRot(rotation);
        def.angle = std::isfinite(angle) ? angle : 0.0f;
        m_MovementState.lastWritten.position = position;
        m_MovementState.lastWritten.rotation = rotation;
    }
    m_Body = world->CreateBody(&def);
    ResetMassData();
    SetInterpolation(m_Interpolate);
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->AddRigidbodyUpdates(this);
}

void Rigidbody2D::InformCollidersOfNewBody()
{
    Velto::Transform* transform = Transform2DOf(*this);
    if (transform == nullptr)
        return;
    std::vector<Velto::Transform*> pending(1, transform);
    while (!pending.empty())
    {
        Velto::Transform* current = pending.back();
        pending.pop_back();
        Velto::GameObject* gameObject = current->GetGameObjectPtr();
        for (int index = 0; gameObject != nullptr && index < gameObject->GetComponentCount(); ++index)
        {
            Velto::Component* component = gameObject->GetComponentPtrAtIndex(index);
            if (component != nullptr && component->IsDerivedFrom(kClassIDCollider2D)
                && static_cast<Collider2D*>(component)->GetEnabled())
                static_cast<Collider2D*>(component)->RecreateCollider(false, nullptr);
        }
        for (int child = 0; child < current->GetChildrenCount(); ++child)
            pending.push_back(&current->GetChild(child));
    }
}

int Rigidbody2D::GetAttachedColliders(std::vector<Collider2D*>& colliders) const
{
    if (m_Body == nullptr)
        return 0;
    const size_t start = colliders.size();
    for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        if (Collider2D* collider = ColliderOfFixture2D(fixture))
            colliders.push_back(collider);
    std::sort(colliders.begin() + start, colliders.end());
    colliders.erase(std::unique(colliders.begin() + start, colliders.end()), colliders.end());
    return static_cast<int>(colliders.size() - start);
}

void Rigidbody2D::Deactivate(Velto::DeactivateOperation operation)
{
    if (m_Body != nullptr && m_Body->GetFixtureList() != nullptr)
    {
        std::vector<Collider2D*> colliders;
        GetAttachedColliders(colliders);
        // Removed while its object stays active: the colliders move to the next rigid body up the
        // hierarchy or to the ground body.
        const bool removedFromActiveObject = operation == Velto::kWillDestroySingleComponentDeactivate && IsActive();
        for (Collider2D* collider : colliders)
        {
            if (removedFromActiveObject)
                collider->RecreateCollider(false, this);
            else
                collider->Cleanup(false);
        }
    }
    Cleanup();
    Super::Deactivate(operation);
}

void Rigidbody2D::Cleanup()
{
    if (m_Body == nullptr)
        return;
    if (m_Body->GetFixtureList() != nullptr)
    {
        std::vector<Collider2D*> colliders;
        GetAttachedColliders(colliders);
        for (Collider2D* collider : colliders)
            collider->Cleanup(false);
    }
    Physics2DManager* manager = GetPhysicsManager2D();
    if (manager != nullptr)
        manager->DestroyRigidbodyCollisions(this);
    UpdateConstraints(true);
    // The library would destroy the joints with the body behind their components' backs.
    std::vector<Joint2D*> joints;
    AttachedJoints2D(m_Body, joints);
    for (Joint2D* joint : joints)
        joint->Cleanup(false);
    if (b2World* world = GetPhysicsWorld2D())
        world->DestroyBody(m_Body);
    m_Body = nullptr;
    if (manager != nullptr)
        manager->RemoveRigidbodyUpdates(this);
    else
    {
        m_DepthNode.RemoveFromList();
        m_MovementState.node.RemoveFromList();
    }
}

void Rigidbody2D::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

Rigidbody2D* Rigidbody2D::FindRigidbody(const Velto::GameObject* gameObject, const Rigidbody2D* exclude)
{
    for (Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
         transform != nullptr; transform = transform->GetParent())
    {
        Velto::GameObject* current = transform->GetGameObjectPtr();
        Rigidbody2D* rigidbody = current != nullptr
            ? static_cast<Rigidbody2D*>(current->QueryComponentImplementation(kClassIDRigidbody2D))
            : nullptr;
        if (rigidbody != nullptr && rigidbody != exclude && rigidbody->IsActive())
            return rigidbody;
    }
    return nullptr;
}

// ---- mass ----

void Rigidbody2D::ResetMassData()
{
    if (m_Body != nullptr)
        m_Body->ResetMassData();
}

void Rigidbody2D::SetUseAutoMass(bool useAutoMass)
{
    m_UseAutoMass = useAutoMass;
    ResetMassData();
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_UseAutoMass)
    {
        DebugStringToFile("Mass cannot be set on the rigid-body when it is using auto-mass.", 0, __FILE__, __LINE__,
            kLogModeWarning, GetInstanceID());
        return;
    }
    m_Mass = Clamp2D(mass, kMinMass, kMaxMass);
    ResetMassData();
}

float Rigidbody2D::GetInertia() const
{
    if (m_Body == nullptr)
        return 0.0f;
    return m_HasInertiaOverride ? m_InertiaOverride : m_Body->GetInertia();
}

void Rigidbody2D::SetInertia(float inertia)
{
    if (m_Body == nullptr)
        return;
    m_InertiaOverride = Clamp2D(inertia, kMinMass, kMaxMass);
    m_HasInertiaOverride = true;
    ResetMassData();
}

Vector2f Rigidbody2D::GetCenterOfMass() const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLocalCenter()) : Vector2f(0.0f, 0.0f);
}

void Rigidbody2D::SetCenterOfMass(const Vector2f& center)
{
    if (m_Body == nullptr || !IsFinite2D(center))
        return;
    m_CenterOfMassOverride = center;
    m_HasCenterOfMassOverride = true;
    ResetMassData();
}

Vector2f Rigidbody2D::GetWorldCenterOfMass() const
{
    return m_Body != nullptr ? FromB2(m_Body->GetWorldCenter()) : Vector2f(0.0f, 0.0f);
}

// ---- body settings ----

void Rigidbody2D::SetDrag(float drag)
{
    m_LinearDrag = Clamp2D(drag, 0.0f, kMaxValue);
    if (m_Body != nullptr && !m_MovementState.linearMovePending)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = Clamp2D(drag, 0.0f, kMaxValue);
    if (m_Body != nullptr && !m_MovementState.angularMovePending)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = Clamp2D(scale, -kMaxValue, kMaxValue);
    if (m_Body == nullptr || std::fabs(m_Body->GetGravityScale() - m_GravityScale) <= 0.000001f)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    const bool changed = kinematic != m_IsKinematic;
    m_IsKinematic = kinematic;
    if (m_Body == nullptr || (!changed && (m_Body->GetType() == b2_kinematicBody) == kinematic))
        return;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->RecreateCollider(true, nullptr);
    m_Body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    if (!kinematic)
        return;
    if (m_MovementState.linearMovePending)
        m_MovementState.savedLinearVelocity = Vector2f(0.0f, 0.0f);
    else
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (m_MovementState.angularMovePending)
        m_MovementState.savedAngularVelocity = 0.0f;
    else
        m_Body->SetAngularVelocity(0.0f);
}

void Rigidbody2D::SetInterpolation(int mode)
{
    m_Interpolate = static_cast<uint8_t>(mode >= kInterpolateNone && mode <= kExtrapolate ? mode : kInterpolateNone);
    ResetInterpolationState(true);
}

void Rigidbody2D::SetSleepMode(int mode)
{
    m_SleepingMode = static_cast<uint8_t>(mode >= kNeverSleep && mode <= kStartAsleep ? mode : kStartAwake);
    if (m_Body == nullptr)
        return;
    if (m_SleepingMode == kNeverSleep)
    {
        m_Body->SetSleepingAllowed(false);
        m_Body->SetAwake(true);
    }
    else
        m_Body->SetSleepingAllowed(true);
}

void Rigidbody2D::SetCollisionDetectionMode(int mode)
{
    m_CollisionDetection = static_cast<uint8_t>(mode == 1 ? 1 : 0);
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
}

void Rigidbody2D::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    m_Constraints = constraints;
    if (m_Body != nullptr)
        UpdateConstraints(false);
}

void Rigidbody2D::SetFreezeRotation(bool freeze)
{
    SetConstraints(freeze ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation));
}

bool Rigidbody2D::GetSimulated() const
{
    return m_Body != nullptr && m_Body->IsEnabled();
}

void Rigidbody2D::SetSimulated(bool simulated)
{
    if (m_Body != nullptr && (GetPhysicsWorld2D() == nullptr || !GetPhysicsWorld2D()->IsLocked()))
        m_Body->SetEnabled(simulated);
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

void Rigidbody2D::SetSleeping(bool sleeping)
{
    if (m_Body != nullptr)
        m_Body->SetAwake(!sleeping);
}

void Rigidbody2D::LayerChanged()
{
    if (m_Body != nullptr)
        m_Body->SetAwake(true);
}

// ---- pose and velocity ----

void Rigidbody2D::MoveBody(const Vector2f& position, float radians)
{
    m_Body->SetTransform(ToB2(position), radians);
}

Vector2f Rigidbody2D::GetPosition() const
{
    if (m_Body != nullptr)
        return FromB2(m_Body->GetPosition());
    Velto::Transform* transform = Transform2DOf(*this);
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    return Vector2f(position.x, position.y);
}

void Rigidbody2D::SetPosition(const Vector2f& position)
{
    if (m_Body == nullptr)
        return;
    const Vector2f clamped(Clamp2D(position.x, -kMaxValue, kMaxValue), Clamp2D(position.y, -kMaxValue, kMaxValue));
    MoveBody(clamped, m_Body->GetAngle());
    m_Body->SetAwake(true);
    ResetLinearMoveState();
    ResetInterpolationState(false);
}

float Rigidbody2D::GetRotation() const
{
    if (m_Body != nullptr)
        return m_Body->GetAngle() * kRadiansToDegrees2D;
    Velto::Transform* transform = Transform2DOf(*this);
    return transform != nullptr ? ZAngleFromRot(transform->GetRotation()) * kRadiansToDegrees2D : 0.0f;
}

void Rigidbody2D::SetRotation(float degrees)
{
    if (m_Body == nullptr)
        return;
    MoveBody(FromB2(m_Body->GetPosition()), Clamp2D(degrees, -kMaxValue, kMaxValue) * kDegreesToRadians2D);
    m_Body->SetAwake(true);
    ResetAngularMoveState();
    ResetInterpolationState(false);
}

void Rigidbody2D::MovePosition(const Vector2f& position)
{
    SetLinearMoveState(position);
}

void Rigidbody2D::MoveRotation(float degrees)
{
    SetAngularMoveState(degrees * kDegreesToRadians2D);
}

void Rigidbody2D::ApplyRootMotion(RootMotionData& motion)
{
    if (m_Body == nullptr || motion.didApply)
        return;
    const float targetRadians = ZAngleFromRot(motion.targetRotation);
    if (m_Body->GetType() == b2_kinematicBody)
    {
        const b2Vec2 position = m_Body->GetPosition();
        MoveBody(Vector2f(position.x + motion.deltaPosition.x, position.y + motion.deltaPosition.y), targetRadians);
    }
    else
    {
        // In the body's own frame the animation decides the sideways motion, and the vertical motion
        // blends with the body's own by the gravity weight; the share of gravity the animation takes
        // over is cancelled.
        Velto::Transform* transform = Transform2DOf(*this);
        const Quaternionf rotation
            = transform != nullptr ? transform->GetRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        const Quaternionf inverse = Conjugate(rotation);
        const Vector2f velocity = GetVelocity();
        const Vector3f localVelocity = RotateVectorByQuat(inverse, Vector3f(velocity.x, velocity.y, 0.0f));
        const TimeManager* time = GetTimeManagerPtr();
        const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
        // Without elapsed time the movement has no speed; the body keeps its own velocity.
        if (deltaTime > 0.0f)
        {
            Vector3f localDelta = RotateVectorByQuat(inverse, motion.deltaPosition * (1.0f / deltaTime));
            const float weight = motion.gravityWeight;
            localDelta.y = (1.0f - weight) * localDelta.y + weight * localVelocity.y;
            const Vector3f worldDelta = RotateVectorByQuat(rotation, localDelta);
            SetVelocity(Vector2f(worldDelta.x, worldDelta.y));
        }
        if (m_GravityScale > 0.0f)
        {
            const b2Vec2 gravity = m_Body->GetWorld()->GetGravity();
            const float share = -(1.0f - motion.gravityWeight) * m_GravityScale * m_Body->GetMass();
            AddForce(Vector2f(gravity.x * share, gravity.y * share), kForce);
        }
        MoveRotation(targetRadians * kRadiansToDegrees2D);
    }
    m_Body->SetAwake(true);
    motion.didApply = true;
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_MovementState.linearMovePending)
        return m_MovementState.savedLinearVelocity;
    return m_Body != nullptr ? FromB2(m_Body->GetLinearVelocity()) : Vector2f(0.0f, 0.0f);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (!IsFinite2D(velocity))
        return;
    if (m_MovementState.linearMovePending)
        m_MovementState.savedLinearVelocity = velocity;
    else if (m_Body != nullptr)
        m_Body->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_MovementState.angularMovePending)
        return m_MovementState.savedAngularVelocity * kRadiansToDegrees2D;
    return m_Body != nullptr ? m_Body->GetAngularVelocity() * kRadiansToDegrees2D : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (!std::isfinite(degreesPerSecond))
        return;
    const float radians = degreesPerSecond * kDegreesToRadians2D;
    if (m_MovementState.angularMovePending)
        m_MovementState.savedAngularVelocity = radians;
    else if (m_Body != nullptr)
        m_Body->SetAngularVelocity(radians);
}

void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr || !IsFinite2D(force))
        return;
    if (mode == kImpulse)
        m_Body->ApplyLinearImpulse(ToB2(force), m_Body->GetWorldCenter(), true);
    else if (m_Body->GetType() == b2_dynamicBody)
        m_Body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddRelativeForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr)
        return;
    AddForce(FromB2(m_Body->GetWorldVector(ToB2(force))), mode);
}

void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& position, int mode)
{
    if (m_Body == nullptr || !IsFinite2D(force) || !IsFinite2D(position))
        return;
    if (mode == kImpulse)
        m_Body->ApplyLinearImpulse(ToB2(force), ToB2(position), true);
    else if (m_Body->GetType() == b2_dynamicBody)
        m_Body->ApplyForce(ToB2(force), ToB2(position), true);
}

void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (m_Body == nullptr || !std::isfinite(torque) || m_Body->GetType() != b2_dynamicBody)
        return;
    if (mode == kImpulse)
        m_Body->ApplyAngularImpulse(torque, true);
    else
        m_Body->ApplyTorque(torque, true);
}

Vector2f Rigidbody2D::GetPoint(const Vector2f& worldPoint) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLocalPoint(ToB2(worldPoint))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetRelativePoint(const Vector2f& localPoint) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetWorldPoint(ToB2(localPoint))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetVector(const Vector2f& worldVector) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLocalVector(ToB2(worldVector))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetRelativeVector(const Vector2f& localVector) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetWorldVector(ToB2(localVector))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetPointVelocity(const Vector2f& worldPoint) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetRelativePointVelocity(const Vector2f& localPoint) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLinearVelocityFromLocalPoint(ToB2(localPoint))) : Vector2f(0.0f, 0.0f);
}

bool Rigidbody2D::IsTouching(Collider2D* collider) const
{
    if (collider == nullptr)
        return false;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* attached : colliders)
        if (attached->IsTouching(collider))
            return true;
    return false;
}

bool Rigidbody2D::IsTouchingLayers(int layerMask) const
{
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* attached : colliders)
        if (attached->IsTouchingLayers(layerMask))
            return true;
    return false;
}

void Rigidbody2D::RecalculateContacts()
{
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled() && !collider->GetUsedByEffector() && !collider->GetFixtures().empty())
            collider->RecalculateContacts();
    if (!colliders.empty() && m_Body != nullptr)
        m_Body->SetAwake(true);
}

// ---- movement state ----

void Rigidbody2D::SetInterpolationState()
{
    m_MovementState.previous = m_MovementState.current;
    m_MovementState.valid = true;
}

void Rigidbody2D::ResetInterpolationState(bool copy)
{
    m_MovementState.valid = false;
    if (copy)
    {
        m_MovementState.previous = m_MovementState.lastWritten;
        m_MovementState.current = m_MovementState.lastWritten;
    }
}

void Rigidbody2D::SetLinearMoveState(const Vector2f& target)
{
    if (m_Body == nullptr || !IsFinite2D(target))
        return;
    const Vector2f velocity = (target - FromB2(m_Body->GetPosition())) / FixedDeltaTime2D();
    if (!m_MovementState.linearMovePending)
        m_MovementState.savedLinearVelocity = FromB2(m_Body->GetLinearVelocity());
    m_Body->SetLinearVelocity(ToB2(velocity));
    m_Body->SetLinearDamping(0.0f);
    m_MovementState.linearMovePending = true;
}

void Rigidbody2D::ResetLinearMoveState()
{
    if (!m_MovementState.linearMovePending)
        return;
    m_MovementState.linearMovePending = false;
    if (m_Body == nullptr)
        return;
    m_Body->SetLinearVelocity(ToB2(m_MovementState.savedLinearVelocity));
    m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularMoveState(float targetRadians)
{
    if (m_Body == nullptr || !std::isfinite(targetRadians))
        return;
    const float difference = targetRadians - m_Body->GetAngle();
    const float shortest = std::atan2(std::sin(difference), std::cos(difference));
    if (!m_MovementState.angularMovePending)
        m_MovementState.savedAngularVelocity = m_Body->GetAngularVelocity();
    m_Body->SetAngularVelocity(shortest / FixedDeltaTime2D());
    m_Body->SetAngularDamping(0.0f);
    m_MovementState.angularMovePending = true;
}

void Rigidbody2D::ResetAngularMoveState()
{
    if (!m_MovementState.angularMovePending)
        return;
    m_MovementState.angularMovePending = false;
    if (m_Body == nullptr)
        return;
    m_Body->SetAngularVelocity(m_MovementState.savedAngularVelocity);
    m_Body->SetAngularDamping(m_AngularDrag);
}

// ---- transform and constraints ----

void Rigidbody2D::TransformChanged(int flags)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysicsManager2D();
    const bool messagesOn = manager == nullptr || manager->GetTransformMessageEnabled();
    if (!messagesOn && (m_MovementState.writing || (m_Body->GetType() == b2_dynamicBody && m_Body->IsAwake())))
        return;
    if ((flags & kBodyParentChanged) != 0 && manager != nullptr)
        manager->AddRigidbodyUpdates(this);
    Velto::Transform* transform = Transform2DOf(*this);
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const Quaternionf rotation = transform->GetRotation();
    bool moved = (flags & kBodyPositionChanged) != 0;
    if (moved && m_MovementState.valid && m_Interpolate == kInterpolate
        && std::fabs(position.x - m_MovementState.lastWritten.position.x) <= 0.0001f
        && std::fabs(position.y - m_MovementState.lastWritten.position.y) <= 0.0001f)
        moved = false;
    const bool rotated = (flags & kBodyRotationChanged) != 0;
    if ((flags & (kBodyPositionChanged | kBodyRotationChanged)) == 0)
    {
        if ((flags & kBodyScaleChanged) != 0)
            RecreateJoints();
        return;
    }
    m_MovementState.lastWritten.position = position;
    m_MovementState.lastWritten.rotation = rotation;
    const Vector2f target
        = (flags & kBodyPositionChanged) != 0 ? Vector2f(position.x, position.y) : FromB2(m_Body->GetPosition());
    const float angle = rotated ? ZAngleFromRot(rotation) : m_Body->GetAngle();
    if ((moved || rotated) && IsFinite2D(target) && std::isfinite(angle))
    {
        MoveBody(target, angle);
        RecalculateContacts();
        UpdateConstraints(false);
    }
    if (!messagesOn)
        return;
    if (moved)
        ResetInterpolationState(true);
    if ((flags & kBodyPositionChanged) != 0)
        ResetLinearMoveState();
    if (rotated)
        ResetAngularMoveState();
}

void Rigidbody2D::UpdateConstraints(bool removeOnly)
{
    b2World* world = GetPhysicsWorld2D();
    if (m_Body == nullptr || world == nullptr || world->IsLocked())
        return;
    // Changing fixed rotation resets the mass, which comes back here; the joints are then made there.
    const bool fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    if (m_Body->IsFixedRotation() != fixedRotation)
    {
        m_Body->SetFixedRotation(fixedRotation);
        if (!removeOnly)
            return;
    }
    if (m_FreezeJointX != nullptr)
        world->DestroyJoint(m_FreezeJointX);
    if (m_FreezeJointY != nullptr)
        world->DestroyJoint(m_FreezeJointY);
    m_FreezeJointX = nullptr;
    m_FreezeJointY = nullptr;
    b2Body* ground = GetPhysicsGroundBody2D();
    if (removeOnly || ground == nullptr)
        return;
    const auto makeFreezeJoint = [&](const b2Vec2& axis)
    {
        b2WheelJointDef def;
        def.Initialize(ground, m_Body, m_Body->GetWorldCenter(), axis);
        def.collideConnected = true;
        def.enableMotor = false;
        def.frequencyHz = 0.0f;
        def.dampingRatio = 0.7f;
        return world->CreateJoint(&def);
    };
    // Freezing x leaves motion along y, and freezing y motion along x.
    if ((m_Constraints & kFreezePositionX) != 0)
        m_FreezeJointX = makeFreezeJoint(b2Vec2(0.0f, 1.0f));
    if ((m_Constraints & kFreezePositionY) != 0)
        m_FreezeJointY = makeFreezeJoint(b2Vec2(1.0f, 0.0f));
}

void Rigidbody2D::CorrectBodyState()
{
    if (m_Body == nullptr)
        return;
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    m_Body->SetAngularVelocity(0.0f);
    RecreateJoints();
}

void Rigidbody2D::RecreateJoints()
{
    // The freeze joints follow the body through UpdateConstraints; the components rebuild theirs.
    std::vector<Joint2D*> joints;
    AttachedJoints2D(m_Body, joints);
    for (Joint2D* joint : joints)
        joint->ReCreate(false);
}
