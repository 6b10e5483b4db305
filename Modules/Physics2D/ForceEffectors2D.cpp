// The area and point effectors: force fields over the bodies inside their colliders.
#include "Modules/Physics2D/AreaEffector2D.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include "box2d/b2_body.h"

#include <cfloat>
#include <cmath>

namespace
{
const float kEffectorValueLimit = 1000000.0f;
const float kEffectorDegreesToRadians = 0.017453292f;

float ClampEffectorValue(float value, float low = -kEffectorValueLimit)
{
    return Clamp2D(std::isnan(value) ? 0.0f : value, low, kEffectorValueLimit);
}

// The transform's rotation about z, in radians.
float EffectorZAngle(const Velto::Component& component)
{
    const Velto::Transform* transform = Transform2DOf(component);
    if (transform == nullptr)
        return 0.0f;
    Quaternionf q = transform->GetRotation();
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return 2.0f * std::atan2(q.z, q.w);
}
} // namespace

// ---- area ----

IMPLEMENT_OBJECT_CLASS(AreaEffector2D)
IMPLEMENT_OBJECT_SERIALIZE(AreaEffector2D)

void RegisterClass_AreaEffector2D()
{
    Object::RegisterInitializeClassCallback(kClassIDAreaEffector2D, &AreaEffector2D::RegisterClass,
        &AreaEffector2D::InitializeClass, nullptr, &AreaEffector2D::CleanupClass);
}

void AreaEffector2D::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "m_ForceDirection", "m_ForceAngle");
}

AreaEffector2D::AreaEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode)
    , m_UseGlobalAngle(false)
    , m_ForceAngle(0.0f)
    , m_ForceMagnitude(10.0f)
    , m_ForceVariation(0.0f)
    , m_Drag(0.0f)
    , m_AngularDrag(0.0f)
    , m_ForceTarget(0)
{
}

AreaEffector2D::~AreaEffector2D() = default;

void AreaEffector2D::Reset()
{
    Super::Reset();
    m_UseGlobalAngle = false;
    m_ForceAngle = 0.0f;
    m_ForceMagnitude = 10.0f;
    m_ForceVariation = 0.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.0f;
    m_ForceTarget = 0;
}

void AreaEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    SetForceAngle(m_ForceAngle);
    SetForceMagnitude(m_ForceMagnitude);
    SetForceVariation(m_ForceVariation);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    if (m_ForceTarget > 1)
        m_ForceTarget = 0;
}

void AreaEffector2D::SetForceAngle(float degrees)
{
    m_ForceAngle = Clamp2D(std::isnan(degrees) ? 0.0f : degrees, -359.9999f, 359.9999f);
}

void AreaEffector2D::SetForceMagnitude(float magnitude)
{
    m_ForceMagnitude = ClampEffectorValue(magnitude);
}

void AreaEffector2D::SetForceVariation(float variation)
{
    m_ForceVariation = ClampEffectorValue(variation);
}

void AreaEffector2D::SetDrag(float drag)
{
    m_Drag = ClampEffectorValue(drag, 0.0f);
}

void AreaEffector2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampEffectorValue(drag, 0.0f);
}

void AreaEffector2D::ContactUpdateCallback(float timeStep)
{
    const float magnitude = m_ForceMagnitude + m_ForceVariation * m_Random.GetFloat();
    float angle = m_ForceAngle * kEffectorDegreesToRadians;
    if (!m_UseGlobalAngle)
        angle += EffectorZAngle(*this);
    const b2Vec2 force(std::cos(angle) * magnitude, std::sin(angle) * magnitude);
    // The settings read once: the bodies' writes could alias them, so the loop would read them
    // again for every body. A drag of zero changes nothing, so without drag none is applied.
    const float drag = m_Drag, angularDrag = m_AngularDrag;
    const bool damps = drag > 0.0f || angularDrag > 0.0f;
    const bool atCentre = m_ForceTarget == 0;
    for (const EffectorContact& record : m_Contacts)
    {
        b2Body* body = record.m_OtherBody;
        if (atCentre)
            ApplyForceToCenterWaking(body, force);
        else
            ApplyForceWaking(body, force, ChildBoundsCenter(record.m_OtherFixture, record.m_OtherChildIndex));
        if (damps)
            ApplyDrag(body, timeStep, drag, angularDrag);
    }
}

// ---- point ----

IMPLEMENT_OBJECT_CLASS(PointEffector2D)
IMPLEMENT_OBJECT_SERIALIZE(PointEffector2D)

void RegisterClass_PointEffector2D()
{
    Object::RegisterInitializeClassCallback(kClassIDPointEffector2D, &PointEffector2D::RegisterClass,
        &PointEffector2D::InitializeClass, nullptr, &PointEffector2D::CleanupClass);
}

PointEffector2D::PointEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode)
    , m_ForceMagnitude(-10.0f)
    , m_ForceVariation(0.0f)
    , m_DistanceScale(1.0f)
    , m_Drag(0.0f)
    , m_AngularDrag(0.0f)
    , m_ForceSource(0)
    , m_ForceTarget(0)
    , m_ForceMode(kConstant)
{
}

PointEffector2D::~PointEffector2D() = default;

void PointEffector2D::Reset()
{
    Super::Reset();
    m_ForceMagnitude = -10.0f;
    m_ForceVariation = 0.0f;
    m_DistanceScale = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.0f;
    m_ForceSource = 0;
    m_ForceTarget = 0;
    m_ForceMode = kConstant;
}

void PointEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    SetForceMagnitude(m_ForceMagnitude);
    SetForceVariation(m_ForceVariation);
    SetDistanceScale(m_DistanceScale);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    if (m_ForceSource > 1)
        m_ForceSource = 0;
    if (m_ForceTarget > 1)
        m_ForceTarget = 0;
    if (m_ForceMode > kInverseSquared)
        m_ForceMode = kInverseSquared;
}

void PointEffector2D::SetForceMagnitude(float magnitude)
{
    m_ForceMagnitude = ClampEffectorValue(magnitude);
}

void PointEffector2D::SetForceVariation(float variation)
{
    m_ForceVariation = ClampEffectorValue(variation);
}

void PointEffector2D::SetDistanceScale(float scale)
{
    m_DistanceScale = Clamp2D(std::isnan(scale) ? 1.0f : scale, 0.0001f, kEffectorValueLimit);
}

void PointEffector2D::SetDrag(float drag)
{
    m_Drag = ClampEffectorValue(drag, 0.0f);
}

void PointEffector2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampEffectorValue(drag, 0.0f);
}

float PointEffector2D::FallOff(int mode, float distance, float distanceScale)
{
    if (mode == kConstant)
        return 1.0f;
    const float scaled = std::max(distance * distanceScale, 1.0f);
    return mode == kInverseLinear ? 1.0f / scaled : 1.0f / (scaled * scaled);
}

void PointEffector2D::ContactUpdateCallback(float timeStep)
{
    const float magnitude = m_ForceMagnitude + m_ForceVariation * m_Random.GetFloat();
    for (const EffectorContact& record : m_Contacts)
    {
        b2Body* body = record.m_OtherBody;
        b2Vec2 source;
        if (m_ForceSource == 0)
        {
            if (record.m_EffectorBody->GetType() != b2_staticBody)
                source = record.m_EffectorBody->GetPosition();
            else
            {
                const Velto::Transform* transform = Transform2DOf(*this);
                const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
                source.Set(position.x, position.y);
            }
        }
        else
            source = ChildBoundsCenter(record.m_EffectorFixture, record.m_EffectorChildIndex);
        const b2Vec2 target = m_ForceTarget == 0 ? body->GetWorldCenter()
                                                 : ChildBoundsCenter(record.m_OtherFixture, record.m_OtherChildIndex);
        b2Vec2 direction = target - source;
        float distance = direction.Length();
        if (distance >= FLT_EPSILON)
            direction *= 1.0f / distance;
        else
            distance = 0.0f;
        const float scale = magnitude * FallOff(m_ForceMode, distance, m_DistanceScale);
        ApplyForceWaking(body, scale * direction, target);
        ApplyDrag(body, timeStep, m_Drag, m_AngularDrag);
    }
}
