#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector4.h"

// The pulsing wind force (xyz) and turbulence (w) of every enabled wind zone on a box, summed in
// the zones' order, at the time since the level was loaded: what bends legacy trees. No zone
// gives (0, 0, 0, 0).
Vector4f ComputeTreeWindForce(const AABB& box);
// The same at a given time.
Vector4f ComputeTreeWindForce(const AABB& box, float time);
