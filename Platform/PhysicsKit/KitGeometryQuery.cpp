#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/KitMeshQuery.h"
#include "Platform/PhysicsKit/PxGeometryQuery.h"

#include <algorithm>
#include <cmath>

namespace physx
{
void PxGeometryHolder::storeAny(const PxGeometry& geometry)
{
    m_Type = geometry.getType();
    switch (m_Type)
    {
    case PxGeometryType::eSPHERE:
        m_Sphere = static_cast<const PxSphereGeometry&>(geometry);
        break;
    case PxGeometryType::eCAPSULE:
        m_Capsule = static_cast<const PxCapsuleGeometry&>(geometry);
        break;
    case PxGeometryType::eBOX:
        m_Box = static_cast<const PxBoxGeometry&>(geometry);
        break;
    case PxGeometryType::eCONVEXMESH:
        m_ConvexMesh = static_cast<const PxConvexMeshGeometry&>(geometry);
        break;
    case PxGeometryType::eTRIANGLEMESH:
        m_TriangleMesh = static_cast<const PxTriangleMeshGeometry&>(geometry);
        break;
    case PxGeometryType::eHEIGHTFIELD:
        m_HeightField = static_cast<const PxHeightFieldGeometry&>(geometry);
        break;
    default:
        m_Type = PxGeometryType::eINVALID;
        break;
    }
}

const PxGeometry& PxGeometryHolder::any() const
{
    switch (m_Type)
    {
    case PxGeometryType::eCAPSULE:
        return m_Capsule;
    case PxGeometryType::eBOX:
        return m_Box;
    case PxGeometryType::eCONVEXMESH:
        return m_ConvexMesh;
    case PxGeometryType::eTRIANGLEMESH:
        return m_TriangleMesh;
    case PxGeometryType::eHEIGHTFIELD:
        return m_HeightField;
    default:
        return m_Sphere;
    }
}

bool PxGeometryHolder::isValid() const
{
    switch (m_Type)
    {
    case PxGeometryType::eSPHERE:
        return m_Sphere.isValid();
    case PxGeometryType::eCAPSULE:
        return m_Capsule.isValid();
    case PxGeometryType::eBOX:
        return m_Box.isValid();
    case PxGeometryType::eCONVEXMESH:
        return m_ConvexMesh.isValid();
    case PxGeometryType::eTRIANGLEMESH:
        return m_TriangleMesh.isValid();
    case PxGeometryType::eHEIGHTFIELD:
        return m_HeightField.isValid();
    default:
        return false;
    }
}

namespace
{
// Entry distance of a ray into a sphere in local space; false when it misses.
bool KitRaySphere(const PxVec3& origin, const PxVec3& dir, const PxVec3& centre, PxReal radius, PxReal& t)
{
    const PxVec3 m = origin - centre;
    const PxReal b = m.dot(dir);
    const PxReal c = m.magnitudeSquared() - radius * radius;
    if (c <= 0.0f)
    {
        t = 0.0f;
        return true;
    }
    if (b > 0.0f)
        return false;
    const PxReal discriminant = b * b - c;
    if (discriminant < 0.0f)
        return false;
    t = -b - std::sqrt(discriminant);
    return true;
}

bool KitRayBox(const PxVec3& origin, const PxVec3& dir, const PxVec3& extents, PxReal& t, PxVec3& normal)
{
    const PxReal o[3] = { origin.x, origin.y, origin.z };
    const PxReal d[3] = { dir.x, dir.y, dir.z };
    const PxReal e[3] = { extents.x, extents.y, extents.z };
    PxReal enter = -3.4028235e38f, leave = 3.4028235e38f;
    int enterAxis = -1;
    PxReal enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(d[axis]) < 1e-12f)
        {
            if (o[axis] < -e[axis] || o[axis] > e[axis])
                return false;
            continue;
        }
        PxReal t0 = (-e[axis] - o[axis]) / d[axis];
        PxReal t1 = (e[axis] - o[axis]) / d[axis];
        PxReal sign = -1.0f;
        if (t0 > t1)
        {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > enter)
        {
            enter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    if (leave < 0.0f)
        return false;
    if (enter <= 0.0f || enterAxis < 0)
    {
        t = 0.0f;
        normal = -dir;
        return true;
    }
    t = enter;
    normal = PxVec3(
        enterAxis == 0 ? enterSign : 0.0f, enterAxis == 1 ? enterSign : 0.0f, enterAxis == 2 ? enterSign : 0.0f);
    return true;
}

bool KitRayCapsule(const PxVec3& origin, const PxVec3& dir, PxReal radius, PxReal halfHeight, PxReal& t, PxVec3& normal)
{
    // The closest point of the axis segment (along X) to the origin: inside when within the radius.
    const PxVec3 nearest(std::min(std::max(origin.x, -halfHeight), halfHeight), 0.0f, 0.0f);
    if ((origin - nearest).magnitudeSquared() <= radius * radius)
    {
        t = 0.0f;
        normal = -dir;
        return true;
    }
    bool hit = false;
    PxReal best = 3.4028235e38f;
    // The side: the infinite cylinder, kept where |x| <= halfHeight.
    const PxReal a = dir.y * dir.y + dir.z * dir.z;
    if (a > 1e-12f)
    {
        const PxReal b = origin.y * dir.y + origin.z * dir.z;
        const PxReal c = origin.y * origin.y + origin.z * origin.z - radius * radius;
        const PxReal discriminant = b * b - a * c;
        if (discriminant >= 0.0f)
        {
            const PxReal side = (-b - std::sqrt(discriminant)) / a;
            const PxReal x = origin.x + dir.x * side;
            if (side >= 0.0f && x >= -halfHeight && x <= halfHeight)
            {
                best = side;
                hit = true;
            }
        }
    }
    for (PxReal end : { -halfHeight, halfHeight })
    {
        PxReal cap = 0.0f;
        if (KitRaySphere(origin, dir, PxVec3(end, 0.0f, 0.0f), radius, cap) && cap < best)
        {
            best = cap;
            hit = true;
        }
    }
    if (!hit)
        return false;
    t = best;
    const PxVec3 point = origin + dir * t;
    const PxVec3 axisPoint(std::min(std::max(point.x, -halfHeight), halfHeight), 0.0f, 0.0f);
    normal = (point - axisPoint).getNormalized();
    return true;
}
} // namespace

PxU32 PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry,
    const PxTransform& pose, PxReal maxDist, PxHitFlags hitFlags, PxU32 maxHits, PxRaycastHit* rayHits, bool)
{
    if (maxHits == 0 || rayHits == nullptr || !origin.isFinite() || !unitDir.isFinite() || !pose.isFinite()
        || std::isnan(maxDist))
        return 0;
    const PxGeometryHolder holder(geometry);
    const PxVec3 localOrigin = pose.transformInv(origin);
    const PxVec3 localDir = pose.q.rotateInv(unitDir);
    PxReal t = 0.0f;
    PxVec3 localNormal;
    bool hit = false;
    PxU32 faceIndex = 0xFFFFFFFF;
    PxReal u = 0.0f, v = 0.0f;
    switch (holder.getType())
    {
    case PxGeometryType::eCONVEXMESH:
    case PxGeometryType::eTRIANGLEMESH:
    case PxGeometryType::eHEIGHTFIELD:
    {
        PxRaycastHit local;
        hit = KitRayMeshGeometry(
            holder, localOrigin, localDir, maxDist, (hitFlags & PxHitFlag::eMESH_BOTH_SIDES) != 0, local);
        t = local.distance;
        localNormal = local.normal;
        faceIndex = local.faceIndex;
        u = local.u;
        v = local.v;
        break;
    }
    case PxGeometryType::eSPHERE:
        hit = KitRaySphere(localOrigin, localDir, PxVec3(), holder.sphere().radius, t);
        if (hit)
            localNormal = t > 0.0f ? (localOrigin + localDir * t).getNormalized() : -localDir;
        break;
    case PxGeometryType::eBOX:
        hit = KitRayBox(localOrigin, localDir, holder.box().halfExtents, t, localNormal);
        break;
    case PxGeometryType::eCAPSULE:
        hit = KitRayCapsule(
            localOrigin, localDir, holder.capsule().radius, holder.capsule().halfHeight, t, localNormal);
        break;
    default:
        break;
    }
    if (!hit || t > maxDist)
        return 0;
    PxRaycastHit& out = rayHits[0];
    out = PxRaycastHit();
    out.distance = t;
    out.position = origin + unitDir * t;
    out.normal = pose.q.rotate(localNormal);
    out.faceIndex = faceIndex;
    out.u = u;
    out.v = v;
    out.flags = static_cast<PxHitFlags>(
        hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eDISTANCE | PxHitFlag::eNORMAL | PxHitFlag::eUV));
    return 1;
}

PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, PxReal inflation)
{
    const PxGeometryHolder holder(geometry);
    PxVec3 extents;
    switch (holder.getType())
    {
    case PxGeometryType::eSPHERE:
        extents = PxVec3(holder.sphere().radius);
        break;
    case PxGeometryType::eBOX:
    {
        const PxVec3 e = holder.box().halfExtents;
        const PxVec3 ax = pose.q.rotate(PxVec3(e.x, 0, 0));
        const PxVec3 ay = pose.q.rotate(PxVec3(0, e.y, 0));
        const PxVec3 az = pose.q.rotate(PxVec3(0, 0, e.z));
        extents = PxVec3(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
            std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y), std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z));
        break;
    }
    case PxGeometryType::eCAPSULE:
    {
        const PxVec3 axis = pose.q.rotate(PxVec3(holder.capsule().halfHeight, 0, 0));
        const PxReal r = holder.capsule().radius;
        extents = PxVec3(std::fabs(axis.x) + r, std::fabs(axis.y) + r, std::fabs(axis.z) + r);
        break;
    }
    case PxGeometryType::eCONVEXMESH:
    case PxGeometryType::eTRIANGLEMESH:
    case PxGeometryType::eHEIGHTFIELD:
    {
        // The local box's corners, posed; its offset from the shape's origin is kept.
        const PxBounds3 local = KitMeshLocalBounds(holder);
        PxBounds3 bounds;
        for (int corner = 0; corner < 8; ++corner)
        {
            const PxVec3 p = pose.transform(PxVec3((corner & 1) ? local.maximum.x : local.minimum.x,
                (corner & 2) ? local.maximum.y : local.minimum.y, (corner & 4) ? local.maximum.z : local.minimum.z));
            if (corner == 0)
                bounds.minimum = bounds.maximum = p;
            bounds.minimum = PxVec3(
                std::min(bounds.minimum.x, p.x), std::min(bounds.minimum.y, p.y), std::min(bounds.minimum.z, p.z));
            bounds.maximum = PxVec3(
                std::max(bounds.maximum.x, p.x), std::max(bounds.maximum.y, p.y), std::max(bounds.maximum.z, p.z));
        }
        const PxVec3 centre = bounds.getCenter();
        const PxVec3 half = bounds.getExtents() * inflation;
        bounds.minimum = centre - half;
        bounds.maximum = centre + half;
        return bounds;
    }
    default:
        break;
    }
    extents = extents * inflation;
    PxBounds3 bounds;
    bounds.minimum = pose.p - extents;
    bounds.maximum = pose.p + extents;
    return bounds;
}
} // namespace physx
