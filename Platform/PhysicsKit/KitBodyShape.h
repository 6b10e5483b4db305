#pragma once

#include "Platform/PhysicsKit/PxRigidActor.h"

#include <LinearMath/btScalar.h>

#include <vector>

class btCollisionObject;
class btCollisionShape;

// The collision shape Bullet moves for one actor. Bullet sweeps a fast body for continuous
// detection only when its root shape is convex, so an actor whose one simulated shape sits at the
// body's frame gets that shape as its root; any other actor gets a compound of its shapes.
namespace physx
{
struct KitBodyShape
{
    // The compound, the one shape itself, or an empty shape when nothing is simulated.
    btCollisionShape* root = nullptr;
    // Every simulated shape's Bullet shape, in the order of their child indices.
    std::vector<btCollisionShape*> children;
};

// Builds the root of the actor's simulated shapes placed in the body's frame (the actor's
// centre-of-mass pose `centre`), and gives each shape its child index (-1 when not simulated).
void KitBuildBodyShape(PxRigidActor& actor, const PxTransform& centre, KitBodyShape& shape);
void KitReleaseBodyShape(KitBodyShape& shape);

// The kit shape a contact's part index names on a body: the child of a compound root, or the one
// shape of any other root (whose index is -1, or a triangle's index for a mesh).
PxShape* KitShapeOfPart(const btCollisionObject* body, int index);

// The radius of a sphere about the root's origin that stays inside the shape: how far the body
// may move in a step without discrete detection missing a wall, and the sphere swept when it moves
// further. 0 when the root is no convex shape or its origin lies outside it: Bullet cannot sweep it.
btScalar KitSweptSphereRadius(const btCollisionShape& root);
} // namespace physx
