#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

// Areas of triangles and boxes, flat, in 3D and as seen through a perspective view.

// Negative for counter-clockwise order with y up.
float SignedTriangleArea2D(const Vector2f& a, const Vector2f& b, const Vector2f& c);
float SignedTriangleArea2D(const Vector3f& a, const Vector3f& b, const Vector3f& c);
float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);
// The outline area of a box whose corners (AABB::CalculateVertices order) are projected to x, y.
float CalculateProjectedBoxArea2D(const Vector3f corners[8]);
// The corners' x and y are scaled in place by their perspective at their distance.
float CalculateBoxAreaRadialFrustum(
    Vector3f corners[8], float fieldOfView, float nearPlane, float farPlane, float scale);
float CalculateBoxAreaRadialFrustum2(Vector3f corners[8], float a, float b, float c);
float CalculateTriangleAreaRadialFrustum(
    Vector3f points[3], float fieldOfView, float nearPlane, float farPlane, float scale);
float CalculateTriangleAreaRadialFrustum2(Vector3f points[3], float a, float b, float c);
float CalculateTriangleAreaRotationless(
    const Vector3f points[3], float fieldOfView, float a, float b, const Vector3f& eye);
