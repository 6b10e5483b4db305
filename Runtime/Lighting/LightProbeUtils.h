#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

namespace LightProbeUtils
{
// The weights of point against triangle, worked in the plane of the two axes the triangle's
// normal leans on least; they sum to 1.
Vector3f BarycentricCoordinates3DTriangle(const Vector3f* triangle, const Vector3f& point);

// Keeps each position unless an earlier input position, kept or not, lies closer than 0.05.
void RemoveDuplicateLightProbePositions(const Vector3f* positions, int count, dynamic_array<Vector3f>& out);
} // namespace LightProbeUtils
