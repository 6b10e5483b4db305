// The internal calls of RectTransformUtility. Null or destroyed objects reach the utility as null
// (no exception), which answers for them.
#include "RectTransformUtilBindings.gen.h"

#include "Modules/UI/RectTransformUtility.h"

bool RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(
    ReadOnlyScriptingObjectOfType<UI::RectTransform> rect, const Vector2fIcall& screenPoint,
    ReadOnlyScriptingObjectOfType<Camera> cam)
{
    return UI::PointInRectangle(Vector2f(screenPoint.x, screenPoint.y), rect.GetPtr(), cam.GetPtr());
}

void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(const Vector2fIcall& point,
    ReadOnlyScriptingObjectOfType<Velto::Transform> elementTransform, ReadOnlyScriptingObjectOfType<UI::Canvas> canvas,
    Vector2fIcall& value)
{
    const Vector2f adjusted
        = UI::PixelAdjustPoint(Vector2f(point.x, point.y), elementTransform.GetPtr(), canvas.GetPtr());
    value.x = adjusted.x;
    value.y = adjusted.y;
}
