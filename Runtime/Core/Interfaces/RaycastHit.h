#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>

class Collider;

// Whether a query reports trigger colliders: the physics settings decide, never, or always.
enum QueryTriggerInteraction : int
{
    kQueryTriggerInteractionUseGlobal = 0,
    kQueryTriggerInteractionIgnore = 1,
    kQueryTriggerInteractionCollide = 2
};

// One hit of a raycast or sweep. Scripts receive it copied as it is, the collider replaced by its
// managed wrapper, so its layout is that of the managed record.
struct RaycastHit
{
    Vector3f m_HitPoint;
    Vector3f m_HitNormal;
    // The hit triangle of the source mesh for a triangle mesh, else -1.
    int m_TriangleIndex;
    float m_HitDistance;
    Vector2f m_Barycentric;
    Collider* m_HitCollider;
};

static_assert(sizeof(void*) != 8 || sizeof(RaycastHit) == 48, "the managed RaycastHit is 48 bytes on 64-bit");
static_assert(sizeof(void*) != 8 || offsetof(RaycastHit, m_HitCollider) == 40,
    "the managed RaycastHit keeps its collider at offset 40 on 64-bit");
