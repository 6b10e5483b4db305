#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <vector>

// Splits closed contours into convex pieces of at most kMaxConvexPieceVertices corners under the
// odd winding rule (a contour inside another is a hole): the contours are triangulated, then
// neighbouring triangles are merged across their shared edges while the piece stays convex and
// small enough. Pieces run counter-clockwise. No piece for contours that cover no area.
void DecomposeIntoConvexPieces(
    const std::vector<std::vector<Vector2f>>& contours, std::vector<std::vector<Vector2f>>& pieces);

constexpr int kMaxConvexPieceVertices = 8;
