// The box, circle and edge colliders: each maps its shape into the space of the body it attaches
// to and hands one library shape to the base's FinalizeCreate.
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Modules/Physics2D/PolygonShapeValidation2D.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Meshes/Geometry/GameObjectBounds.h"
#include "Runtime/Meshes/Geometry/Polygon2D.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include "box2d/b2_chain_shape.h"
#include "box2d/b2_circle_shape.h"
#include "box2d/b2_common.h"
#include "box2d/b2_fixture.h"
#include "box2d/b2_polygon_shape.h"

#include <algorithm>
#include <cmath>

namespace
{
b2Vec2 MapToBody(const Matrix4x4f& m, const Vector2f& p)
{
    return b2Vec2(
        m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3), m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
}

// Shape points more than 1e6 units from the body's origin (or not finite) are refused, as the
// polygon collider refuses them: the library's continuous collision cannot converge out there.
bool IsWithinShapeRange(const b2Vec2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x * p.x + p.y * p.y <= 1e12f;
}

bool CanCreateShape(const Collider2D& collider)
{
    const Velto::GameObject* gameObject = collider.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void OnEdgeCollider2DUpdate(void* receiver, int, MessageData& data)
{
    static_cast<EdgeCollider2D*>(receiver)->UpdateCollider2D(data.GetData<const Polygon2D*>());
}

Vector2f ClampBoxSize(const Vector2f& size)
{
    return Vector2f(std::max(size.x, BoxCollider2D::kMinSize), std::max(size.y, BoxCollider2D::kMinSize));
}

// The bounds a collider added to a drawn object fits itself to: its renderer's, in local space.
bool ColliderRendererBounds2D(const Collider2D& collider, AABB& bounds)
{
    const Velto::GameObject* gameObject = collider.GetGameObjectPtr();
    return gameObject != nullptr && CalculateLocalAABB(*gameObject, &bounds);
}
} // namespace

// ---- box ----

IMPLEMENT_OBJECT_CLASS(BoxCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

void RegisterClass_BoxCollider2D()
{
    Object::RegisterInitializeClassCallback(kClassIDBoxCollider2D, &BoxCollider2D::RegisterClass,
        &BoxCollider2D::InitializeClass, nullptr, &BoxCollider2D::CleanupClass);
}

BoxCollider2D::BoxCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode)
    , m_Size(1.0f, 1.0f)
{
}

BoxCollider2D::~BoxCollider2D() = default;

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
}

void BoxCollider2D::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (!ColliderRendererBounds2D(*this, bounds))
        return;
    m_Size = ClampBoxSize(Vector2f(2.0f * bounds.GetExtent().x, 2.0f * bounds.GetExtent().y));
    m_Offset = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Size = IsFinite2D(m_Size) ? ClampBoxSize(m_Size) : Vector2f(1.0f, 1.0f);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (!IsFinite2D(size))
        return;
    const Vector2f difference = size - m_Size;
    if (difference.x * difference.x + difference.y * difference.y <= Vector2f::epsilon * Vector2f::epsilon)
        return;
    m_Size = ClampBoxSize(size);
    RecreateCollider(true, nullptr);
}

void BoxCollider2D::CreateInternal(Rigidbody2D* exclude)
{
    if (!CanCreateShape(*this))
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, exclude);
    const Vector2f half(0.5f * m_Size.x, 0.5f * m_Size.y);
    const Vector2f corners[4]
        = { Vector2f(m_Offset.x - half.x, m_Offset.y - half.y), Vector2f(m_Offset.x + half.x, m_Offset.y - half.y),
              Vector2f(m_Offset.x + half.x, m_Offset.y + half.y), Vector2f(m_Offset.x - half.x, m_Offset.y + half.y) };
    b2Vec2 points[4];
    bool inRange = true;
    for (int index = 0; index < 4; ++index)
    {
        points[index] = MapToBody(matrix, corners[index]);
        inRange = inRange && IsWithinShapeRange(points[index]);
    }
    if (!inRange || !ValidatePolygonShape(points, 4))
    {
        SetErrorState(kNoShapes);
        return;
    }
    b2PolygonShape shape;
    shape.m_radius = b2_polygonRadius;
    shape.Set(points, 4);
    b2FixtureDef def;
    def.shape = &shape;
    FinalizeCreate(matrix, def, body, nullptr);
}

// ---- circle ----

IMPLEMENT_OBJECT_CLASS(CircleCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

void RegisterClass_CircleCollider2D()
{
    Object::RegisterInitializeClassCallback(kClassIDCircleCollider2D, &CircleCollider2D::RegisterClass,
        &CircleCollider2D::InitializeClass, nullptr, &CircleCollider2D::CleanupClass);
}

CircleCollider2D::CircleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode)
    , m_Radius(0.5f)
{
}

CircleCollider2D::~CircleCollider2D() = default;

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (!ColliderRendererBounds2D(*this, bounds))
        return;
    m_Radius = Clamp2D(std::max(bounds.GetExtent().x, bounds.GetExtent().y), kMinRadius, kMaxRadius);
    m_Offset = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = Clamp2D(m_Radius, kMinRadius, kMaxRadius);
}

void CircleCollider2D::SetRadius(float radius)
{
    if (std::fabs(m_Radius - radius) <= 1e-6f)
        return;
    m_Radius = Clamp2D(radius, kMinRadius, kMaxRadius);
    if (!m_Fixtures.empty())
        RecreateCollider(true, nullptr);
}

void CircleCollider2D::CreateInternal(Rigidbody2D* exclude)
{
    if (!CanCreateShape(*this))
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, exclude);
    const Velto::Transform* transform = Transform2DOf(*this);
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    float radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    radius = std::isnan(radius) ? kMinRadius : Clamp2D(radius, kMinRadius, kMaxRadius);
    b2CircleShape shape;
    shape.m_radius = radius;
    shape.m_p = MapToBody(matrix, m_Offset);
    if (!IsWithinShapeRange(shape.m_p))
    {
        SetErrorState(kNoShapes);
        return;
    }
    b2FixtureDef def;
    def.shape = &shape;
    FinalizeCreate(matrix, def, body, nullptr);
}

// ---- edge ----

IMPLEMENT_OBJECT_CLASS(EdgeCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

void RegisterClass_EdgeCollider2D()
{
    Object::RegisterInitializeClassCallback(kClassIDEdgeCollider2D, &EdgeCollider2D::RegisterClass,
        &EdgeCollider2D::InitializeClass, nullptr, &EdgeCollider2D::CleanupClass);
}

void EdgeCollider2D::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kClassIDEdgeCollider2D, kUpdateCollider2D, &OnEdgeCollider2DUpdate,
        MessageIdentifier::kCollider2DUpdateParameter);
}

EdgeCollider2D::EdgeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode)
    , m_Points { Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f) }
{
}

EdgeCollider2D::~EdgeCollider2D() = default;

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_Points = { Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f) };
}

void EdgeCollider2D::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (!ColliderRendererBounds2D(*this, bounds))
        return;
    const Vector3f& center = bounds.GetCenter();
    const float halfWidth = bounds.GetExtent().x;
    // Too narrow for two points the welding keeps apart: the default line instead.
    if (halfWidth < 5.025e-5f)
    {
        m_Points = { Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f) };
        return;
    }
    const Vector2f line[2] = { Vector2f(center.x - halfWidth, center.y), Vector2f(center.x + halfWidth, center.y) };
    SetPoints(line, 2);
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, unsigned count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    RecreateCollider(true, nullptr);
    return true;
}

void EdgeCollider2D::UpdateCollider2D(const Polygon2D* polygon)
{
    if (polygon == nullptr || polygon->GetPathCount() == 0)
        return;
    const Polygon2D::TPath& path = polygon->GetPath(0);
    SetPoints(path.data(), static_cast<unsigned>(path.size()));
}

void EdgeCollider2D::CreateInternal(Rigidbody2D* exclude)
{
    if (!CanCreateShape(*this))
        return;
    if (m_Points.size() < 2)
    {
        SetErrorState(kNoShapes);
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, exclude);
    std::vector<b2Vec2> kept;
    kept.reserve(m_Points.size());
    for (const Vector2f& point : m_Points)
    {
        const b2Vec2 mapped = MapToBody(matrix, point + m_Offset);
        if (!IsWithinShapeRange(mapped))
        {
            SetErrorState(kNoShapes);
            return;
        }
        if (!kept.empty() && b2DistanceSquared(mapped, kept.back()) <= kWeldDistanceSquared)
            continue;
        kept.push_back(mapped);
    }
    if (kept.size() < 2)
    {
        SetErrorState(kNoShapes);
        return;
    }
    for (size_t index = 1; index < kept.size(); ++index)
        if (b2DistanceSquared(kept[index - 1], kept[index]) < kWeldDistanceSquared)
        {
            SetErrorState(kNoShapes);
            return;
        }
    b2ChainShape chain;
    chain.m_radius = b2_polygonRadius;
    chain.CreateChain(kept.data(), static_cast<int>(kept.size()));
    std::vector<b2Shape*> shapes(1, &chain);
    b2FixtureDef def;
    FinalizeCreate(matrix, def, body, &shapes);
}
