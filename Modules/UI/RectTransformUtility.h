#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

class Camera;

namespace Velto
{
class Transform;
}

namespace UI
{
class Canvas;
class RectTransform;

// Whether a screen point falls inside the rect transform's rectangle: through the camera's ray,
// or (no camera) with the world x, y plane taken as screen pixels.
bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rectTransform, Camera* camera);
// 0 inside the quad (even-odd rule in the x, y plane), else the distance to its nearest edge.
float DistanceToRectangle(const Vector3f corners[4], const Vector2f& point);
float DistancePointToLineSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b);
// The rounding error that the element's ancestors up to the canvas add when their positions
// become whole pixels at the given scale.
Vector3f GetInheritedPixelAdjustment(Velto::Transform* element, RectTransform* canvasRect, float scale);
// Snaps a point of the element's space, or a rect transform's rectangle, to whole pixels of a
// screen-space canvas; anything else comes back unchanged.
Vector2f PixelAdjustPoint(const Vector2f& point, Velto::Transform* element, Canvas* canvas);
Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
} // namespace UI
