#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

class Collider;
namespace Velto
{
class Component;
class Transform;
} // namespace Velto

// The smallest half extent a box shape gets on an axis, and the smallest sphere or capsule size.
const float kMinBoxHalfExtent = 1.1920929e-7f;
const float kMinPrimitiveSize = 1e-5f;
// Marks a transform change a collider caused itself (a new centre or direction).
const int kColliderChangedItself = static_cast<int>(0x80000000u);

// The transform's lossy world scale times factor, componentwise; (1, 1, 1) scaled by factor when
// the collider has no transform.
Vector3f ScaledColliderAxes(const Collider& collider, const Vector3f& factor);

// The local bounds of the renderer on the collider's game object, which a new collider fits itself
// to; false when the collider has no game object or the object no renderer bounds.
bool ColliderFitBounds(const Velto::Component& collider, AABB& bounds);

// An upright capsule around those bounds, centred on them; without bounds, radius 0.5 and the given
// height about the pivot.
struct UprightCapsule
{
    float radius;
    float height;
    Vector3f centre;
};
UprightCapsule FitUprightCapsule(const Velto::Component& collider, float defaultHeight);

// The collider's centre in world space (the transform's scale included); centre itself without a
// transform.
Vector3f ColliderCenterToWorld(const Collider& collider, const Vector3f& center);

// What the box, sphere and capsule colliders do once the base has handled a transform change:
// the geometry follows a scale change, a shape on a body takes its pose relative to the body
// (and the body its new mass distribution where needed), a static shape moves its actor.
void UpdatePrimitiveAfterTransformChange(Collider& collider, int flags);
