#include "Modules/Physics2D/BuoyancyEffector2D.h"

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

#include "box2d/b2_body.h"
#include "box2d/b2_circle_shape.h"
#include "box2d/b2_common.h"
#include "box2d/b2_fixture.h"
#include "box2d/b2_polygon_shape.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
const float kFluidValueLimit = 1000000.0f;

float ClampFluidValue(float value, float low = -kFluidValueLimit)
{
    return Clamp2D(std::isnan(value) ? 0.0f : value, low, kFluidValueLimit);
}

b2Vec2 PointVelocity2D(const b2Body* body, const b2Vec2& point)
{
    return body->GetLinearVelocity() + b2Cross(body->GetAngularVelocity(), point - body->GetWorldCenter());
}
} // namespace

IMPLEMENT_OBJECT_CLASS(BuoyancyEffector2D)
IMPLEMENT_OBJECT_SERIALIZE(BuoyancyEffector2D)

void RegisterClass_BuoyancyEffector2D()
{
    Object::RegisterInitializeClassCallback(kClassIDBuoyancyEffector2D, &BuoyancyEffector2D::RegisterClass,
        &BuoyancyEffector2D::InitializeClass, nullptr, &BuoyancyEffector2D::CleanupClass);
}

BuoyancyEffector2D::BuoyancyEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode)
    , m_SurfaceLevel(0.0f)
    , m_Density(2.0f)
    , m_LinearDrag(5.0f)
    , m_AngularDrag(5.0f)
    , m_FlowAngle(0.0f)
    , m_FlowMagnitude(0.0f)
    , m_FlowVariation(0.0f)
{
}

BuoyancyEffector2D::~BuoyancyEffector2D() = default;

void BuoyancyEffector2D::Reset()
{
    Super::Reset();
    m_SurfaceLevel = 0.0f;
    m_Density = 2.0f;
    m_LinearDrag = 5.0f;
    m_AngularDrag = 5.0f;
    m_FlowAngle = 0.0f;
    m_FlowMagnitude = 0.0f;
    m_FlowVariation = 0.0f;
}

void BuoyancyEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_SurfaceLevel = ClampFluidValue(m_SurfaceLevel);
    m_Density = ClampFluidValue(m_Density, 0.0f);
    m_LinearDrag = ClampFluidValue(m_LinearDrag, 0.0f);
    m_AngularDrag = ClampFluidValue(m_AngularDrag, 0.0f);
    SetFlowAngle(m_FlowAngle);
    m_FlowMagnitude = ClampFluidValue(m_FlowMagnitude);
    m_FlowVariation = ClampFluidValue(m_FlowVariation);
}

void BuoyancyEffector2D::SetSurfaceLevel(float level)
{
    m_SurfaceLevel = ClampFluidValue(level);
}

void BuoyancyEffector2D::SetDensity(float density)
{
    m_Density = ClampFluidValue(density, 0.0f);
    WakeAllContacts();
}

void BuoyancyEffector2D::SetLinearDrag(float drag)
{
    m_LinearDrag = ClampFluidValue(drag, 0.0f);
}

void BuoyancyEffector2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampFluidValue(drag, 0.0f);
}

void BuoyancyEffector2D::SetFlowAngle(float degrees)
{
    m_FlowAngle = Clamp2D(std::isnan(degrees) ? 0.0f : degrees, -359.9999f, 359.9999f);
}

void BuoyancyEffector2D::SetFlowMagnitude(float magnitude)
{
    m_FlowMagnitude = ClampFluidValue(magnitude);
}

void BuoyancyEffector2D::SetFlowVariation(float variation)
{
    m_FlowVariation = ClampFluidValue(variation);
}

float BuoyancyEffector2D::CalculateCircleSubmergedArea(
    const b2Transform& xf, const b2Fixture* fixture, float surfaceY, b2Vec2& centroid)
{
    const b2CircleShape* circle = static_cast<const b2CircleShape*>(fixture->GetShape());
    const b2Vec2 p = b2Mul(xf, circle->m_p);
    const float r = circle->m_radius;
    const float l = surfaceY - p.y;
    if (l < -r + FLT_MIN)
        return 0.0f;
    if (l > r)
    {
        centroid = p;
        return b2_pi * r * r;
    }
    const float r2 = r * r;
    const float l2 = l * l;
    const float area = r2 * (std::asin(l / r) + 0.5f * b2_pi) + l * std::sqrt(r2 - l2);
    const float offset = -2.0f / 3.0f * std::pow(r2 - l2, 1.5f) / area;
    centroid.Set(p.x, p.y + offset);
    return area;
}

float BuoyancyEffector2D::CalculatePolygonSubmergedArea(
    const b2Transform& xf, const b2Fixture* fixture, float surfaceY, b2Vec2& centroid)
{
    const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
    const int count = polygon->m_count;
    // The surface in the body's space: world up rotated into it.
    const b2Vec2 normal(xf.q.s, xf.q.c);
    const float offset = surfaceY - xf.p.y;
    float depths[b2_maxPolygonVertices];
    int into = -1;
    int out = -1;
    bool lastSubmerged = false;
    int crossings = 0;
    for (int i = 0; i < count; ++i)
    {
        depths[i] = b2Dot(normal, polygon->m_vertices[i]) - offset;
        const bool submerged = depths[i] < -FLT_EPSILON;
        if (i > 0 && submerged != lastSubmerged)
        {
            if (submerged)
                into = i - 1;
            else
                out = i - 1;
            ++crossings;
        }
        lastSubmerged = submerged;
    }
    if (crossings == 0)
    {
        if (!lastSubmerged)
            return 0.0f;
        const b2MassData& mass = fixture->GetCachedMassData();
        centroid = b2Mul(xf, mass.center);
        return mass.area;
    }
    if (crossings == 1)
    {
        if (into == -1)
            into = count - 1;
        else
            out = count - 1;
    }
    const int into2 = (into + 1) % count;
    const int out2 = (out + 1) % count;
    const float inLambda = -depths[into] / (depths[into2] - depths[into]);
    const float outLambda = -depths[out] / (depths[out2] - depths[out]);
    const b2Vec2* v = polygon->m_vertices;
    const b2Vec2 intoPoint = (1.0f - inLambda) * v[into] + inLambda * v[into2];
    const b2Vec2 outPoint = (1.0f - outLambda) * v[out] + outLambda * v[out2];
    float area = 0.0f;
    b2Vec2 center(0.0f, 0.0f);
    b2Vec2 p2 = v[into2];
    int i = into2;
    while (i != out2)
    {
        i = (i + 1) % count;
        const b2Vec2 p3 = i == out2 ? outPoint : v[i];
        const float triangle = 0.5f * b2Cross(p2 - intoPoint, p3 - intoPoint);
        area += triangle;
        center += (triangle / 3.0f) * (intoPoint + p2 + p3);
        p2 = p3;
    }
    if (area == 0.0f)
        return 0.0f;
    centroid = b2Mul(xf, (1.0f / area) * center);
    return area;
}

void BuoyancyEffector2D::ContactUpdateCallback(float timeStep)
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
    const float flowMagnitude = m_FlowMagnitude + m_FlowVariation * m_Random.GetFloat();
    const float flowAngle = m_FlowAngle * 0.017453292f;
    const b2Vec2 flow(std::cos(flowAngle), std::sin(flowAngle));
    const Velto::Transform* transform = Transform2DOf(*this);
    const float surfaceY = transform != nullptr
        ? transform->GetPosition().y + transform->GetWorldScaleLossy().y * m_SurfaceLevel
        : m_SurfaceLevel;
    const float linearTolerance = b2_linearSleepTolerance;
    const float angularTolerance = b2_angularSleepTolerance;
    for (const EffectorContact& record : m_Contacts)
    {
        b2Body* body = record.m_OtherBody;
        const b2Fixture* fixture = record.m_OtherFixture;
        if (body->GetType() != b2_dynamicBody || fixture->IsSensor() || fixture->GetCachedMassData().area == 0.0f)
            continue;
        const Rigidbody2D* rigidbody
            = record.m_OtherCollider != nullptr ? record.m_OtherCollider->GetAttachedRigidbody(false) : nullptr;
        if (rigidbody != nullptr && rigidbody->GetUseAutoMass() && fixture->GetDensity() == 0.0f)
            continue;
        b2Vec2 centroid(0.0f, 0.0f);
        float area = 0.0f;
        if (fixture->GetType() == b2Shape::e_circle)
            area = CalculateCircleSubmergedArea(body->GetTransform(), fixture, surfaceY, centroid);
        else if (fixture->GetType() == b2Shape::e_polygon)
            area = CalculatePolygonSubmergedArea(body->GetTransform(), fixture, surfaceY, centroid);
        if (area < FLT_EPSILON)
            continue;
        const b2Vec2 relative = PointVelocity2D(body, centroid) - PointVelocity2D(record.m_EffectorBody, centroid);
        const float gravityScale = body->GetGravityScale();
        b2Vec2 force(-m_Density * area * gravity.x * gravityScale, -m_Density * area * gravity.y * gravityScale);
        force += (flowMagnitude * area) * flow;
        force -= std::min(body->GetMass() / timeStep, area * m_LinearDrag) * relative;
        if (force.LengthSquared() > linearTolerance * linearTolerance)
            ApplyForceWaking(body, force, centroid);
        const float torque
            = -body->GetAngularVelocity() * std::min(body->GetInertia() / timeStep, area * m_AngularDrag);
        if (torque * torque > angularTolerance * angularTolerance)
            body->ApplyTorque(torque, true);
    }
}
