#pragma once

#include "Modules/AI/NavMesh/ObstacleShapes.h"
#include "Runtime/Core/Math/Plane.h"

// The carve volume of one obstacle: vertical planes around its footprint, widened by the agent
// radius, capped above the shape and below it by the agent height (where a standing agent would
// touch it). Planes face outward; a point is inside when no plane has it at a positive distance.
// Positions are relative to the given tile centre.

bool CalculateBoxCarveHull(dynamic_array<Plane>& planes, const NavMeshCarveData& record, const Vector3f& tileCentre,
    float walkableHeight, float walkableRadius);
bool CalculateCapsuleCarveHull(dynamic_array<Plane>& planes, const NavMeshCarveData& record, const Vector3f& tileCentre,
    float walkableHeight, float walkableRadius);
// False when fewer than three widened footprint points remain: the obstacle carves nothing.
bool CalculateCarveHullPlanes(dynamic_array<Plane>& planes, const NavMeshCarveData& record, const Vector3f& tileCentre,
    const Vector3f* points, int count, float walkableHeight, float walkableRadius);
// The direction the volume's caps face: world up for an obstacle standing upright.
Vector3f CalculateCarveUpDirection(const NavMeshCarveData& record);

// Removes hull points closer than the tolerance to the segment between their neighbours.
void SimplifyConvexHull(dynamic_array<Vector2f>& hull, float tolerance);

// -1: nothing beyond the plane; 1: nothing left; 0: out is the part at distance <= 0.
int ClipPolygonByPlane(dynamic_array<Vector3f>& out, const dynamic_array<Vector3f>& polygon, const Plane& plane);
// Clips by each plane in turn; the polygon ends empty once a plane leaves nothing.
void ClipPolygonByPlanes(
    dynamic_array<Vector3f>& polygon, const dynamic_array<Plane>& planes, dynamic_array<Vector3f>& tmp);

// Line segments (pairs of points, world space) outlining every face of the record's volume.
void CalculateHullWireMesh(
    dynamic_array<Vector3f>& lines, const NavMeshCarveData& record, float walkableHeight, float walkableRadius);
