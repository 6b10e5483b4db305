// The friction, fixed, relative and target joints.
#include "Modules/Physics2D/FixedJoint2D.h"
#include "Modules/Physics2D/FrictionJoint2D.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Modules/Physics2D/RelativeJoint2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/TargetJoint2D.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include "box2d/b2_body.h"
#include "box2d/b2_friction_joint.h"
#include "box2d/b2_motor_joint.h"
#include "box2d/b2_mouse_joint.h"
#include "box2d/b2_weld_joint.h"

#include <cmath>

namespace
{
const int kRigidJointReapply = 0x10;
const float kRigidJointDegreesToRadians = 0.017453292f;
const float kRigidJointRadiansToDegrees = 57.29578f;

float ClampJointLimit2D(float value)
{
    return Clamp2D(std::isnan(value) ? 0.0f : value, 0.0f, 1000000.0f);
}

float ClampJointRatio2D(float value)
{
    return Clamp2D(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
}

Vector3f JointWorldPosition2D(const Velto::Component& component)
{
    const Velto::Transform* transform = Transform2DOf(component);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

// ---- friction ----

IMPLEMENT_OBJECT_CLASS(FrictionJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(FrictionJoint2D)

void RegisterClass_FrictionJoint2D()
{
    Object::RegisterInitializeClassCallback(kClassIDFrictionJoint2D, &FrictionJoint2D::RegisterClass,
        &FrictionJoint2D::InitializeClass, nullptr, &FrictionJoint2D::CleanupClass);
}

FrictionJoint2D::FrictionJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_MaxForce(1.0f)
    , m_MaxTorque(1.0f)
{
}

FrictionJoint2D::~FrictionJoint2D() = default;

void FrictionJoint2D::Reset()
{
    Super::Reset();
    m_MaxForce = 1.0f;
    m_MaxTorque = 1.0f;
}

void FrictionJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxForce = ClampJointLimit2D(m_MaxForce);
    m_MaxTorque = ClampJointLimit2D(m_MaxTorque);
}

void FrictionJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kRigidJointReapply) == 0)
        return;
    SetMaxForce(m_MaxForce);
    SetMaxTorque(m_MaxTorque);
}

void FrictionJoint2D::Create()
{
    if (!CanCreate())
        return;
    b2FrictionJointDef def;
    ConfigureAnchors(def.localAnchorA, def.localAnchorB);
    def.maxForce = m_MaxForce;
    def.maxTorque = m_MaxTorque;
    FinalizeCreateJoint(def);
}

void FrictionJoint2D::SetMaxForce(float force)
{
    m_MaxForce = ClampJointLimit2D(force);
    if (m_Joint != nullptr)
        static_cast<b2FrictionJoint*>(m_Joint)->SetMaxForce(m_MaxForce);
}

void FrictionJoint2D::SetMaxTorque(float torque)
{
    m_MaxTorque = ClampJointLimit2D(torque);
    if (m_Joint != nullptr)
        static_cast<b2FrictionJoint*>(m_Joint)->SetMaxTorque(m_MaxTorque);
}

// ---- fixed ----

IMPLEMENT_OBJECT_CLASS(FixedJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(FixedJoint2D)

void RegisterClass_FixedJoint2D()
{
    Object::RegisterInitializeClassCallback(kClassIDFixedJoint2D, &FixedJoint2D::RegisterClass,
        &FixedJoint2D::InitializeClass, nullptr, &FixedJoint2D::CleanupClass);
}

FixedJoint2D::FixedJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_DampingRatio(0.0f)
    , m_Frequency(0.0f)
    , m_HasSavedReferenceAngle(false)
    , m_SavedReferenceAngle(0.0f)
{
}

FixedJoint2D::~FixedJoint2D() = default;

void FixedJoint2D::Reset()
{
    Super::Reset();
    m_DampingRatio = 0.0f;
    m_Frequency = 0.0f;
}

void FixedJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_DampingRatio = ClampJointRatio2D(m_DampingRatio);
    m_Frequency = ClampJointLimit2D(m_Frequency);
}

void FixedJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kRigidJointReapply) == 0)
        return;
    SetDampingRatio(m_DampingRatio);
    SetFrequency(m_Frequency);
}

void FixedJoint2D::Create()
{
    if (!CanCreate())
        return;
    b2WeldJointDef def;
    const b2Body* bodyA = FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    def.referenceAngle = m_HasSavedReferenceAngle ? m_SavedReferenceAngle
        : bodyA != nullptr && bodyB != nullptr    ? bodyB->GetAngle() - bodyA->GetAngle()
                                                  : 0.0f;
    ConfigureAnchors(def.localAnchorA, def.localAnchorB);
    def.frequencyHz = m_Frequency;
    def.dampingRatio = m_DampingRatio;
    FinalizeCreateJoint(def);
}

void FixedJoint2D::Cleanup(bool resetReference)
{
    if (resetReference)
        m_HasSavedReferenceAngle = false;
    else if (m_Joint != nullptr)
    {
        m_SavedReferenceAngle = static_cast<b2WeldJoint*>(m_Joint)->GetReferenceAngle();
        m_HasSavedReferenceAngle = true;
    }
    Super::Cleanup(resetReference);
}

void FixedJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampJointRatio2D(ratio);
    if (m_Joint != nullptr)
        static_cast<b2WeldJoint*>(m_Joint)->SetDampingRatio(m_DampingRatio);
}

void FixedJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampJointLimit2D(frequency);
    if (m_Joint != nullptr)
        static_cast<b2WeldJoint*>(m_Joint)->SetFrequency(m_Frequency);
}

float FixedJoint2D::GetReferenceAngle() const
{
    return m_Joint != nullptr ? static_cast<b2WeldJoint*>(m_Joint)->GetReferenceAngle() * kRigidJointRadiansToDegrees
                              : 0.0f;
}

// ---- relative ----

IMPLEMENT_OBJECT_CLASS(RelativeJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(RelativeJoint2D)

void RegisterClass_RelativeJoint2D()
{
    Object::RegisterInitializeClassCallback(kClassIDRelativeJoint2D, &RelativeJoint2D::RegisterClass,
        &RelativeJoint2D::InitializeClass, nullptr, &RelativeJoint2D::CleanupClass);
}

RelativeJoint2D::RelativeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Joint2D(label, mode)
    , m_MaxForce(10000.0f)
    , m_MaxTorque(10000.0f)
    , m_CorrectionScale(0.3f)
    , m_AutoConfigureOffset(true)
    , m_LinearOffset(0.0f, 0.0f)
    , m_AngularOffset(0.0f)
{
}

RelativeJoint2D::~RelativeJoint2D() = default;

void RelativeJoint2D::Reset()
{
    Super::Reset();
    m_MaxForce = 10000.0f;
    m_MaxTorque = 10000.0f;
    m_CorrectionScale = 0.3f;
    m_AutoConfigureOffset = true;
    m_LinearOffset = Vector2f(0.0f, 0.0f);
    m_AngularOffset = 0.0f;
}

void RelativeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxForce = ClampJointLimit2D(m_MaxForce);
    m_MaxTorque = ClampJointLimit2D(m_MaxTorque);
    m_CorrectionScale = ClampJointRatio2D(m_CorrectionScale);
    if (!IsFinite2D(m_LinearOffset))
        m_LinearOffset = Vector2f(0.0f, 0.0f);
    if (!std::isfinite(m_AngularOffset))
        m_AngularOffset = 0.0f;
}

void RelativeJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kRigidJointReapply) == 0)
        return;
    SetMaxForce(m_MaxForce);
    SetMaxTorque(m_MaxTorque);
    SetCorrectionScale(m_CorrectionScale);
    SetLinearOffset(m_LinearOffset);
    SetAngularOffset(m_AngularOffset);
}

void RelativeJoint2D::Create()
{
    if (!CanCreate())
        return;
    b2MotorJointDef def;
    def.maxForce = m_MaxForce;
    def.maxTorque = m_MaxTorque;
    def.correctionFactor = m_CorrectionScale;
    const b2Body* bodyA = FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    if (m_AutoConfigureOffset && !m_CreatedDuringPlay && bodyA != nullptr && bodyB != nullptr)
    {
        const b2Vec2 local = b2MulT(bodyA->GetTransform(), bodyB->GetPosition());
        m_LinearOffset = Vector2f(local.x, local.y);
        m_AngularOffset = bodyB->GetAngle() - bodyA->GetAngle();
    }
    def.linearOffset.Set(m_LinearOffset.x, m_LinearOffset.y);
    // Made from the stored value as it is, unlike the setter, which takes degrees.
    def.angularOffset = m_AngularOffset;
    FinalizeCreateJoint(def);
}

void RelativeJoint2D::SetMaxForce(float force)
{
    m_MaxForce = ClampJointLimit2D(force);
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetMaxForce(m_MaxForce);
}

void RelativeJoint2D::SetMaxTorque(float torque)
{
    m_MaxTorque = ClampJointLimit2D(torque);
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetMaxTorque(m_MaxTorque);
}

void RelativeJoint2D::SetCorrectionScale(float scale)
{
    m_CorrectionScale = ClampJointRatio2D(scale);
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetCorrectionFactor(m_CorrectionScale);
}

Vector2f RelativeJoint2D::GetLinearOffset() const
{
    if (m_Joint == nullptr)
        return m_LinearOffset;
    const b2Vec2& offset = static_cast<b2MotorJoint*>(m_Joint)->GetLinearOffset();
    return Vector2f(offset.x, offset.y);
}

void RelativeJoint2D::SetLinearOffset(const Vector2f& offset)
{
    m_LinearOffset = offset;
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetLinearOffset(b2Vec2(offset.x, offset.y));
}

float RelativeJoint2D::GetAngularOffset() const
{
    return m_Joint != nullptr ? static_cast<b2MotorJoint*>(m_Joint)->GetAngularOffset() * kRigidJointRadiansToDegrees
                              : m_AngularOffset;
}

void RelativeJoint2D::SetAngularOffset(float degrees)
{
    m_AngularOffset = degrees;
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetAngularOffset(degrees * kRigidJointDegreesToRadians);
}

Vector2f RelativeJoint2D::GetTarget() const
{
    if (m_Joint == nullptr)
        return Vector2f(0.0f, 0.0f);
    b2MotorJoint* joint = static_cast<b2MotorJoint*>(m_Joint);
    const b2Body* bodyB = joint->GetBodyB();
    const b2Rot rotation(bodyB->GetAngle() - joint->GetAngularOffset());
    const b2Vec2 target = bodyB->GetPosition() + b2Mul(rotation, -joint->GetLinearOffset());
    return Vector2f(target.x, target.y);
}

// ---- target ----

IMPLEMENT_OBJECT_CLASS(TargetJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(TargetJoint2D)

void RegisterClass_TargetJoint2D()
{
    Object::RegisterInitializeClassCallback(kClassIDTargetJoint2D, &TargetJoint2D::RegisterClass,
        &TargetJoint2D::InitializeClass, nullptr, &TargetJoint2D::CleanupClass);
}

TargetJoint2D::TargetJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Joint2D(label, mode)
    , m_Anchor(0.0f, 0.0f)
    , m_Target(0.0f, 0.0f)
    , m_AutoConfigureTarget(true)
    , m_MaxForce(10000.0f)
    , m_DampingRatio(1.0f)
    , m_Frequency(5.0f)
{
}

TargetJoint2D::~TargetJoint2D() = default;

void TargetJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_Target = Vector2f(0.0f, 0.0f);
    m_AutoConfigureTarget = true;
    m_MaxForce = 10000.0f;
    m_DampingRatio = 1.0f;
    m_Frequency = 5.0f;
}

void TargetJoint2D::SmartReset()
{
    Super::SmartReset();
    const Vector3f position = JointWorldPosition2D(*this);
    m_Target = Vector2f(position.x, position.y);
}

void TargetJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = true;
    if (!IsFinite2D(m_Anchor))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!IsFinite2D(m_Target))
        m_Target = Vector2f(0.0f, 0.0f);
    m_MaxForce = ClampJointLimit2D(m_MaxForce);
    m_DampingRatio = ClampJointRatio2D(m_DampingRatio);
    m_Frequency = ClampJointLimit2D(m_Frequency);
}

void TargetJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kRigidJointReapply) == 0)
        return;
    SetTarget(m_Target);
    SetMaxForce(m_MaxForce);
    SetDampingRatio(m_DampingRatio);
    SetFrequency(m_Frequency);
}

void TargetJoint2D::Create()
{
    const Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (m_AutoConfigureTarget && !m_CreatedDuringPlay)
    {
        const Vector3f position = JointWorldPosition2D(*this);
        m_Target = Vector2f(position.x, position.y);
    }
    const Vector2f scale = LossyScale2DOf(this);
    b2MouseJointDef def;
    def.target.Set(m_Target.x, m_Target.y);
    def.localAnchorB.Set(m_Anchor.x * scale.x, m_Anchor.y * scale.y);
    def.maxForce = m_MaxForce;
    def.frequencyHz = m_Frequency;
    def.dampingRatio = m_DampingRatio;
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = true;
    FinalizeCreateJoint(def);
}

void TargetJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (m_Joint != nullptr)
        ReCreate(false);
}

void TargetJoint2D::SetTarget(const Vector2f& target)
{
    m_Target = target;
    if (m_Joint != nullptr)
        static_cast<b2MouseJoint*>(m_Joint)->SetTarget(b2Vec2(target.x, target.y));
}

void TargetJoint2D::SetMaxForce(float force)
{
    m_MaxForce = ClampJointLimit2D(force);
    if (m_Joint != nullptr)
        static_cast<b2MouseJoint*>(m_Joint)->SetMaxForce(m_MaxForce);
}

void TargetJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampJointRatio2D(ratio);
    if (m_Joint != nullptr)
        static_cast<b2MouseJoint*>(m_Joint)->SetDampingRatio(m_DampingRatio);
}

void TargetJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampJointLimit2D(frequency);
    if (m_Joint != nullptr)
        static_cast<b2MouseJoint*>(m_Joint)->SetFrequency(m_Frequency);
}
