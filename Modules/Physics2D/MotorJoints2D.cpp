// The hinge, slider and wheel joints and their records. Most setters act on the live library joint
// instead of re-creating it; the stored values are used at the next creation either way.
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SliderJoint2D.h"
#include "Modules/Physics2D/WheelJoint2D.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

#include "box2d/b2_body.h"
#include "box2d/b2_prismatic_joint.h"
#include "box2d/b2_revolute_joint.h"
#include "box2d/b2_wheel_joint.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kDegreesToRadians = 0.017453292f;
const float kRadiansToDegrees = 57.29578f;
const float kJointValueLimit = 1000000.0f;
const int kJointReapplySettings = 0x10;

float ClampJointValue(float value, float low = -kJointValueLimit)
{
    return Clamp2D(std::isnan(value) ? 0.0f : value, low, kJointValueLimit);
}

// The reference angle a new joint starts from: the one kept across re-creation, else the bodies'.
float StartingReferenceAngle(bool hasSaved, float saved, const b2Body* bodyA, const b2Body* bodyB)
{
    if (hasSaved)
        return saved;
    return bodyA != nullptr && bodyB != nullptr ? bodyB->GetAngle() - bodyA->GetAngle() : 0.0f;
}

// The three library joints name their motor's strength and output after what it drives: torque
// for the turning joints, force for the slider.
void SetLibraryMotorStrength(b2RevoluteJoint& joint, float strength)
{
    joint.SetMaxMotorTorque(strength);
}
void SetLibraryMotorStrength(b2PrismaticJoint& joint, float strength)
{
    joint.SetMaxMotorForce(strength);
}
void SetLibraryMotorStrength(b2WheelJoint& joint, float strength)
{
    joint.SetMaxMotorTorque(strength);
}
float LibraryMotorOutput(const b2RevoluteJoint& joint, float inverseStep)
{
    return joint.GetMotorTorque(inverseStep);
}
float LibraryMotorOutput(const b2PrismaticJoint& joint, float inverseStep)
{
    return joint.GetMotorForce(inverseStep);
}
float LibraryMotorOutput(const b2WheelJoint& joint, float inverseStep)
{
    return joint.GetMotorTorque(inverseStep);
}

// The setters act on the live library joint when there is one; without one the stored values wait
// for the next creation. Speeds arrive in the library's units.
template<class LibraryJoint>
void EnableLiveMotor(b2Joint* joint, bool enable)
{
    if (joint != nullptr)
        static_cast<LibraryJoint*>(joint)->EnableMotor(enable);
}

template<class LibraryJoint>
void EnableLiveLimits(b2Joint* joint, bool enable)
{
    if (joint != nullptr)
        static_cast<LibraryJoint*>(joint)->EnableLimit(enable);
}

template<class LibraryJoint>
void SetLiveMotor(b2Joint* joint, float librarySpeed, float strength)
{
    if (joint == nullptr)
        return;
    LibraryJoint& live = *static_cast<LibraryJoint*>(joint);
    live.SetMotorSpeed(librarySpeed);
    SetLibraryMotorStrength(live, strength);
}

template<class LibraryJoint>
void SetLiveLimits(b2Joint* joint, float first, float second)
{
    if (joint != nullptr)
        static_cast<LibraryJoint*>(joint)->SetLimits(std::min(first, second), std::max(first, second));
}

template<class LibraryJoint>
int LiveLimitState(const b2Joint* joint)
{
    return joint != nullptr ? static_cast<int>(static_cast<const LibraryJoint*>(joint)->GetLimitState()) : 0;
}

template<class LibraryJoint>
float LiveReferenceAngleDegrees(const b2Joint* joint)
{
    return joint != nullptr ? static_cast<const LibraryJoint*>(joint)->GetReferenceAngle() * kRadiansToDegrees : 0.0f;
}

template<class LibraryJoint>
float LiveJointTranslation(const b2Joint* joint)
{
    return joint != nullptr ? static_cast<const LibraryJoint*>(joint)->GetJointTranslation() : 0.0f;
}

// The motor's torque or force over one step of timeStep; too short a step gives 0.
template<class LibraryJoint>
float LiveMotorOutput(const b2Joint* joint, float timeStep)
{
    if (joint == nullptr || timeStep < 0.0001f)
        return 0.0f;
    return LibraryMotorOutput(*static_cast<const LibraryJoint*>(joint), 1.0f / timeStep);
}

// Hinge and slider keep their reference angle across an ordinary re-creation, so the angle they
// measure stays put; a reset (new connection, new axis, destruction) forgets it.
template<class LibraryJoint>
void KeepReferenceAngle(const b2Joint* joint, bool resetReference, bool& hasSaved, float& saved)
{
    if (resetReference)
        hasSaved = false;
    else if (joint != nullptr)
    {
        saved = static_cast<const LibraryJoint*>(joint)->GetReferenceAngle();
        hasSaved = true;
    }
}

// On an awakening that asks for it, the hinge and the slider hand their stored motor and limits to
// the library joint; those setters switch motor and limits on, so the stored flags go back after.
template<class MotorJoint>
void ReapplyMotorAndLimits(MotorJoint& joint)
{
    const bool useMotor = joint.GetUseMotor();
    const bool useLimits = joint.GetUseLimits();
    const JointMotor2D motor = joint.GetMotor();
    const auto limits = joint.GetLimits();
    joint.SetMotor(motor);
    joint.SetLimits(limits);
    joint.SetUseMotor(useMotor);
    joint.SetUseLimits(useLimits);
}

} // namespace

void JointMotor2D::CheckConsistency()
{
    m_MotorSpeed = ClampJointValue(m_MotorSpeed);
    m_MaximumMotorForce = ClampJointValue(m_MaximumMotorForce, 0.0f);
}

void JointAngleLimits2D::CheckConsistency()
{
    m_LowerAngle = ClampJointValue(m_LowerAngle);
    m_UpperAngle = ClampJointValue(m_UpperAngle);
}

void JointTranslationLimits2D::CheckConsistency()
{
    m_LowerTranslation = ClampJointValue(m_LowerTranslation);
    m_UpperTranslation = std::max(ClampJointValue(m_UpperTranslation), m_LowerTranslation);
}

void JointSuspension2D::CheckConsistency()
{
    m_DampingRatio = Clamp2D(std::isnan(m_DampingRatio) ? 0.0f : m_DampingRatio, 0.0f, 1.0f);
    m_Frequency = ClampJointValue(m_Frequency, 0.0f);
    m_Angle = ClampJointValue(m_Angle);
}

// ---- hinge ----

IMPLEMENT_OBJECT_CLASS(HingeJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)

void RegisterClass_HingeJoint2D()
{
    Object::RegisterInitializeClassCallback(kClassIDHingeJoint2D, &HingeJoint2D::RegisterClass,
        &HingeJoint2D::InitializeClass, nullptr, &HingeJoint2D::CleanupClass);
}

HingeJoint2D::HingeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_UseMotor(false)
    , m_UseLimits(false)
    , m_HasSavedReferenceAngle(false)
    , m_SavedReferenceAngle(0.0f)
{
}

HingeJoint2D::~HingeJoint2D() = default;

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimits2D();
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.CheckConsistency();
    m_AngleLimits.CheckConsistency();
}

void HingeJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kJointReapplySettings) != 0)
        ReapplyMotorAndLimits(*this);
}

void HingeJoint2D::Create()
{
    if (!CanCreate())
        return;
    b2RevoluteJointDef def;
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.enableLimit = m_UseLimits;
    def.lowerAngle = std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians;
    def.upperAngle = std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians;
    def.referenceAngle
        = StartingReferenceAngle(m_HasSavedReferenceAngle, m_SavedReferenceAngle, FetchBodyA(), FetchBodyB());
    ConfigureAnchors(def.localAnchorA, def.localAnchorB);
    FinalizeCreateJoint(def);
}

void HingeJoint2D::Cleanup(bool resetReference)
{
    KeepReferenceAngle<b2RevoluteJoint>(m_Joint, resetReference, m_HasSavedReferenceAngle, m_SavedReferenceAngle);
    Super::Cleanup(resetReference);
}

void HingeJoint2D::SetUseMotor(bool enable)
{
    m_UseMotor = enable;
    EnableLiveMotor<b2RevoluteJoint>(m_Joint, enable);
}

void HingeJoint2D::SetUseLimits(bool enable)
{
    m_UseLimits = enable;
    EnableLiveLimits<b2RevoluteJoint>(m_Joint, enable);
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    m_Motor.CheckConsistency();
    SetUseMotor(true);
    SetLiveMotor<b2RevoluteJoint>(m_Joint, m_Motor.m_MotorSpeed * kDegreesToRadians, m_Motor.m_MaximumMotorForce);
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits = limits;
    m_AngleLimits.CheckConsistency();
    SetUseLimits(true);
    SetLiveLimits<b2RevoluteJoint>(
        m_Joint, m_AngleLimits.m_LowerAngle * kDegreesToRadians, m_AngleLimits.m_UpperAngle * kDegreesToRadians);
}

int HingeJoint2D::GetLimitState() const
{
    return LiveLimitState<b2RevoluteJoint>(m_Joint);
}

float HingeJoint2D::GetReferenceAngle() const
{
    return LiveReferenceAngleDegrees<b2RevoluteJoint>(m_Joint);
}

float HingeJoint2D::GetJointAngle() const
{
    return m_Joint != nullptr ? static_cast<b2RevoluteJoint*>(m_Joint)->GetJointAngle() * kRadiansToDegrees : 0.0f;
}

float HingeJoint2D::GetJointSpeed() const
{
    return m_Joint != nullptr ? static_cast<b2RevoluteJoint*>(m_Joint)->GetJointSpeed() * kRadiansToDegrees : 0.0f;
}

float HingeJoint2D::GetMotorTorque(float timeStep) const
{
    return LiveMotorOutput<b2RevoluteJoint>(m_Joint, timeStep);
}

// ---- slider ----

IMPLEMENT_OBJECT_CLASS(SliderJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)

void RegisterClass_SliderJoint2D()
{
    Object::RegisterInitializeClassCallback(kClassIDSliderJoint2D, &SliderJoint2D::RegisterClass,
        &SliderJoint2D::InitializeClass, nullptr, &SliderJoint2D::CleanupClass);
}

SliderJoint2D::SliderJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_AutoConfigureAngle(true)
    , m_Angle(0.0f)
    , m_UseMotor(false)
    , m_UseLimits(false)
    , m_HasSavedReferenceAngle(false)
    , m_SavedReferenceAngle(0.0f)
{
}

SliderJoint2D::~SliderJoint2D() = default;

void SliderJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureAngle = true;
    m_Angle = 0.0f;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.CheckConsistency();
    m_TranslationLimits.CheckConsistency();
    m_Angle = ClampJointValue(m_Angle);
}

void SliderJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kJointReapplySettings) != 0)
        ReapplyMotorAndLimits(*this);
}

void SliderJoint2D::Create()
{
    if (!CanCreate())
        return;
    b2PrismaticJointDef def;
    def.enableLimit = m_UseLimits;
    def.lowerTranslation = std::min(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    def.upperTranslation = std::max(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    def.enableMotor = m_UseMotor;
    def.maxMotorForce = m_Motor.m_MaximumMotorForce;
    def.motorSpeed = m_Motor.m_MotorSpeed;
    const b2Body* bodyA = FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    def.referenceAngle = StartingReferenceAngle(m_HasSavedReferenceAngle, m_SavedReferenceAngle, bodyA, bodyB);
    ConfigureAnchors(def.localAnchorA, def.localAnchorB);
    if (m_AutoConfigureAngle && !m_CreatedDuringPlay && bodyA != nullptr && bodyB != nullptr)
    {
        const b2Vec2 worldA = b2Mul(bodyA->GetTransform(), def.localAnchorA);
        const b2Vec2 worldB = b2Mul(bodyB->GetTransform(), def.localAnchorB);
        m_Angle = ClampJointValue(std::atan2(worldB.y - worldA.y, worldB.x - worldA.x) * kRadiansToDegrees);
    }
    def.localAxisA.Set(std::cos(m_Angle * kDegreesToRadians), std::sin(m_Angle * kDegreesToRadians));
    FinalizeCreateJoint(def);
}

void SliderJoint2D::Cleanup(bool resetReference)
{
    KeepReferenceAngle<b2PrismaticJoint>(m_Joint, resetReference, m_HasSavedReferenceAngle, m_SavedReferenceAngle);
    Super::Cleanup(resetReference);
}

void SliderJoint2D::SetAngle(float angle)
{
    m_Angle = ClampJointValue(angle);
    if (m_Joint != nullptr)
        ReCreate(true);
}

void SliderJoint2D::SetUseMotor(bool enable)
{
    m_UseMotor = enable;
    EnableLiveMotor<b2PrismaticJoint>(m_Joint, enable);
}

void SliderJoint2D::SetUseLimits(bool enable)
{
    m_UseLimits = enable;
    EnableLiveLimits<b2PrismaticJoint>(m_Joint, enable);
}

void SliderJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    m_Motor.CheckConsistency();
    SetUseMotor(true);
    SetLiveMotor<b2PrismaticJoint>(m_Joint, m_Motor.m_MotorSpeed, m_Motor.m_MaximumMotorForce);
}

void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    m_TranslationLimits = limits;
    m_TranslationLimits.CheckConsistency();
    SetUseLimits(true);
    SetLiveLimits<b2PrismaticJoint>(
        m_Joint, m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
}

int SliderJoint2D::GetLimitState() const
{
    return LiveLimitState<b2PrismaticJoint>(m_Joint);
}

float SliderJoint2D::GetReferenceAngle() const
{
    return LiveReferenceAngleDegrees<b2PrismaticJoint>(m_Joint);
}

float SliderJoint2D::GetJointTranslation() const
{
    return LiveJointTranslation<b2PrismaticJoint>(m_Joint);
}

float SliderJoint2D::GetJointSpeed() const
{
    return m_Joint != nullptr ? static_cast<b2PrismaticJoint*>(m_Joint)->GetJointSpeed() : 0.0f;
}

float SliderJoint2D::GetMotorForce(float timeStep) const
{
    return LiveMotorOutput<b2PrismaticJoint>(m_Joint, timeStep);
}

// ---- wheel ----

IMPLEMENT_OBJECT_CLASS(WheelJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)

void RegisterClass_WheelJoint2D()
{
    Object::RegisterInitializeClassCallback(kClassIDWheelJoint2D, &WheelJoint2D::RegisterClass,
        &WheelJoint2D::InitializeClass, nullptr, &WheelJoint2D::CleanupClass);
}

WheelJoint2D::WheelJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_UseMotor(false)
{
}

WheelJoint2D::~WheelJoint2D() = default;

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.CheckConsistency();
    m_Suspension.CheckConsistency();
}

void WheelJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kJointReapplySettings) == 0)
        return;
    const bool useMotor = m_UseMotor;
    SetMotor(m_Motor);
    SetUseMotor(useMotor);
}

void WheelJoint2D::Create()
{
    // The wheel never rolls against the ground body.
    const Rigidbody2D* connected = GetConnectedRigidbody();
    if (!IsActive() || connected == nullptr || !connected->IsActive())
        return;
    b2WheelJointDef def;
    const float axisAngle = m_Suspension.m_Angle / 360.0f * 2.0f * 3.14159265f;
    def.localAxisA.Set(std::cos(axisAngle), std::sin(axisAngle));
    def.enableMotor = m_UseMotor;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    def.frequencyHz = m_Suspension.m_Frequency;
    def.dampingRatio = m_Suspension.m_DampingRatio;
    const Vector2f ownScale = LossyScale2DOf(this);
    const Vector2f connectedScale = LossyScale2DOf(connected);
    def.localAnchorA.Set(m_Anchor.x * ownScale.x, m_Anchor.y * ownScale.y);
    def.localAnchorB.Set(m_ConnectedAnchor.x * connectedScale.x, m_ConnectedAnchor.y * connectedScale.y);
    FinalizeCreateJoint(def);
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& suspension)
{
    m_Suspension = suspension;
    if (m_Joint != nullptr)
        ReCreate(false);
}

void WheelJoint2D::SetUseMotor(bool enable)
{
    m_UseMotor = enable;
    EnableLiveMotor<b2WheelJoint>(m_Joint, enable);
}

void WheelJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    SetUseMotor(true);
    SetLiveMotor<b2WheelJoint>(m_Joint, m_Motor.m_MotorSpeed * kDegreesToRadians, m_Motor.m_MaximumMotorForce);
}

float WheelJoint2D::GetJointTranslation() const
{
    return LiveJointTranslation<b2WheelJoint>(m_Joint);
}

float WheelJoint2D::GetJointSpeed() const
{
    return m_Joint != nullptr ? static_cast<b2WheelJoint*>(m_Joint)->GetJointAngularSpeed() * kRadiansToDegrees : 0.0f;
}

float WheelJoint2D::GetMotorTorque(float timeStep) const
{
    return LiveMotorOutput<b2WheelJoint>(m_Joint, timeStep);
}
