#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/KitMeshQuery.h"
#include "Platform/PhysicsKit/PxRigidActor.h"

namespace physx
{
namespace
{
struct KitMassSum
{
    PxReal mass = 0.0f;
    PxVec3 weightedCentre;
    // Inertia about the actor's origin, as a symmetric 3x3 matrix (row-major).
    PxReal inertia[9] = {};
};

// The volume of a geometry and its inertia per unit mass about its own centre, in its own axes.
bool KitUnitMassProperties(const PxGeometryHolder& geometry, PxReal& volume, PxVec3& unitInertia)
{
    const PxReal pi = 3.1415927f;
    switch (geometry.getType())
    {
    case PxGeometryType::eSPHERE:
    {
        const PxReal r = geometry.sphere().radius;
        volume = 4.0f / 3.0f * pi * r * r * r;
        unitInertia = PxVec3(0.4f * r * r);
        return true;
    }
    case PxGeometryType::eBOX:
    {
        const PxVec3 e = geometry.box().halfExtents * 2.0f;
        volume = e.x * e.y * e.z;
        unitInertia = PxVec3(e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y) * (1.0f / 12.0f);
        return true;
    }
    case PxGeometryType::eCAPSULE:
    {
        // A cylinder along X with its two caps, close enough for contact dynamics.
        const PxReal r = geometry.capsule().radius;
        const PxReal h = geometry.capsule().halfHeight * 2.0f;
        volume = pi * r * r * h + 4.0f / 3.0f * pi * r * r * r;
        const PxReal length = h + 2.0f * r;
        unitInertia
            = PxVec3(0.5f * r * r, (3.0f * r * r + length * length) / 12.0f, (3.0f * r * r + length * length) / 12.0f);
        return true;
    }
    case PxGeometryType::eCONVEXMESH:
    {
        // The hull's box stands in for the hull.
        const PxVec3 e = KitMeshLocalBounds(geometry).getExtents() * 2.0f;
        volume = e.x * e.y * e.z;
        unitInertia = PxVec3(e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y) * (1.0f / 12.0f);
        return volume > 0.0f;
    }
    default:
        return false;
    }
}

void KitAddShapeMass(KitMassSum& sum, const PxShape& shape, PxReal density)
{
    PxReal volume = 0.0f;
    PxVec3 unit;
    if ((shape.getFlags() & PxShapeFlag::eSIMULATION_SHAPE) == 0
        || !KitUnitMassProperties(shape.getGeometry(), volume, unit))
        return;
    const PxReal mass = volume * density;
    const PxTransform pose = shape.getLocalPose();
    // R diag(I) R^T, then the parallel-axis term for the shape's offset.
    const PxVec3 axes[3]
        = { pose.q.rotate(PxVec3(1, 0, 0)), pose.q.rotate(PxVec3(0, 1, 0)), pose.q.rotate(PxVec3(0, 0, 1)) };
    const PxReal diagonal[3] = { unit.x * mass, unit.y * mass, unit.z * mass };
    const PxReal offset[3] = { pose.p.x, pose.p.y, pose.p.z };
    const PxReal offsetSquared = pose.p.magnitudeSquared();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            PxReal value = 0.0f;
            for (int k = 0; k < 3; ++k)
            {
                const PxVec3& a = axes[k];
                const PxReal ai[3] = { a.x, a.y, a.z };
                value += ai[r] * ai[c] * diagonal[k];
            }
            value += mass * ((r == c ? offsetSquared : 0.0f) - offset[r] * offset[c]);
            sum.inertia[r * 3 + c] += value;
        }
    }
    sum.mass += mass;
    sum.weightedCentre += pose.p * mass;
}

bool KitApplyMassSum(PxRigidDynamic& body, const KitMassSum& sum, PxReal mass, const PxVec3* massLocalPose)
{
    if (sum.mass <= 0.0f)
    {
        body.setMass(mass);
        body.setMassSpaceInertiaTensor(PxVec3(mass));
        body.setCMassLocalPose(PxTransform(massLocalPose != nullptr ? *massLocalPose : PxVec3()));
        return false;
    }
    const PxReal scale = mass / sum.mass;
    const PxVec3 centre = massLocalPose != nullptr ? *massLocalPose : sum.weightedCentre * (1.0f / sum.mass);
    // Move the inertia from the actor's origin to the centre of mass.
    const PxReal c[3] = { centre.x, centre.y, centre.z };
    const PxReal cc = centre.magnitudeSquared();
    PxReal diagonal[3];
    for (int i = 0; i < 3; ++i)
        diagonal[i] = (sum.inertia[i * 3 + i] - sum.mass * (cc - c[i] * c[i])) * scale;
    body.setMass(mass);
    body.setMassSpaceInertiaTensor(PxVec3(diagonal[0] > 0.0f ? diagonal[0] : 0.0f,
        diagonal[1] > 0.0f ? diagonal[1] : 0.0f, diagonal[2] > 0.0f ? diagonal[2] : 0.0f));
    body.setCMassLocalPose(PxTransform(centre));
    return true;
}

KitMassSum KitSumShapes(const PxRigidDynamic& body, PxReal density)
{
    KitMassSum sum;
    for (const PxShape* shape : body.m_Shapes)
        KitAddShapeMass(sum, *shape, density);
    return sum;
}

void KitForceAtPoint(
    PxRigidDynamic& body, const PxVec3& force, const PxVec3& worldPoint, PxForceMode::Enum mode, bool wakeup)
{
    const PxTransform centre = body.getGlobalPose() * body.getCMassLocalPose();
    const PxVec3 torque = (worldPoint - centre.p).cross(force);
    body.addForce(force, mode, wakeup);
    body.addTorque(torque, mode, wakeup);
}
} // namespace

bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidDynamic& body, PxReal mass, const PxVec3* massLocalPose)
{
    KIT_RECORD("PxRigidBodyExt::setMassAndUpdateInertia", body.getKitId(),
        KitJoin({ KitText(mass), massLocalPose != nullptr ? KitText(*massLocalPose) : std::string("none") }));
    if (!PxIsFinite(mass) || mass <= 0.0f)
    {
        PX_KIT_INVALID_PARAMETER("PxRigidBodyExt::setMassAndUpdateInertia: the mass must be positive");
        return false;
    }
    return KitApplyMassSum(body, KitSumShapes(body, 1.0f), mass, massLocalPose);
}

bool PxRigidBodyExt::updateMassAndInertia(PxRigidDynamic& body, PxReal density, const PxVec3* massLocalPose)
{
    KIT_RECORD("PxRigidBodyExt::updateMassAndInertia", body.getKitId(), KitText(density));
    if (!PxIsFinite(density) || density <= 0.0f)
    {
        PX_KIT_INVALID_PARAMETER("PxRigidBodyExt::updateMassAndInertia: the density must be positive");
        return false;
    }
    const KitMassSum sum = KitSumShapes(body, density);
    return KitApplyMassSum(body, sum, sum.mass > 0.0f ? sum.mass : 1.0f, massLocalPose);
}

void PxRigidBodyExt::addForceAtPos(
    PxRigidDynamic& body, const PxVec3& force, const PxVec3& position, PxForceMode::Enum mode, bool wakeup)
{
    KIT_RECORD("PxRigidBodyExt::addForceAtPos", body.getKitId(),
        KitJoin({ KitText(force), KitText(position), std::to_string(static_cast<int>(mode)) }));
    KitForceAtPoint(body, force, position, mode, wakeup);
}

void PxRigidBodyExt::addLocalForceAtLocalPos(
    PxRigidDynamic& body, const PxVec3& force, const PxVec3& position, PxForceMode::Enum mode, bool wakeup)
{
    KIT_RECORD("PxRigidBodyExt::addLocalForceAtLocalPos", body.getKitId(),
        KitJoin({ KitText(force), KitText(position), std::to_string(static_cast<int>(mode)) }));
    const PxTransform pose = body.getGlobalPose();
    KitForceAtPoint(body, pose.q.rotate(force), pose.transform(position), mode, wakeup);
}

PxVec3 PxRigidBodyExt::getVelocityAtPos(const PxRigidDynamic& body, const PxVec3& position)
{
    const PxTransform centre = body.getGlobalPose() * body.getCMassLocalPose();
    return body.getLinearVelocity() + body.getAngularVelocity().cross(position - centre.p);
}
} // namespace physx
