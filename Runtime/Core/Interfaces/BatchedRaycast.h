#pragma once

#include "Runtime/Core/Math/Vector3.h"

// One segment query of a batch: the caller's index for it, the segment's start and end points and
// a radius for swept queries (0 for a plain ray).
struct BatchedRaycast
{
    int index = 0;
    Vector3f from = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f to = Vector3f(0.0f, 0.0f, 0.0f);
    float radius = 0.0f;

    BatchedRaycast() = default;
    BatchedRaycast(int rayIndex, const Vector3f& start, const Vector3f& end, float sweepRadius = 0.0f)
        : index(rayIndex)
        , from(start)
        , to(end)
        , radius(sweepRadius)
    {
    }
};

// The nearest hit of one ray of a batch.
struct BatchedRaycastResult
{
    int index = 0;
    Vector3f point = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
    int colliderInstanceID = 0;
    // The instance id of the collider's body, or of the collider when it has none.
    int bodyInstanceID = 0;
};
