// The distance and spring joints: a rod, a rope or a spring between two anchors.
#include "Modules/Physics2D/DistanceJoint2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include "box2d/b2_distance_joint.h"
#include "box2d/b2_rope_joint.h"

#include <cfloat>
#include <cmath>

namespace
{
const int kDistanceJointReapply = 0x10;

float ClampDistance2D(float distance)
{
    return Clamp2D(
        std::isnan(distance) ? DistanceJoint2D::kMinDistance : distance, DistanceJoint2D::kMinDistance, 1000000.0f);
}

float ClampUnit2D(float value)
{
    return Clamp2D(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
}

float ClampFrequency2D(float value)
{
    return Clamp2D(std::isnan(value) ? 0.0f : value, 0.0f, 1000000.0f);
}

// Without a spring the library's distance joint is rigid only when its limits meet at the length.
void SetDistanceLengths(b2DistanceJoint& joint, float length, bool rigid)
{
    joint.SetLength(length);
    joint.SetMinLength(rigid ? length : 0.0f);
    joint.SetMaxLength(rigid ? length : FLT_MAX);
}

void SetDefinitionLengths(b2DistanceJointDef& def, float length, bool rigid)
{
    def.length = length;
    def.minLength = rigid ? length : 0.0f;
    def.maxLength = rigid ? length : FLT_MAX;
}
} // namespace

// ---- distance ----

IMPLEMENT_OBJECT_CLASS(DistanceJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)

void RegisterClass_DistanceJoint2D()
{
    Object::RegisterInitializeClassCallback(kClassIDDistanceJoint2D, &DistanceJoint2D::RegisterClass,
        &DistanceJoint2D::InitializeClass, nullptr, &DistanceJoint2D::CleanupClass);
}

DistanceJoint2D::DistanceJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_AutoConfigureDistance(true)
    , m_Distance(1.0f)
    , m_MaxDistanceOnly(false)
{
}

DistanceJoint2D::~DistanceJoint2D() = default;

void DistanceJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureDistance = true;
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampDistance2D(m_Distance);
}

void DistanceJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDistanceJointReapply) != 0)
        SetDistance(m_Distance);
}

void DistanceJoint2D::Create()
{
    if (!CanCreate())
        return;
    b2RopeJointDef rope;
    b2DistanceJointDef rod;
    b2Vec2& localA = m_MaxDistanceOnly ? rope.localAnchorA : rod.localAnchorA;
    b2Vec2& localB = m_MaxDistanceOnly ? rope.localAnchorB : rod.localAnchorB;
    ConfigureAnchors(localA, localB);
    if (m_AutoConfigureDistance && !m_CreatedDuringPlay)
        m_Distance = ClampDistance2D(ConfigureDistance(localA, localB));
    if (m_MaxDistanceOnly)
    {
        rope.maxLength = m_Distance;
        FinalizeCreateJoint(rope);
        return;
    }
    rod.frequencyHz = 0.0f;
    rod.dampingRatio = 1.0f;
    SetDefinitionLengths(rod, m_Distance, true);
    FinalizeCreateJoint(rod);
}

void DistanceJoint2D::SetDistance(float distance)
{
    m_Distance = ClampDistance2D(distance);
    if (m_Joint == nullptr)
        return;
    if (m_MaxDistanceOnly)
        static_cast<b2RopeJoint*>(m_Joint)->SetMaxLength(m_Distance);
    else
        SetDistanceLengths(*static_cast<b2DistanceJoint*>(m_Joint), m_Distance, true);
}

void DistanceJoint2D::SetMaxDistanceOnly(bool maxOnly)
{
    if (m_MaxDistanceOnly == maxOnly)
        return;
    m_MaxDistanceOnly = maxOnly;
    // The library joint's type changes.
    if (m_Joint != nullptr)
        ReCreate(false);
}

// ---- spring ----

IMPLEMENT_OBJECT_CLASS(SpringJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

void RegisterClass_SpringJoint2D()
{
    Object::RegisterInitializeClassCallback(kClassIDSpringJoint2D, &SpringJoint2D::RegisterClass,
        &SpringJoint2D::InitializeClass, nullptr, &SpringJoint2D::CleanupClass);
}

SpringJoint2D::SpringJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_AutoConfigureDistance(true)
    , m_Distance(1.0f)
    , m_DampingRatio(0.0f)
    , m_Frequency(1.0f)
{
}

SpringJoint2D::~SpringJoint2D() = default;

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureDistance = true;
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampDistance2D(m_Distance);
    m_DampingRatio = ClampUnit2D(m_DampingRatio);
    m_Frequency = ClampFrequency2D(m_Frequency);
}

void SpringJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDistanceJointReapply) == 0)
        return;
    SetDistance(m_Distance);
    SetDampingRatio(m_DampingRatio);
    SetFrequency(m_Frequency);
}

void SpringJoint2D::Create()
{
    if (!CanCreate())
        return;
    b2DistanceJointDef def;
    ConfigureAnchors(def.localAnchorA, def.localAnchorB);
    if (m_AutoConfigureDistance && !m_CreatedDuringPlay)
        m_Distance = ClampDistance2D(ConfigureDistance(def.localAnchorA, def.localAnchorB));
    def.frequencyHz = m_Frequency;
    def.dampingRatio = m_DampingRatio;
    SetDefinitionLengths(def, m_Distance, m_Frequency <= 0.0f);
    FinalizeCreateJoint(def);
}

void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = ClampDistance2D(distance);
    if (m_Joint != nullptr)
        SetDistanceLengths(*static_cast<b2DistanceJoint*>(m_Joint), m_Distance, m_Frequency <= 0.0f);
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampUnit2D(ratio);
    if (m_Joint != nullptr)
        static_cast<b2DistanceJoint*>(m_Joint)->SetDampingRatio(m_DampingRatio);
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampFrequency2D(frequency);
    if (b2DistanceJoint* joint = static_cast<b2DistanceJoint*>(m_Joint))
    {
        joint->SetFrequency(m_Frequency);
        SetDistanceLengths(*joint, m_Distance, m_Frequency <= 0.0f);
    }
}
