// The world manager's spatial queries: ray and line casts, circle and box casts, overlaps with a
// point, a rectangle or a circle, 3D rays against the colliders' planes, and the particle
// system's batch of swept circles. Every query filters by trigger setting, layer and depth and
// reports a collider once.
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Math/Ray.h"

#include "box2d/b2_body.h"
#include "box2d/b2_chain_shape.h"
#include "box2d/b2_circle_shape.h"
#include "box2d/b2_collision.h"
#include "box2d/b2_distance.h"
#include "box2d/b2_edge_shape.h"
#include "box2d/b2_fixture.h"
#include "box2d/b2_polygon_shape.h"
#include "box2d/b2_time_of_impact.h"
#include "box2d/b2_world.h"
#include "box2d/b2_world_callbacks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
const float kInfiniteQueryDistance = 100000.0f;
const float kZeroSegmentLengthSquared = 1.4210855e-14f;
const float kMinCastSize = 0.0001f;
const float kOverlapDistance = 2.5e-5f;
const float kStartTouchTime = 1.1920929e-6f;

Collider2D* QueryCollider(const b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

// The filters every query applies to the fixtures the library reports.
struct QueryFilter2D
{
    QueryFilter2D(int mask, float minDepth, float maxDepth)
        : layerMask(mask)
    {
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        hitTriggers = settings == nullptr || settings->GetQueriesHitTriggers();
        low = std::max(minDepth, -FLT_MAX);
        high = std::min(maxDepth, FLT_MAX);
        if (!(low < high))
            std::swap(low, high);
        // The whole range needs no look at the collider's transform.
        checkDepth = !(low <= -FLT_MAX && high >= FLT_MAX);
    }

    bool Passes(const b2Fixture* fixture) const
    {
        if (fixture->IsSensor() && !hitTriggers)
            return false;
        const Collider2D* collider = QueryCollider(fixture);
        if (collider == nullptr || (layerMask & (1 << Layer2DOf(*collider))) == 0)
            return false;
        if (!checkDepth)
            return true;
        const Velto::Transform* transform = Transform2DOf(*collider);
        const float z = transform != nullptr ? transform->GetPosition().z : 0.0f;
        return z >= low && z <= high;
    }

    int layerMask;
    bool hitTriggers;
    float low;
    float high;
    bool checkDepth;
};

Vector2f NormalizeDirection2D(const Vector2f& direction)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    return length > 0.0f && std::isfinite(length) ? direction / length : Vector2f(0.0f, 0.0f);
}

float ColliderDepth(const Collider2D* collider)
{
    const Velto::Transform* transform = Transform2DOf(*collider);
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

void AddUniqueCollider(std::vector<Collider2D*>& colliders, Collider2D* collider)
{
    if (std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
        colliders.push_back(collider);
}

void SortByDepth(std::vector<Collider2D*>& colliders)
{
    std::stable_sort(colliders.begin(), colliders.end(),
        [](const Collider2D* a, const Collider2D* b) { return ColliderDepth(a) < ColliderDepth(b); });
}

void SortByFraction(std::vector<RaycastHit2D>& hits)
{
    std::stable_sort(
        hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
}

// The single forms: the whole query into a temporary list, then its first results.
template<class AllQuery>
int FirstHits(RaycastHit2D* results, int maximum, AllQuery query)
{
    if (maximum <= 0 || results == nullptr)
        return 0;
    std::vector<RaycastHit2D> hits;
    query(hits);
    const int count = std::min(static_cast<int>(hits.size()), maximum);
    std::copy(hits.begin(), hits.begin() + count, results);
    return count;
}

// Collects every fixture whose box meets the query box and that passes the filters.
class FixtureCollector2D : public b2QueryCallback
{
public:
    explicit FixtureCollector2D(const QueryFilter2D& filter)
        : m_Filter(filter)
    {
    }
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (m_Filter.Passes(fixture))
            fixtures.push_back(fixture);
        return true;
    }
    std::vector<b2Fixture*> fixtures;

private:
    const QueryFilter2D& m_Filter;
};

void CollectFixtures(const b2AABB& box, const QueryFilter2D& filter, std::vector<b2Fixture*>& fixtures)
{
    const b2World* world = GetPhysicsWorld2D();
    if (world == nullptr || !box.IsValid())
        return;
    FixtureCollector2D collector(filter);
    world->QueryAABB(&collector, box);
    fixtures.swap(collector.fixtures);
}

// The ray cast callback: one hit per collider, the smallest fraction kept; never clips the ray.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const QueryFilter2D& filter, const b2Vec2& start, std::vector<RaycastHit2D>& hits)
        : m_Filter(filter)
        , m_Start(start)
        , m_Hits(hits)
    {
    }
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        if (!m_Filter.Passes(fixture))
            return 1.0f;
        Collider2D* collider = QueryCollider(fixture);
        RaycastHit2D hit;
        hit.centroid = Vector2f(point.x, point.y);
        hit.point = hit.centroid;
        hit.normal = Vector2f(normal.x, normal.y);
        hit.distance = fraction > 0.0f ? (point - m_Start).Length() : 0.0f;
        hit.fraction = fraction;
        hit.collider = collider;
        for (RaycastHit2D& existing : m_Hits)
        {
            if (existing.collider != collider)
                continue;
            if (fraction < existing.fraction)
                existing = hit;
            return 1.0f;
        }
        m_Hits.push_back(hit);
        return 1.0f;
    }

private:
    const QueryFilter2D& m_Filter;
    b2Vec2 m_Start;
    std::vector<RaycastHit2D>& m_Hits;
};

// The shape a cast sweeps: a circle or a box.
struct CastShape2D
{
    b2CircleShape circle;
    b2PolygonShape polygon;
    bool isCircle = true;

    const b2Shape& Shape() const { return isCircle ? static_cast<const b2Shape&>(circle) : polygon; }
};

// The manifold between the cast shape at its impact pose and one child of a collider's shape, with
// the normal pointing away from the collider. False when the manifold has no point.
bool CastContact(const CastShape2D& cast, const b2Transform& castTransform, const b2Shape& shape, int child,
    const b2Transform& shapeTransform, b2Vec2& point, b2Vec2& normal)
{
    b2Manifold manifold;
    manifold.pointCount = 0;
    b2WorldManifold world;
    const b2Shape* target = &shape;
    b2EdgeShape edge;
    if (shape.GetType() == b2Shape::e_chain)
    {
        static_cast<const b2ChainShape&>(shape).GetChildEdge(&edge, child);
        target = &edge;
    }
    bool flipped = false;
    switch (target->GetType())
    {
    case b2Shape::e_circle:
    {
        const b2CircleShape* circle = static_cast<const b2CircleShape*>(target);
        if (cast.isCircle)
            b2CollideCircles(&manifold, circle, shapeTransform, &cast.circle, castTransform);
        else
        {
            b2CollidePolygonAndCircle(&manifold, &cast.polygon, castTransform, circle, shapeTransform);
            flipped = true;
        }
        break;
    }
    case b2Shape::e_polygon:
    {
        const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(target);
        if (cast.isCircle)
            b2CollidePolygonAndCircle(&manifold, polygon, shapeTransform, &cast.circle, castTransform);
        else
            b2CollidePolygons(&manifold, polygon, shapeTransform, &cast.polygon, castTransform);
        break;
    }
    case b2Shape::e_edge:
    {
        const b2EdgeShape* edgeShape = static_cast<const b2EdgeShape*>(target);
        if (cast.isCircle)
            b2CollideEdgeAndCircle(&manifold, edgeShape, shapeTransform, &cast.circle, castTransform);
        else
            b2CollideEdgeAndPolygon(&manifold, edgeShape, shapeTransform, &cast.polygon, castTransform);
        break;
    }
    default:
        return false;
    }
    if (manifold.pointCount == 0)
        return false;
    if (flipped)
        world.Initialize(&manifold, castTransform, cast.Shape().m_radius, shapeTransform, target->m_radius);
    else
        world.Initialize(&manifold, shapeTransform, target->m_radius, castTransform, cast.Shape().m_radius);
    point = world.points[0];
    normal = flipped ? -world.normal : world.normal;
    return true;
}

// Sweeps the cast shape from start to end against every fixture its path's box meets.
int RunCastQuery(const CastShape2D& cast, const b2Vec2& start, const b2Vec2& end, const QueryFilter2D& filter,
    std::vector<RaycastHit2D>& hits)
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const bool startInColliders = settings == nullptr || settings->GetQueriesStartInColliders();
    const b2Shape& shape = cast.Shape();
    b2AABB startBox;
    b2AABB endBox;
    shape.ComputeAABB(&startBox, b2Transform(start, b2Rot(0.0f)), 0);
    shape.ComputeAABB(&endBox, b2Transform(end, b2Rot(0.0f)), 0);
    b2AABB region;
    region.Combine(startBox, endBox);
    std::vector<b2Fixture*> fixtures;
    CollectFixtures(region, filter, fixtures);

    struct Impact
    {
        b2Fixture* fixture;
        int child;
        float time;
    };
    std::vector<Impact> impacts;
    const b2Transform startTransform(start, b2Rot(0.0f));
    for (b2Fixture* fixture : fixtures)
    {
        const b2Shape* other = fixture->GetShape();
        const b2Transform& otherTransform = fixture->GetBody()->GetTransform();
        Impact best { fixture, -1, 1.0f };
        for (int child = 0; child < other->GetChildCount(); ++child)
        {
            b2TOIInput input;
            input.proxyA.Set(&shape, 0);
            input.proxyB.Set(other, child);
            input.sweepA.localCenter.SetZero();
            input.sweepA.c0 = start;
            input.sweepA.c = end;
            input.sweepA.a0 = 0.0f;
            input.sweepA.a = 0.0f;
            input.sweepA.alpha0 = 0.0f;
            input.sweepB.localCenter.SetZero();
            input.sweepB.c0 = otherTransform.p;
            input.sweepB.c = otherTransform.p;
            input.sweepB.a0 = otherTransform.q.GetAngle();
            input.sweepB.a = input.sweepB.a0;
            input.sweepB.alpha0 = 0.0f;
            input.tMax = best.time;
            b2TOIOutput output;
            b2TimeOfImpact(&output, &input);
            const bool touching = output.state == b2TOIOutput::e_touching;
            const bool overlapped = output.state == b2TOIOutput::e_overlapped;
            if (!touching && !(overlapped && startInColliders))
                continue;
            if (touching && !startInColliders && output.t <= kStartTouchTime
                && b2TestOverlap(&shape, 0, other, child, startTransform, otherTransform))
                continue;
            const float time = overlapped ? 0.0f : output.t;
            if (best.child < 0 || time < best.time)
                best = Impact { fixture, child, time };
        }
        if (best.child >= 0)
            impacts.push_back(best);
    }
    std::stable_sort(impacts.begin(), impacts.end(), [](const Impact& a, const Impact& b) { return a.time < b.time; });
    const int before = static_cast<int>(hits.size());
    for (const Impact& impact : impacts)
    {
        Collider2D* collider = QueryCollider(impact.fixture);
        bool seen = false;
        for (const RaycastHit2D& hit : hits)
            seen = seen || hit.collider == collider;
        if (seen)
            continue;
        const b2Vec2 centroid = start + impact.time * (end - start);
        b2Vec2 point;
        b2Vec2 normal;
        if (!CastContact(cast, b2Transform(centroid, b2Rot(0.0f)), *impact.fixture->GetShape(), impact.child,
                impact.fixture->GetBody()->GetTransform(), point, normal))
            continue;
        RaycastHit2D hit;
        hit.centroid = Vector2f(centroid.x, centroid.y);
        hit.point = Vector2f(point.x, point.y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.distance = (centroid - start).Length();
        hit.fraction = impact.time;
        hit.collider = collider;
        hits.push_back(hit);
    }
    return static_cast<int>(hits.size()) - before;
}

// The segment of a ray: its end 100000 along the direction when the distance is not finite.
b2Vec2 RayEnd(const Vector2f& origin, const Vector2f& direction, float distance)
{
    Vector2f offset = direction * distance;
    if (!IsFinite2D(offset))
        offset = direction * kInfiniteQueryDistance;
    return b2Vec2(origin.x + offset.x, origin.y + offset.y);
}

void ScaleInfiniteFractions(float distance, std::vector<RaycastHit2D>& hits, size_t from)
{
    if (distance != std::numeric_limits<float>::infinity())
        return;
    for (size_t index = from; index < hits.size(); ++index)
        hits[index].fraction *= kInfiniteQueryDistance;
}

float CastDistance(float distance)
{
    return std::isfinite(distance) ? distance : kInfiniteQueryDistance;
}

// Whether the shape and a fixture's shape child lie within the overlap distance of each other.
bool ShapesOverlap(const b2Shape& shape, const b2Fixture* fixture)
{
    const b2Shape* other = fixture->GetShape();
    for (int child = 0; child < other->GetChildCount(); ++child)
    {
        b2DistanceInput input;
        input.proxyA.Set(&shape, 0);
        input.proxyB.Set(other, child);
        input.transformA.SetIdentity();
        input.transformB = fixture->GetBody()->GetTransform();
        input.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        if (output.distance < kOverlapDistance)
            return true;
    }
    return false;
}

int OverlapShape(const b2Shape& shape, const QueryFilter2D& filter, std::vector<Collider2D*>& results)
{
    b2AABB box;
    shape.ComputeAABB(&box, b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)), 0);
    std::vector<b2Fixture*> fixtures;
    CollectFixtures(box, filter, fixtures);
    std::vector<Collider2D*> found;
    for (const b2Fixture* fixture : fixtures)
        if (ShapesOverlap(shape, fixture))
            AddUniqueCollider(found, QueryCollider(fixture));
    SortByDepth(found);
    results.insert(results.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}
} // namespace

// ---- ray and line casts ----

int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
    float maxDepth, bool startInColliders, std::vector<RaycastHit2D>& results)
{
    const b2World* world = GetPhysicsWorld2D();
    if (world == nullptr || !IsFinite2D(start) || !IsFinite2D(end))
        return 0;
    const QueryFilter2D filter(layerMask, minDepth, maxDepth);
    const Vector2f segment = end - start;
    const float lengthSquared = segment.x * segment.x + segment.y * segment.y;
    const bool hasLength = lengthSquared > kZeroSegmentLengthSquared;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    std::vector<RaycastHit2D> hits;
    if (startInColliders || settings == nullptr || settings->GetQueriesStartInColliders())
    {
        std::vector<Collider2D*> inside;
        OverlapPointAll(start, layerMask, minDepth, maxDepth, inside);
        const Vector2f back = hasLength ? NormalizeDirection2D(-segment) : Vector2f(0.0f, 0.0f);
        for (Collider2D* collider : inside)
            hits.push_back(RaycastHit2D { start, start, back, 0.0f, 0.0f, collider });
    }
    if (hasLength)
    {
        Raycast2DQuery query(filter, b2Vec2(start.x, start.y), hits);
        world->RayCast(&query, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
    }
    SortByFraction(hits);
    results.insert(results.end(), hits.begin(), hits.end());
    return static_cast<int>(hits.size());
}

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
    float maxDepth, bool startInColliders, RaycastHit2D* results, int maximum)
{
    return FirstHits(results, maximum,
        [&](std::vector<RaycastHit2D>& hits)
        { return LinecastAll(start, end, layerMask, minDepth, maxDepth, startInColliders, hits); });
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
    float minDepth, float maxDepth, bool startInColliders, std::vector<RaycastHit2D>& results)
{
    const Vector2f unit = NormalizeDirection2D(direction);
    const b2Vec2 end = RayEnd(origin, unit, distance);
    const size_t from = results.size();
    const int count
        = LinecastAll(origin, Vector2f(end.x, end.y), layerMask, minDepth, maxDepth, startInColliders, results);
    ScaleInfiniteFractions(distance, results, from);
    return count;
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
    float minDepth, float maxDepth, bool startInColliders, RaycastHit2D* results, int maximum)
{
    return FirstHits(results, maximum,
        [&](std::vector<RaycastHit2D>& hits)
        { return RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, startInColliders, hits); });
}

// ---- shape casts ----

int Physics2DManager::CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
    int layerMask, float minDepth, float maxDepth, std::vector<RaycastHit2D>& results)
{
    if (!(radius > kMinCastSize) || !std::isfinite(radius) || !IsFinite2D(origin) || GetPhysicsWorld2D() == nullptr)
        return 0;
    CastShape2D cast;
    cast.circle.m_radius = radius;
    cast.circle.m_p.SetZero();
    const Vector2f unit = NormalizeDirection2D(direction);
    const float length = CastDistance(distance);
    const b2Vec2 start(origin.x, origin.y);
    const b2Vec2 end = start + length * b2Vec2(unit.x, unit.y);
    const size_t from = results.size();
    const int count = RunCastQuery(cast, start, end, QueryFilter2D(layerMask, minDepth, maxDepth), results);
    ScaleInfiniteFractions(distance, results, from);
    return count;
}

int Physics2DManager::CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
    int layerMask, float minDepth, float maxDepth, RaycastHit2D* results, int maximum)
{
    return FirstHits(results, maximum,
        [&](std::vector<RaycastHit2D>& hits)
        { return CircleCastAll(origin, radius, direction, distance, layerMask, minDepth, maxDepth, hits); });
}

int Physics2DManager::BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction,
    float distance, int layerMask, float minDepth, float maxDepth, std::vector<RaycastHit2D>& results)
{
    if (!(size.x > kMinCastSize) || !(size.y > kMinCastSize) || !IsFinite2D(size) || !IsFinite2D(origin)
        || !std::isfinite(angle) || GetPhysicsWorld2D() == nullptr)
        return 0;
    CastShape2D cast;
    cast.isCircle = false;
    cast.polygon.SetAsBox(0.5f * size.x, 0.5f * size.y, b2Vec2(0.0f, 0.0f), angle * kDegreesToRadians2D);
    cast.polygon.m_radius = b2_polygonRadius;
    const Vector2f unit = NormalizeDirection2D(direction);
    const float length = CastDistance(distance);
    const b2Vec2 start(origin.x, origin.y);
    const b2Vec2 end = start + length * b2Vec2(unit.x, unit.y);
    const size_t from = results.size();
    const int count = RunCastQuery(cast, start, end, QueryFilter2D(layerMask, minDepth, maxDepth), results);
    ScaleInfiniteFractions(distance, results, from);
    return count;
}

int Physics2DManager::BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction,
    float distance, int layerMask, float minDepth, float maxDepth, RaycastHit2D* results, int maximum)
{
    return FirstHits(results, maximum,
        [&](std::vector<RaycastHit2D>& hits)
        { return BoxCastAll(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, hits); });
}

// ---- overlaps ----

int Physics2DManager::OverlapPointAll(
    const Vector2f& point, int layerMask, float minDepth, float maxDepth, std::vector<Collider2D*>& results)
{
    if (!IsFinite2D(point))
        return 0;
    const QueryFilter2D filter(layerMask, minDepth, maxDepth);
    b2AABB box;
    box.lowerBound.Set(point.x, point.y);
    box.upperBound = box.lowerBound;
    std::vector<b2Fixture*> fixtures;
    CollectFixtures(box, filter, fixtures);
    std::vector<Collider2D*> found;
    for (const b2Fixture* fixture : fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            AddUniqueCollider(found, QueryCollider(fixture));
    SortByDepth(found);
    results.insert(results.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

Collider2D* Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> found;
    OverlapPointAll(point, layerMask, minDepth, maxDepth, found);
    return found.empty() ? nullptr : found.front();
}

int Physics2DManager::OverlapAreaAll(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth,
    float maxDepth, std::vector<Collider2D*>& results)
{
    if (!IsFinite2D(a) || !IsFinite2D(b))
        return 0;
    const b2Vec2 low(std::min(a.x, b.x), std::min(a.y, b.y));
    const b2Vec2 high(std::max(a.x, b.x), std::max(a.y, b.y));
    const b2Vec2 corners[4] = { low, b2Vec2(high.x, low.y), high, b2Vec2(low.x, high.y) };
    b2PolygonShape rectangle;
    rectangle.m_count = 4;
    for (int index = 0; index < 4; ++index)
        rectangle.m_vertices[index] = corners[index];
    rectangle.m_normals[0].Set(0.0f, -1.0f);
    rectangle.m_normals[1].Set(1.0f, 0.0f);
    rectangle.m_normals[2].Set(0.0f, 1.0f);
    rectangle.m_normals[3].Set(-1.0f, 0.0f);
    rectangle.m_centroid = 0.5f * (low + high);
    rectangle.m_radius = b2_polygonRadius;
    return OverlapShape(rectangle, QueryFilter2D(layerMask, minDepth, maxDepth), results);
}

Collider2D* Physics2DManager::OverlapArea(
    const Vector2f& a, const Vector2f& b, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> found;
    OverlapAreaAll(a, b, layerMask, minDepth, maxDepth, found);
    return found.empty() ? nullptr : found.front();
}

int Physics2DManager::OverlapCircleAll(const Vector2f& center, float radius, int layerMask, float minDepth,
    float maxDepth, std::vector<Collider2D*>& results)
{
    if (!(radius >= 0.00001f))
        return OverlapPointAll(center, layerMask, minDepth, maxDepth, results);
    if (!IsFinite2D(center) || !std::isfinite(radius))
        return 0;
    b2CircleShape circle;
    circle.m_p.Set(center.x, center.y);
    circle.m_radius = radius;
    return OverlapShape(circle, QueryFilter2D(layerMask, minDepth, maxDepth), results);
}

Collider2D* Physics2DManager::OverlapCircle(
    const Vector2f& center, float radius, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> found;
    OverlapCircleAll(center, radius, layerMask, minDepth, maxDepth, found);
    return found.empty() ? nullptr : found.front();
}

// ---- 3D rays against the colliders' planes ----

int Physics2DManager::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance,
    int layerMask, std::vector<RaycastHit2D>& results)
{
    const float length = std::sqrt(Dot(direction, direction));
    const Vector3f unit = length > 0.0f && std::isfinite(length) ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
    const bool infinite = !std::isfinite(distance);
    const float reach = infinite ? kInfiniteQueryDistance : distance;
    const Vector3f end = origin + unit * reach;
    if (!(std::fabs(origin.z - end.z) > 0.000001f))
        return 0;
    std::vector<RaycastHit2D> hits;
    LinecastAll(Vector2f(origin.x, origin.y), Vector2f(end.x, end.y), layerMask, origin.z, end.z, true, hits);
    const bool ascending = origin.z < end.z;
    std::stable_sort(hits.begin(), hits.end(),
        [ascending](const RaycastHit2D& a, const RaycastHit2D& b)
        {
            return ascending ? ColliderDepth(a.collider) < ColliderDepth(b.collider)
                             : ColliderDepth(a.collider) > ColliderDepth(b.collider);
        });
    int count = 0;
    for (RaycastHit2D hit : hits)
    {
        const float t = (ColliderDepth(hit.collider) - origin.z) / unit.z;
        if (!std::isfinite(t) || t < 0.0f)
            continue;
        const Vector3f point = origin + unit * t;
        if (!hit.collider->OverlapPoint(Vector2f(point.x, point.y)))
            continue;
        hit.point = Vector2f(point.x, point.y);
        hit.centroid = hit.point;
        hit.distance = infinite ? t : t / reach;
        hit.fraction = hit.distance;
        results.push_back(hit);
        ++count;
    }
    return count;
}

int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
    int layerMask, RaycastHit2D* results, int maximum)
{
    return FirstHits(results, maximum,
        [&](std::vector<RaycastHit2D>& hits)
        { return GetRayIntersectionAll(origin, direction, distance, layerMask, hits); });
}

bool Physics2DManager::Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& hit)
{
    return GetRayIntersection(ray.GetOrigin(), ray.GetDirection(), distance, layerMask, &hit, 1) == 1;
}

int Physics2DManager::BatchIntersect(const dynamic_array<BatchedRaycast, 4>& raycasts,
    dynamic_array<BatchedRaycastResult, 4>& results, unsigned layerMask, int limit)
{
    // At most limit results, and never past the slots the caller made.
    const int capacity = std::min(limit, static_cast<int>(results.size()));
    int count = 0;
    for (size_t index = 0; index < raycasts.size() && count < capacity; ++index)
    {
        const BatchedRaycast& ray = raycasts[index];
        const Vector2f from(ray.from.x, ray.from.y);
        const Vector2f offset(ray.to.x - ray.from.x, ray.to.y - ray.from.y);
        const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        RaycastHit2D hit;
        if (CircleCast(from, ray.radius, offset, length, static_cast<int>(layerMask), -FLT_MAX, FLT_MAX, &hit, 1) == 0)
            continue;
        BatchedRaycastResult& result = results[static_cast<size_t>(count++)];
        result.index = ray.index;
        result.point = Vector3f(hit.centroid.x + b2_polygonRadius * hit.normal.x,
            hit.centroid.y + b2_polygonRadius * hit.normal.y, ray.to.z);
        result.normal = Vector3f(hit.normal.x, hit.normal.y, 0.0f);
        result.colliderInstanceID = hit.collider->GetInstanceID();
        const Rigidbody2D* rigidbody = hit.collider->GetAttachedRigidbody(false);
        result.bodyInstanceID = rigidbody != nullptr ? rigidbody->GetInstanceID() : result.colliderInstanceID;
    }
    return count;
}
