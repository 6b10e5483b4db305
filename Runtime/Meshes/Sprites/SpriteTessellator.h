#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"

#include <vector>

// Which regions of overlapping contours are inside: covered at all (sprite meshes), or covered an
// odd number of times, so a contour inside another is a hole (polygon colliders).
enum TessellationWinding
{
    kTessellationWindingNonZero,
    kTessellationWindingOdd
};

// Triangulates closed 2D contours by the winding rule: where contours cross, new corners are made.
// Writes three corners per triangle; on a tessellation error, none.
void TessellateContours(const std::vector<std::vector<Vector2f>>& contours, dynamic_array<Vector2f>& corners,
    TessellationWinding winding = kTessellationWindingNonZero);
