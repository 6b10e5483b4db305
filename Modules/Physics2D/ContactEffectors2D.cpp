// The platform and surface effectors: they reach into single contacts of solid colliders.
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Modules/Physics2D/PlatformEffector2D.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include "box2d/b2_body.h"
#include "box2d/b2_collision.h"
#include "box2d/b2_contact.h"
#include "box2d/b2_fixture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
const float kContactEffectorDegreesToRadians = 0.017453292f;

float ClampArc2D(float degrees, float high)
{
    return std::isfinite(degrees) ? Clamp2D(degrees, 0.0f, high) : 0.0f;
}

// The contact's normal pointing from the effector's collider to the other one.
b2Vec2 NormalFromEffector(const Effector2D::EffectorContact& record)
{
    b2WorldManifold manifold;
    record.m_Contact->GetWorldManifold(&manifold);
    return record.m_EffectorIsFixtureA ? manifold.normal : -manifold.normal;
}

void MixFrictionAndBounce(b2Contact* contact, bool friction, bool bounce)
{
    const b2Fixture* a = contact->GetFixtureA();
    const b2Fixture* b = contact->GetFixtureB();
    contact->SetFriction(friction ? std::sqrt(a->GetFriction() * b->GetFriction()) : 0.0f);
    contact->SetRestitution(bounce ? std::max(a->GetRestitution(), b->GetRestitution()) : 0.0f);
}
} // namespace

// ---- platform ----

IMPLEMENT_OBJECT_CLASS(PlatformEffector2D)
IMPLEMENT_OBJECT_SERIALIZE(PlatformEffector2D)

void RegisterClass_PlatformEffector2D()
{
    Object::RegisterInitializeClassCallback(kClassIDPlatformEffector2D, &PlatformEffector2D::RegisterClass,
        &PlatformEffector2D::InitializeClass, nullptr, &PlatformEffector2D::CleanupClass);
}

void PlatformEffector2D::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "m_OneWay", "m_UseOneWay");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_SideFriction", "m_UseSideFriction");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_SideBounce", "m_UseSideBounce");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_SideAngleVariance", "m_SideArc");
}

PlatformEffector2D::PlatformEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode)
    , m_UseOneWay(true)
    , m_UseOneWayGrouping(false)
    , m_SurfaceArc(180.0f)
    , m_UseSideFriction(false)
    , m_UseSideBounce(false)
    , m_SideArc(1.0f)
{
}

PlatformEffector2D::~PlatformEffector2D() = default;

void PlatformEffector2D::Reset()
{
    Super::Reset();
    m_UseOneWay = true;
    m_UseOneWayGrouping = false;
    m_SurfaceArc = 180.0f;
    m_UseSideFriction = false;
    m_UseSideBounce = false;
    m_SideArc = 1.0f;
}

void PlatformEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_SurfaceArc = ClampArc2D(m_SurfaceArc, 360.0f);
    m_SideArc = ClampArc2D(m_SideArc, 180.0f);
}

void PlatformEffector2D::SetUseOneWay(bool use)
{
    m_UseOneWay = use;
    RecalculateContacts();
}

void PlatformEffector2D::SetUseOneWayGrouping(bool use)
{
    m_UseOneWayGrouping = use;
    RecalculateContacts();
}

void PlatformEffector2D::SetUseSideFriction(bool use)
{
    m_UseSideFriction = use;
    RecalculateContacts();
}

void PlatformEffector2D::SetUseSideBounce(bool use)
{
    m_UseSideBounce = use;
    RecalculateContacts();
}

void PlatformEffector2D::SetSurfaceArc(float degrees)
{
    m_SurfaceArc = ClampArc2D(degrees, 360.0f);
    RecalculateContacts();
}

void PlatformEffector2D::SetSideArc(float degrees)
{
    m_SideArc = ClampArc2D(degrees, 180.0f);
    RecalculateContacts();
}

void PlatformEffector2D::BeginContactCallback(EffectorContact& contact)
{
    CalculateContactState(contact);
}

void PlatformEffector2D::GroupOneWayContact(EffectorContact& record)
{
    for (b2ContactEdge* edge = record.m_OtherBody->GetContactList(); edge != nullptr; edge = edge->next)
    {
        b2Contact* other = edge->contact;
        if (other == record.m_Contact || !other->IsIgnored())
            continue;
        const Collider2D* a = reinterpret_cast<Collider2D*>(other->GetFixtureA()->GetUserData().pointer);
        const Collider2D* b = reinterpret_cast<Collider2D*>(other->GetFixtureB()->GetUserData().pointer);
        const bool servesThis = (a != nullptr && a->GetUsedByEffector() && EffectorOf(a) == this)
            || (b != nullptr && b->GetUsedByEffector() && EffectorOf(b) == this);
        if (servesThis)
        {
            record.m_Contact->SetIgnored(true);
            return;
        }
    }
}

void PlatformEffector2D::CalculateContactState(EffectorContact& record)
{
    b2Contact* contact = record.m_Contact;
    if (!m_UseOneWay && m_UseSideFriction && m_UseSideBounce)
        return;
    if (m_UseOneWayGrouping)
        GroupOneWayContact(record);
    if (contact->IsIgnored())
        return;
    if (m_UseOneWay && m_SurfaceArc < FLT_EPSILON)
    {
        contact->SetIgnored(true);
        return;
    }
    const b2Vec2 normal = NormalFromEffector(record);
    const Velto::Transform* transform = Transform2DOf(*this);
    const Vector3f up
        = transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)) : Vector3f(0.0f, 1.0f, 0.0f);
    const float theta = -std::atan2(up.x, up.y);
    const float s = std::sin(theta);
    const float c = std::cos(theta);
    const float upward = c * normal.y - s * normal.x;
    const float sideways = s * normal.y + c * normal.x;
    if (m_UseOneWay && upward < std::cos(0.5f * m_SurfaceArc * kContactEffectorDegreesToRadians))
    {
        contact->SetIgnored(true);
        return;
    }
    if (m_UseSideFriction && m_UseSideBounce)
        return;
    const float side = std::cos(0.5f * m_SideArc * kContactEffectorDegreesToRadians);
    if (sideways < -side || sideways > side)
    {
        if (!m_UseSideFriction)
            contact->SetFriction(0.0f);
        if (!m_UseSideBounce)
            contact->SetRestitution(0.0f);
        return;
    }
    MixFrictionAndBounce(contact, true, true);
}

// ---- surface ----

IMPLEMENT_OBJECT_CLASS(SurfaceEffector2D)
IMPLEMENT_OBJECT_SERIALIZE(SurfaceEffector2D)

void RegisterClass_SurfaceEffector2D()
{
    Object::RegisterInitializeClassCallback(kClassIDSurfaceEffector2D, &SurfaceEffector2D::RegisterClass,
        &SurfaceEffector2D::InitializeClass, nullptr, &SurfaceEffector2D::CleanupClass);
}

SurfaceEffector2D::SurfaceEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode)
    , m_Speed(1.0f)
    , m_SpeedVariation(0.0f)
    , m_ForceScale(0.1f)
    , m_UseContactForce(false)
    , m_UseFriction(true)
    , m_UseBounce(true)
{
}

SurfaceEffector2D::~SurfaceEffector2D() = default;

void SurfaceEffector2D::Reset()
{
    Super::Reset();
    m_Speed = 1.0f;
    m_SpeedVariation = 0.0f;
    m_ForceScale = 0.1f;
    m_UseContactForce = false;
    m_UseFriction = true;
    m_UseBounce = true;
}

void SurfaceEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    SetSpeed(m_Speed);
    SetSpeedVariation(m_SpeedVariation);
    SetForceScale(m_ForceScale);
}

void SurfaceEffector2D::SetSpeed(float speed)
{
    m_Speed = Clamp2D(std::isnan(speed) ? 0.0f : speed, -1000000.0f, 1000000.0f);
}

void SurfaceEffector2D::SetSpeedVariation(float variation)
{
    m_SpeedVariation = Clamp2D(std::isnan(variation) ? 0.0f : variation, -1000000.0f, 1000000.0f);
}

void SurfaceEffector2D::SetForceScale(float scale)
{
    m_ForceScale = Clamp2D(std::isnan(scale) ? 0.0f : scale, 0.0f, 1.0f);
}

void SurfaceEffector2D::SetUseFriction(bool use)
{
    m_UseFriction = use;
    UpdateFrictionBounceContacts();
}

void SurfaceEffector2D::SetUseBounce(bool use)
{
    m_UseBounce = use;
    UpdateFrictionBounceContacts();
}

void SurfaceEffector2D::UpdateFrictionBounceContacts()
{
    for (const EffectorContact& record : m_Contacts)
        MixFrictionAndBounce(record.m_Contact, m_UseFriction, m_UseBounce);
}

void SurfaceEffector2D::BeginContactCallback(EffectorContact& record)
{
    if (!m_UseFriction)
        record.m_Contact->SetFriction(0.0f);
    if (!m_UseBounce)
        record.m_Contact->SetRestitution(0.0f);
}

void SurfaceEffector2D::ContactUpdateCallback(float)
{
    for (const EffectorContact& record : m_Contacts)
    {
        b2WorldManifold manifold;
        record.m_Contact->GetWorldManifold(&manifold);
        const b2Vec2 normal = record.m_EffectorIsFixtureA ? manifold.normal : -manifold.normal;
        // One draw per record, whether or not its body moves.
        const float r = m_Random.GetFloat();
        b2Body* body = record.m_OtherBody;
        const b2Vec2 point = m_UseContactForce ? manifold.points[0] : body->GetWorldCenter();
        if (body->GetType() != b2_dynamicBody)
            continue;
        body->SetAwake(true);
        if (!body->IsAwake())
            continue;
        const b2Vec2 tangent(normal.y, -normal.x);
        const float speed = m_Speed + m_SpeedVariation * r;
        const b2Vec2 velocity = body->GetLinearVelocity();
        const float mass = body->GetMass();
        const b2Vec2 impulse(m_ForceScale * mass * tangent.x * (speed - velocity.x),
            m_ForceScale * mass * tangent.y * (speed - velocity.y));
        body->ApplyLinearImpulse(impulse, point, true);
    }
}
