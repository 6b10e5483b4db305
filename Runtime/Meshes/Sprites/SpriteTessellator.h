#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"

#include <vector>

// Triangulates closed 2D contours by the non-zero winding rule: where contours cross, new corners
// are made. Writes three corners per triangle; on a tessellation error, none.
void TessellateContours(const std::vector<std::vector<Vector2f>>& contours, dynamic_array<Vector2f>& corners);
