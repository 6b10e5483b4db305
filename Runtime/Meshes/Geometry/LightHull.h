#pragma once

#include "Runtime/Core/Math/AABB.h"

#include <vector>

// The region a directional light's shadow casters must cover for one slice of the view: the
// slice's faces clipped to the scene bounds, each point followed by the point where the ray from
// it towards the light leaves the bounds. Appends to hull; nothing when the slice misses the scene.
void CalculateFocusedLightHull(const Vector3f slice[8], const Vector3f& lightDirection, const MinMaxAABB& sceneBounds,
    std::vector<Vector3f>& hull);
