#include "Platform/PhysicsKit/KitBodyShape.h"

#include "Platform/PhysicsKit/KitMeshQuery.h"
#include "Platform/PhysicsKit/PxShape.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace physx
{
namespace
{
// How far from the body's frame a lone shape may sit and still be the root: the rounding left by
// the centre-of-mass sum of one shape, a few units in the last place of the shape's offset.
const btScalar kBodyFrameTolerance = 1e-6f;

btTransform KitBodyToBullet(const PxTransform& t)
{
    return btTransform(btQuaternion(t.q.x, t.q.y, t.q.z, t.q.w), btVector3(t.p.x, t.p.y, t.p.z));
}

bool KitSitsAtBodyFrame(const btTransform& placement, const btCollisionShape& child, btScalar travelled)
{
    if (placement.getOrigin().length() > kBodyFrameTolerance * (1.0f + travelled))
        return false;
    // A sphere is the same shape however it is turned.
    if (child.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        return true;
    const btQuaternion q = placement.getRotation();
    return std::fabs(q.x()) <= kBodyFrameTolerance && std::fabs(q.y()) <= kBodyFrameTolerance
        && std::fabs(q.z()) <= kBodyFrameTolerance;
}

bool KitShapeIsSimulated(const PxShape& shape)
{
    return (shape.getFlags() & (PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE)) != 0;
}
} // namespace

void KitBuildBodyShape(PxRigidActor& actor, const PxTransform& centre, KitBodyShape& shape)
{
    const PxTransform centreInverse = centre.getInverse();
    std::vector<btTransform> placements;
    // How far the shape's placement was carried, for the tolerance of a lone shape.
    btScalar travelled = 0.0f;
    for (PxShape* kitShape : actor.m_Shapes)
    {
        kitShape->m_ChildIndex = -1;
        if (!KitShapeIsSimulated(*kitShape))
            continue;
        btTransform offset;
        btCollisionShape* child = KitMakeBulletShape(kitShape->getGeometry(), offset);
        if (child == nullptr)
            continue;
        kitShape->m_ChildIndex = static_cast<int>(shape.children.size());
        // Contacts find the kit shape of the Bullet shape they touch from the shape itself.
        child->setUserPointer(kitShape);
        shape.children.push_back(child);
        placements.push_back(KitBodyToBullet(centreInverse * kitShape->getLocalPose()) * offset);
        travelled = kitShape->getLocalPose().p.magnitude() + centre.p.magnitude() + offset.getOrigin().length();
    }
    if (shape.children.empty())
    {
        shape.root = new btEmptyShape();
        return;
    }
    if (shape.children.size() == 1 && KitSitsAtBodyFrame(placements[0], *shape.children[0], travelled))
    {
        shape.root = shape.children[0];
        return;
    }
    btCompoundShape* compound = new btCompoundShape(false);
    for (size_t i = 0; i < shape.children.size(); ++i)
        compound->addChildShape(placements[i], shape.children[i]);
    shape.root = compound;
}

void KitReleaseBodyShape(KitBodyShape& shape)
{
    if (std::find(shape.children.begin(), shape.children.end(), shape.root) == shape.children.end())
        delete shape.root;
    for (btCollisionShape* child : shape.children)
        delete child;
    shape.children.clear();
    shape.root = nullptr;
}

PxShape* KitShapeOfPart(const btCollisionObject* body, int index)
{
    PxRigidActor* actor = body != nullptr ? static_cast<PxRigidActor*>(body->getUserPointer()) : nullptr;
    if (actor == nullptr)
        return nullptr;
    const int childIndex = body->getCollisionShape()->isCompound() ? std::max(index, 0) : 0;
    for (PxShape* shape : actor->m_Shapes)
    {
        if (shape->m_ChildIndex == childIndex)
            return shape;
    }
    return nullptr;
}

btScalar KitSweptSphereRadius(const btCollisionShape& root)
{
    if (!root.isConvex())
        return 0.0f;
    const btConvexShape& convex = static_cast<const btConvexShape&>(root);
    // The nearest of the supporting planes along the axes and the diagonals: exact for spheres,
    // capsules and boxes, and close to the inscribed sphere of a hull about its origin.
    btScalar radius = BT_LARGE_FLOAT;
    for (int x = -1; x <= 1; ++x)
    {
        for (int y = -1; y <= 1; ++y)
        {
            for (int z = -1; z <= 1; ++z)
            {
                const int nonZero = (x != 0) + (y != 0) + (z != 0);
                if (nonZero == 0 || nonZero == 2)
                    continue;
                const btVector3 direction = btVector3(btScalar(x), btScalar(y), btScalar(z)).normalized();
                radius = std::min(radius, direction.dot(convex.localGetSupportingVertex(direction)));
            }
        }
    }
    return std::max(radius, btScalar(0));
}
} // namespace physx
