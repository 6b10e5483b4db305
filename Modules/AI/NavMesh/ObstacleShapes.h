#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

// Geometry of box and capsule obstacles: world bounds, the horizontal cross-section inside a
// height band, 2D hulls and the overlap of an upright agent cylinder with the shape. 2D points
// are the (x, z) of world positions.

enum NavMeshObstacleShapeKind
{
    kObstacleShapeCapsule = 0,
    kObstacleShapeBox = 1
};

// One obstacle described in world space, copied by value.
struct NavMeshCarveData
{
    int shape;
    Vector3f center;
    Vector3f extents;
    Vector3f xAxis;
    Vector3f yAxis;
    Vector3f zAxis;
    MinMaxAABB bounds;
};

// Corner i takes +extents on the axes whose bit (0 x, 1 y, 2 z) is set in i, -extents otherwise.
void CalculateOrientedBoxCorners(Vector3f* corners, const Vector3f& center, const Vector3f& extents,
    const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);

void FitCapsuleToExtents(float* radius, float* halfHeight, const float* extents);
void CalcBoxWorldExtents(float* out, const float* extents, const float* xAxis, const float* yAxis, const float* zAxis);
void CalcCapsuleWorldExtents(
    float* out, const float* extents, const float* xAxis, const float* yAxis, const float* zAxis);

// 0 when the capsule misses the band, 1 a circle around seg[0..1], 2 a stadium around the segment
// seg[0..1]-seg[2..3]; radius is the circle's or stadium's radius.
int CalculateClippedCapsule(
    float* seg, float* radius, const float* center, const float* extents, const float* upAxis, float yMin, float yMax);
void CalculatePointsFromClippedBox(
    dynamic_array<Vector2f>& out, const dynamic_array<Vector3f>& corners, float yMin, float yMax);
// Monotone chain; the hull runs clockwise seen from above without collinear points. Sorts points.
void CalculateConvexHull(dynamic_array<Vector2f>& hull, dynamic_array<Vector2f>& points);
int CalculateExpandedClippedBoxConvexHull(
    float* segments, float* points, const float* corners, float yMin, float yMax, float distance);
int CalculateClippedBoxConvexHull(float* out, const float* corners, float yMin, float yMax);
bool CircleHullOverlap(float* depth, const dynamic_array<Vector2f>& hull, const Vector2f& point, float radius);
float DistancePointLine(const Vector2f& p, const Vector2f& a, const Vector2f& b);
bool AlignedCylinderOverlapsOrientedCapsule(float* depth, const float* center, const float* extents,
    const float* upAxis, const float* agentPos, float agentRadius, float yMin, float yMax);
bool AlignedCylinderOverlapsOrientedBox(
    float* depth, const float* corners, const float* agentPos, float agentRadius, float yMin, float yMax);
