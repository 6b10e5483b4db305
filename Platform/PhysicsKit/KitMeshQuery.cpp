#include "Platform/PhysicsKit/KitMeshQuery.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace physx
{
namespace
{
btVector3 KitMeshToBullet(const PxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

PxVec3 KitMeshFromBullet(const btVector3& v)
{
    return PxVec3(v.x(), v.y(), v.z());
}

PxBounds3 KitScaledBounds(const PxBounds3& bounds, const PxVec3& scale)
{
    const PxVec3 a = bounds.minimum.multiply(scale);
    const PxVec3 b = bounds.maximum.multiply(scale);
    PxBounds3 out;
    out.minimum = PxVec3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    out.maximum = PxVec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    return out;
}

// Where the ray enters and leaves the box; false when it misses it within maxDist.
bool KitRaySpan(
    const PxVec3& origin, const PxVec3& dir, const PxBounds3& box, PxReal maxDist, PxReal& enter, PxReal& leave)
{
    const PxReal o[3] = { origin.x, origin.y, origin.z };
    const PxReal d[3] = { dir.x, dir.y, dir.z };
    const PxReal lo[3] = { box.minimum.x, box.minimum.y, box.minimum.z };
    const PxReal hi[3] = { box.maximum.x, box.maximum.y, box.maximum.z };
    enter = 0.0f;
    leave = maxDist;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(d[axis]) < 1e-12f)
        {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return false;
            continue;
        }
        PxReal t0 = (lo[axis] - o[axis]) / d[axis];
        PxReal t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    return true;
}

// The convex hull as the intersection of its planes: where the ray is inside all of them.
bool KitRayConvex(
    const PxConvexMeshGeometry& geometry, const PxVec3& origin, const PxVec3& dir, PxReal maxDist, PxRaycastHit& hit)
{
    const PxVec3 inverse(1.0f / geometry.scale.scale.x, 1.0f / geometry.scale.scale.y, 1.0f / geometry.scale.scale.z);
    // In the mesh's unscaled space the ray is o / s + t d / s, with the same t.
    const PxVec3 o = origin.multiply(inverse);
    const PxVec3 d = dir.multiply(inverse);
    PxReal enter = -3.4028235e38f, leave = maxDist;
    PxVec3 enterNormal;
    bool entered = false;
    for (const PxHullPlane& plane : geometry.convexMesh->m_Planes)
    {
        const PxReal distance = plane.normal.dot(o) - plane.distance;
        const PxReal rate = plane.normal.dot(d);
        if (std::fabs(rate) < 1e-12f)
        {
            if (distance > 0.0f)
                return false;
            continue;
        }
        const PxReal t = -distance / rate;
        if (rate < 0.0f)
        {
            if (t > enter)
            {
                enter = t;
                enterNormal = plane.normal;
                entered = true;
            }
        }
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    if (leave < 0.0f)
        return false;
    if (enter <= 0.0f || !entered)
    {
        hit.distance = 0.0f;
        hit.normal = -dir;
    }
    else
    {
        hit.distance = enter;
        hit.normal = enterNormal.multiply(inverse).getNormalized();
    }
    hit.faceIndex = 0xFFFFFFFF;
    return hit.distance <= maxDist;
}

// Keeps the closest triangle the ray crosses.
struct KitClosestTriangle : btTriangleRaycastCallback
{
    KitClosestTriangle(const btVector3& from, const btVector3& to, unsigned flags)
        : btTriangleRaycastCallback(from, to, flags)
    {
    }
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangleIndex) override
    {
        if (fraction < bestFraction)
        {
            bestFraction = fraction;
            bestNormal = normal;
            bestTriangle = triangleIndex;
            found = true;
        }
        return fraction;
    }
    btScalar bestFraction = 1.0f;
    btVector3 bestNormal;
    int bestTriangle = -1;
    bool found = false;
};

// Barycentric coordinates (u, v) of p in the triangle a, b, c: p = (1 - u - v) a + u b + v c.
void KitBarycentric(const PxVec3& p, const PxVec3& a, const PxVec3& b, const PxVec3& c, PxReal& u, PxReal& v)
{
    const PxVec3 e0 = b - a, e1 = c - a, e2 = p - a;
    const PxReal d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = e2.dot(e0), d21 = e2.dot(e1);
    const PxReal denominator = d00 * d11 - d01 * d01;
    if (denominator == 0.0f)
    {
        u = v = 0.0f;
        return;
    }
    u = (d11 * d20 - d01 * d21) / denominator;
    v = (d00 * d21 - d01 * d20) / denominator;
}

bool KitRayTriangleMesh(const PxTriangleMeshGeometry& geometry, const PxVec3& origin, const PxVec3& dir, PxReal maxDist,
    bool bothSides, PxRaycastHit& hit)
{
    const PxTriangleMesh& mesh = *geometry.triangleMesh;
    const PxVec3 scale = geometry.scale.scale;
    const PxVec3 inverse(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z);
    PxReal enter = 0.0f, leave = 0.0f;
    // The ray is cut to the mesh's box, so a ray of unbounded length stays finite.
    PxBounds3 box = KitScaledBounds(mesh.getLocalBounds(), scale);
    box.minimum = box.minimum - PxVec3(1e-4f);
    box.maximum = box.maximum + PxVec3(1e-4f);
    if (!KitRaySpan(origin, dir, box, maxDist, enter, leave))
        return false;
    const PxVec3 from = origin.multiply(inverse);
    const PxVec3 to = (origin + dir * leave).multiply(inverse);
    const bool doubleSided = bothSides || (geometry.meshFlags & PxMeshGeometryFlag::eDOUBLE_SIDED) != 0;
    KitClosestTriangle callback(KitMeshToBullet(from), KitMeshToBullet(to),
        doubleSided ? btTriangleRaycastCallback::kF_None : btTriangleRaycastCallback::kF_FilterBackfaces);
    mesh.GetBulletShape().performRaycast(&callback, KitMeshToBullet(from), KitMeshToBullet(to));
    if (!callback.found || callback.bestTriangle < 0 || PxU32(callback.bestTriangle) >= mesh.getNbTriangles())
        return false;
    hit.distance = callback.bestFraction * leave;
    hit.normal = KitMeshFromBullet(callback.bestNormal).multiply(inverse).getNormalized();
    hit.faceIndex = static_cast<PxU32>(callback.bestTriangle);
    const PxU32* corners = &mesh.m_Indices[size_t(hit.faceIndex) * 3];
    KitBarycentric(from + (to - from) * callback.bestFraction, mesh.m_Vertices[corners[0]], mesh.m_Vertices[corners[1]],
        mesh.m_Vertices[corners[2]], hit.u, hit.v);
    return true;
}

// A Bullet height field over the kit's samples, with the offset from the kit's corner origin to
// Bullet's centred one.
btHeightfieldTerrainShape* KitMakeHeightFieldShape(const PxHeightFieldGeometry& geometry, PxVec3& offset)
{
    const PxHeightField& field = *geometry.heightField;
    btHeightfieldTerrainShape* shape
        = new btHeightfieldTerrainShape(static_cast<int>(field.getNbRows()), static_cast<int>(field.getNbColumns()),
            field.m_BulletHeights.data(), 1.0f, field.getMinHeight(), field.getMaxHeight(), 1, false);
    shape->setLocalScaling(btVector3(geometry.rowScale, geometry.heightScale, geometry.columnScale));
    offset = PxVec3(0.5f * (field.getNbRows() - 1) * geometry.rowScale,
        0.5f * (PxReal(field.getMinHeight()) + PxReal(field.getMaxHeight())) * geometry.heightScale,
        0.5f * (field.getNbColumns() - 1) * geometry.columnScale);
    return shape;
}

// Whether the point lies over the field's grid and under its surface.
bool KitUnderHeightFieldSurface(
    const btHeightfieldTerrainShape& shape, const PxVec3& offset, const PxBounds3& box, const PxVec3& point)
{
    if (point.x < box.minimum.x || point.x > box.maximum.x || point.z < box.minimum.z || point.z > box.maximum.z
        || point.y >= box.maximum.y)
        return false;
    // The surface over the point, found from above: one cell's two triangles.
    const btVector3 from = KitMeshToBullet(PxVec3(point.x, box.maximum.y + 1.0f, point.z) - offset);
    const btVector3 to = KitMeshToBullet(PxVec3(point.x, std::max(point.y, box.minimum.y - 1.0f), point.z) - offset);
    KitClosestTriangle callback(from, to, btTriangleRaycastCallback::kF_None);
    shape.performRaycast(&callback, from, to);
    return callback.found || point.y < box.minimum.y;
}

bool KitRayHeightField(const PxHeightFieldGeometry& geometry, const PxVec3& origin, const PxVec3& dir, PxReal maxDist,
    bool bothSides, PxRaycastHit& hit)
{
    PxBounds3 box = KitMeshLocalBounds(PxGeometryHolder(geometry));
    box.minimum = box.minimum - PxVec3(1e-4f);
    box.maximum = box.maximum + PxVec3(1e-4f);
    PxVec3 offset;
    std::unique_ptr<btHeightfieldTerrainShape> shape(KitMakeHeightFieldShape(geometry, offset));
    // A one-sided field is solid under its surface all the way down, as the other solid shapes are
    // inside: a ray starting there hits where it starts, facing back along itself. Its surface seen
    // from below is no face, so without this such a ray would pass out unseen.
    if (!bothSides && KitUnderHeightFieldSurface(*shape, offset, box, origin))
    {
        hit.distance = 0.0f;
        hit.normal = -dir;
        hit.faceIndex = 0xFFFFFFFF;
        return true;
    }
    PxReal enter = 0.0f, leave = 0.0f;
    if (!KitRaySpan(origin, dir, box, maxDist, enter, leave))
        return false;
    const btVector3 from = KitMeshToBullet(origin - offset);
    const btVector3 to = KitMeshToBullet(origin + dir * leave - offset);
    KitClosestTriangle callback(
        from, to, bothSides ? btTriangleRaycastCallback::kF_None : btTriangleRaycastCallback::kF_FilterBackfaces);
    shape->performRaycast(&callback, from, to);
    if (!callback.found)
        return false;
    hit.distance = callback.bestFraction * leave;
    hit.normal = KitMeshFromBullet(callback.bestNormal).getNormalized();
    hit.faceIndex = 0xFFFFFFFF;
    return true;
}

struct KitTriangleVisitor : btTriangleCallback
{
    KitTriangleVisitor(
        const std::function<bool(const PxVec3*, PxU32)>& visitor, const PxVec3& scale, const PxVec3& shift)
        : visit(visitor)
        , m_Scale(scale)
        , m_Shift(shift)
    {
    }
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override
    {
        if (stopped)
            return;
        PxVec3 corners[3];
        for (int i = 0; i < 3; ++i)
            corners[i] = KitMeshFromBullet(triangle[i]).multiply(m_Scale) + m_Shift;
        const PxU32 face = static_cast<PxU32>(triangleIndex) * 2u + static_cast<PxU32>(partId & 1);
        stopped = !visit(corners, face);
    }
    const std::function<bool(const PxVec3*, PxU32)>& visit;
    PxVec3 m_Scale;
    PxVec3 m_Shift;
    bool stopped = false;
};

struct KitMeshTriangleVisitor : KitTriangleVisitor
{
    using KitTriangleVisitor::KitTriangleVisitor;
    void processTriangle(btVector3* triangle, int, int triangleIndex) override
    {
        if (stopped)
            return;
        PxVec3 corners[3];
        for (int i = 0; i < 3; ++i)
            corners[i] = KitMeshFromBullet(triangle[i]).multiply(m_Scale);
        stopped = !visit(corners, static_cast<PxU32>(triangleIndex));
    }
};
} // namespace

PxBounds3 KitMeshLocalBounds(const PxGeometryHolder& geometry)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eCONVEXMESH:
        return KitScaledBounds(geometry.convexMesh().convexMesh->getLocalBounds(), geometry.convexMesh().scale.scale);
    case PxGeometryType::eTRIANGLEMESH:
        return KitScaledBounds(
            geometry.triangleMesh().triangleMesh->getLocalBounds(), geometry.triangleMesh().scale.scale);
    case PxGeometryType::eHEIGHTFIELD:
    {
        const PxHeightFieldGeometry& g = geometry.heightField();
        PxBounds3 bounds;
        bounds.minimum = PxVec3(0.0f, g.heightField->getMinHeight() * g.heightScale, 0.0f);
        bounds.maximum = PxVec3((g.heightField->getNbRows() - 1) * g.rowScale,
            g.heightField->getMaxHeight() * g.heightScale, (g.heightField->getNbColumns() - 1) * g.columnScale);
        return bounds;
    }
    default:
        return PxBounds3();
    }
}

bool KitRayMeshGeometry(const PxGeometryHolder& geometry, const PxVec3& origin, const PxVec3& unitDir, PxReal maxDist,
    bool bothSides, PxRaycastHit& hit)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eCONVEXMESH:
        return KitRayConvex(geometry.convexMesh(), origin, unitDir, maxDist, hit);
    case PxGeometryType::eTRIANGLEMESH:
        return KitRayTriangleMesh(geometry.triangleMesh(), origin, unitDir, maxDist, bothSides, hit);
    case PxGeometryType::eHEIGHTFIELD:
        return KitRayHeightField(geometry.heightField(), origin, unitDir, maxDist, bothSides, hit);
    default:
        return false;
    }
}

void KitForEachTriangle(const PxGeometryHolder& geometry, const PxBounds3& box,
    const std::function<bool(const PxVec3* corners, PxU32 faceIndex)>& visit)
{
    if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
    {
        const PxVec3 scale = geometry.triangleMesh().scale.scale;
        const PxVec3 inverse(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z);
        PxBounds3 unscaled;
        unscaled.minimum = box.minimum;
        unscaled.maximum = box.maximum;
        unscaled = KitScaledBounds(unscaled, inverse);
        KitMeshTriangleVisitor visitor(visit, scale, PxVec3());
        geometry.triangleMesh().triangleMesh->GetBulletShape().processAllTriangles(
            &visitor, KitMeshToBullet(unscaled.minimum), KitMeshToBullet(unscaled.maximum));
    }
    else if (geometry.getType() == PxGeometryType::eHEIGHTFIELD)
    {
        PxVec3 offset;
        std::unique_ptr<btHeightfieldTerrainShape> shape(KitMakeHeightFieldShape(geometry.heightField(), offset));
        KitTriangleVisitor visitor(visit, PxVec3(1.0f, 1.0f, 1.0f), offset);
        shape->processAllTriangles(
            &visitor, KitMeshToBullet(box.minimum - offset), KitMeshToBullet(box.maximum - offset));
    }
}

btCollisionShape* KitMakeBulletShape(const PxGeometryHolder& geometry, btTransform& offset)
{
    offset.setIdentity();
    switch (geometry.getType())
    {
    case PxGeometryType::eSPHERE:
        return new btSphereShape(geometry.sphere().radius);
    case PxGeometryType::eCAPSULE:
        return new btCapsuleShapeX(geometry.capsule().radius, 2.0f * geometry.capsule().halfHeight);
    case PxGeometryType::eBOX:
        return new btBoxShape(KitMeshToBullet(geometry.box().halfExtents));
    case PxGeometryType::eCONVEXMESH:
    {
        const PxConvexMeshGeometry& g = geometry.convexMesh();
        btConvexHullShape* hull = new btConvexHullShape(
            &g.convexMesh->m_Vertices[0].x, static_cast<int>(g.convexMesh->getNbVertices()), sizeof(PxVec3));
        hull->setLocalScaling(KitMeshToBullet(g.scale.scale));
        hull->setMargin(0.0f);
        return hull;
    }
    case PxGeometryType::eTRIANGLEMESH:
    {
        const PxTriangleMeshGeometry& g = geometry.triangleMesh();
        return new btScaledBvhTriangleMeshShape(&g.triangleMesh->GetBulletShape(), KitMeshToBullet(g.scale.scale));
    }
    case PxGeometryType::eHEIGHTFIELD:
    {
        PxVec3 shift;
        btHeightfieldTerrainShape* shape = KitMakeHeightFieldShape(geometry.heightField(), shift);
        offset.setOrigin(KitMeshToBullet(shift));
        return shape;
    }
    default:
        return nullptr;
    }
}
} // namespace physx
