#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"

// Convex polygons cut by planes, kept on the plane's positive side (points on it are kept).

// Clips one polygon of count points into outPoints (room for count + 1). Each crossing point is
// also appended to cutPoints at *cutCount, which advances (both may be null). True when any
// point is left; fewer than three input points leave none.
bool ClipPolysByPlane(unsigned char count, const Vector3f* points, const Plane& plane, unsigned char* outCount,
    Vector3f* outPoints, unsigned char* cutCount, Vector3f* cutPoints);

// Clips each polygon of the list (counts[i] consecutive points) by the plane and grows bounds,
// which the caller has initialised, by what is left through the matrix with the perspective
// divide; x and y are then clamped to [-1, 1].
void CalcHullBounds(const Vector3f* points, const unsigned char* counts, unsigned char polygonCount, const Plane& plane,
    const Matrix4x4f& matrix, MinMaxAABB& bounds);

// Clips the polygon to the plane's front; points within 0.001 of the plane count as on it, are
// kept and never make crossing points. sides receives each point's class (+1 front, -1 back, 0
// on). Returns the number of points written to out (room for count + 1).
int ClipPolygonAgainstPlane(int count, const Vector3f* in, const Plane& plane, signed char* sides, Vector3f* out);
