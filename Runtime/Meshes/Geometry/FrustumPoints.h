#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

// Corner points of view frusta and light shapes. Frustum points are eight: the near ring at clip
// (-1,-1), (1,-1), (1,1), (-1,1), then the far ring in the same order.

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f points[8]);
// The slice between the fractions near and far of the way from the near to the far ring.
void GetFrustumPortion(const Vector3f points[8], float nearFraction, float farFraction, Vector3f out[8]);
// A sphere around a slice: a face diagonal's when it holds the other face, else the sphere
// through points 0, 3, 5 and 7.
void CalculateBoundingSphereFromFrustumPoints(const Vector3f points[8], Vector3f& center, float& radius);
// The sphere through four points. Coplanar points have none: they get the sphere around their
// mean reaching the farthest of them.
void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& center, float& radius);

// The pyramid around a spot light: apex, then the far corners (-h,-h), (h,-h), (h,h), (-h,h).
struct SpotLightBounds
{
    Vector3f points[5];
};
void CalculateSpotLightBounds(float range, float cotHalfAngle, const Matrix4x4f& lightToWorld, SpotLightBounds& out);
