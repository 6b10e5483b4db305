// The polygon collider: its paths are mapped into the body's space, decomposed into convex pieces
// and handed to the base as one polygon fixture each.
#include "Modules/Physics2D/PolygonCollider2D.h"

#include "Modules/Physics2D/ConvexDecomposition2D.h"
#include "Modules/Physics2D/PolygonShapeValidation2D.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Meshes/Geometry/GameObjectBounds.h"
#include "Runtime/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include "box2d/b2_common.h"
#include "box2d/b2_fixture.h"
#include "box2d/b2_polygon_shape.h"

#include <algorithm>
#include <cmath>

namespace
{
void OnPolygonCollider2DUpdate(void* receiver, int, MessageData& data)
{
    static_cast<PolygonCollider2D*>(receiver)->UpdateCollider2D(data.GetData<const Polygon2D*>());
}
} // namespace

IMPLEMENT_OBJECT_CLASS(PolygonCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

void RegisterClass_PolygonCollider2D()
{
    Object::RegisterInitializeClassCallback(kClassIDPolygonCollider2D, &PolygonCollider2D::RegisterClass,
        &PolygonCollider2D::InitializeClass, nullptr, &PolygonCollider2D::CleanupClass);
}

void PolygonCollider2D::InitializeClass()
{
    // Data written before the outline was called points loads into it.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_Poly", "m_Points");
    Velto::GameObject::RegisterMessageHandler(kClassIDPolygonCollider2D, kUpdateCollider2D, &OnPolygonCollider2DUpdate,
        MessageIdentifier::kCollider2DUpdateParameter);
}

PolygonCollider2D::PolygonCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
}

PolygonCollider2D::~PolygonCollider2D() = default;

void PolygonCollider2D::Reset()
{
    Super::Reset();
    m_Points.SetPathCount(0);
}

void PolygonCollider2D::SmartReset()
{
    Super::SmartReset();
    const Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        CreatePrimitive(5, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), false);
        return;
    }
    // The drawn sprite's own outline first, holes included.
    if (const SpriteRenderer* renderer
        = dynamic_cast<SpriteRenderer*>(gameObject->QueryComponentImplementation(kClassIDSpriteRenderer)))
        if (Sprite* sprite = renderer->GetSprite().Resolve())
        {
            m_Points.GenerateFrom(sprite, Vector2f(0.0f, 0.0f), 0.25f, 200, true);
            if (m_Points.GetPathCount() > 0)
                return;
        }
    // Else a pentagon around whatever is drawn, or around the origin.
    AABB bounds;
    if (CalculateLocalAABB(*gameObject, &bounds))
    {
        const float radius = std::max(bounds.GetExtent().x, bounds.GetExtent().y);
        const float scale = radius > 0.0f ? radius : 1.0f;
        CreatePrimitive(5, Vector2f(scale, scale), Vector2f(bounds.GetCenter().x, bounds.GetCenter().y), false);
        return;
    }
    CreatePrimitive(5, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), false);
}

void PolygonCollider2D::CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool refresh)
{
    m_Points.GenerateNSidedPolygon(sides, scale, offset);
    if (refresh)
        RefreshPoly();
}

void PolygonCollider2D::UpdateCollider2D(const Polygon2D* polygon)
{
    if (polygon == nullptr || polygon->GetPathCount() == 0)
        return;
    m_Points.SetPath(0, polygon->GetPath(0));
    RefreshPoly();
}

int PolygonCollider2D::TransformPoints(
    const Polygon2D::TPath& path, const Matrix4x4f& m, const Vector2f& offset, std::vector<b2Vec2>& out)
{
    out.clear();
    for (const Vector2f& point : path)
    {
        const float x = point.x + offset.x;
        const float y = point.y + offset.y;
        const float tx = m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3);
        const float ty = m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3);
        const float tz = m.Get(2, 0) * x + m.Get(2, 1) * y + m.Get(2, 3);
        if (!std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(tz) || tx * tx + ty * ty + tz * tz > 1e12f)
        {
            out.clear();
            return 0;
        }
        const b2Vec2 mapped(tx, ty);
        if (!out.empty() && b2DistanceSquared(mapped, out.back()) <= kWeldDistanceSquared)
            continue;
        out.push_back(mapped);
    }
    return static_cast<int>(out.size());
}

bool PolygonCollider2D::ExtractConvexShapes(std::vector<b2PolygonShape>& shapes, const Matrix4x4f& m)
{
    shapes.clear();
    std::vector<std::vector<Vector2f>> contours;
    std::vector<b2Vec2> mapped;
    for (int index = 0; index < m_Points.GetPathCount(); ++index)
    {
        const Polygon2D::TPath& path = m_Points.GetPath(index);
        if (path.size() < 3 || TransformPoints(path, m, m_Offset, mapped) < 3)
            continue;
        contours.emplace_back();
        for (const b2Vec2& point : mapped)
            contours.back().push_back(Vector2f(point.x, point.y));
    }
    if (contours.empty())
        return false;

    std::vector<std::vector<Vector2f>> pieces;
    DecomposeIntoConvexPieces(contours, pieces);
    shapes.reserve(pieces.size());
    for (const std::vector<Vector2f>& piece : pieces)
    {
        b2Vec2 vertices[kMaxConvexPieceVertices];
        int count = 0;
        for (const Vector2f& corner : piece)
        {
            const b2Vec2 vertex(corner.x, corner.y);
            if (count > 0 && b2DistanceSquared(vertex, vertices[count - 1]) <= kWeldDistanceSquared)
                continue;
            if (count == kMaxConvexPieceVertices)
            {
                count = 0;
                break;
            }
            vertices[count++] = vertex;
        }
        if (count < 3 || !ValidatePolygonShape(vertices, count))
        {
            SetErrorState(kSomePiecesDropped);
            continue;
        }
        shapes.emplace_back();
        shapes.back().m_radius = b2_polygonRadius;
        shapes.back().Set(vertices, count);
    }
    return !shapes.empty();
}

void PolygonCollider2D::CreateInternal(Rigidbody2D* exclude)
{
    const Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Only the first path decides whether there is an outline at all.
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() <= 2)
    {
        SetErrorState(kNoShapes);
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, exclude);
    std::vector<b2PolygonShape> pieces;
    if (!ExtractConvexShapes(pieces, matrix))
    {
        SetErrorState(kNoShapes);
        return;
    }
    std::vector<b2Shape*> shapes;
    shapes.reserve(pieces.size());
    for (b2PolygonShape& piece : pieces)
        shapes.push_back(&piece);
    b2FixtureDef def;
    FinalizeCreate(matrix, def, body, &shapes);
}
