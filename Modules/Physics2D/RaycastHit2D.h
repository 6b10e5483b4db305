#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <cstddef>

class Collider2D;

// The hit record of the 2D queries. It keeps the managed struct's layout, eight floats and then a
// pointer-sized collider word at offset 32, so the in-place queries write straight into managed
// arrays; the word holds the engine collider until a record reaches a script.
struct RaycastHit2D
{
    // Ray queries: the hit point; casts: the centre of the cast shape at the time of impact.
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    Collider2D* collider;
};

static_assert(offsetof(RaycastHit2D, collider) == 32, "the managed struct's collider word follows eight floats");
static_assert(sizeof(RaycastHit2D) == 32 + sizeof(void*), "the managed struct's size");
