#include "Modules/UI/RectTransformUtility.h"

#include "Modules/UI/Canvas.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"

#include <cmath>

namespace
{
// Element space to canvas space and back, with the canvas's scale and rectangle origin: what
// pixel snapping needs. False when the canvas does not snap (world space, no scale, no rect).
struct PixelSnapSpace
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    float scale;
    float rectX;
    float rectY;
    UI::RectTransform* canvasRect;
};

bool MakePixelSnapSpace(Velto::Transform* element, UI::Canvas* canvas, PixelSnapSpace& space)
{
    if (element == nullptr || canvas == nullptr || canvas->GetRenderMode() == UI::Canvas::kWorldSpace)
        return false;
    space.scale = canvas->GetScaleFactor();
    space.canvasRect = canvas->GetRectTransformPtr();
    if (space.scale == 0.0f || space.canvasRect == nullptr)
        return false;
    space.toCanvas = space.canvasRect->GetWorldToLocalMatrix();
    space.toCanvas *= element->GetLocalToWorldMatrix();
    Matrix4x4f::Invert_Full(space.toCanvas, space.fromCanvas);
    const Rectf& rect = space.canvasRect->GetRect();
    space.rectX = rect.x;
    space.rectY = rect.y;
    return true;
}

Vector3f PerspectivePoint(const Matrix4x4f& matrix, const Vector3f& point)
{
    Vector3f out;
    if (!matrix.PerspectiveMultiplyPoint3(point, out))
        return matrix.MultiplyPoint3(point);
    return out;
}

// Steps 4 to 6 of snapping: into canvas space, to whole pixels from the rectangle's corner, back.
Vector3f SnapPoint(const PixelSnapSpace& space, const Vector3f& point)
{
    Vector3f q = PerspectivePoint(space.toCanvas, point);
    const float s = space.scale;
    q.x = (std::floor(s * q.x - space.rectX + 0.5f) + space.rectX) / s;
    q.y = (std::floor(s * q.y - space.rectY + 0.5f) + space.rectY) / s;
    return PerspectivePoint(space.fromCanvas, q);
}
} // namespace

namespace UI
{
float DistancePointToLineSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = b - a;
    const float lengthSquared = Dot(d, d);
    if (lengthSquared == 0.0f)
        return Magnitude(point - a);
    const float t = Dot(point - a, d) / lengthSquared;
    if (t < 0.0f)
        return Magnitude(point - a);
    if (t > 1.0f)
        return Magnitude(point - b);
    return Magnitude(point - (a + d * t));
}

float DistanceToRectangle(const Vector3f corners[4], const Vector2f& point)
{
    bool inside = false;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& a = corners[i];
        const Vector3f& b = corners[(i + 1) % 4];
        if ((a.y > point.y) != (b.y > point.y) && point.x < (a.x - b.x) * (point.y - b.y) / (a.y - b.y) + b.x)
            inside = !inside;
    }
    if (inside)
        return 0.0f;
    const Vector3f p(point.x, point.y, 0.0f);
    float best = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f a(corners[i].x, corners[i].y, 0.0f);
        const Vector3f b(corners[(i + 1) % 4].x, corners[(i + 1) % 4].y, 0.0f);
        const float distance = DistancePointToLineSegment(p, a, b);
        if (i == 0 || distance < best)
            best = distance;
    }
    return best;
}

bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rectTransform, Camera* camera)
{
    if (rectTransform == nullptr)
        return false;
    const Rectf& r = rectTransform->GetRect();
    const Matrix4x4f toWorld = rectTransform->GetLocalToWorldMatrix();
    const Vector3f corners[4] = {
        toWorld.MultiplyPoint3(Vector3f(r.x, r.y, 0.0f)),
        toWorld.MultiplyPoint3(Vector3f(r.x, r.y + r.height, 0.0f)),
        toWorld.MultiplyPoint3(Vector3f(r.x + r.width, r.y + r.height, 0.0f)),
        toWorld.MultiplyPoint3(Vector3f(r.x + r.width, r.y, 0.0f)),
    };
    if (camera == nullptr)
        return DistanceToRectangle(corners, screenPoint) == 0.0f;
    Vector3f origin;
    Vector3f direction;
    camera->ScreenPointToRay(screenPoint, origin, direction);
    const Ray ray(origin, direction);
    return IntersectRayTriangle(ray, corners[0], corners[1], corners[2])
        || IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
}

Vector3f GetInheritedPixelAdjustment(Velto::Transform* element, RectTransform* canvasRect, float scale)
{
    Vector3f result(0.0f, 0.0f, 0.0f);
    if (element == nullptr)
        return result;
    for (Velto::Transform* t = element->GetParent(); t != nullptr && t != canvasRect; t = t->GetParent())
    {
        const Vector3f& p = t->GetLocalPosition();
        result.x += std::floor(scale * p.x + 0.4999f) - scale * p.x;
        result.y += std::floor(scale * p.y + 0.4999f) - scale * p.y;
    }
    return result / scale;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Velto::Transform* element, Canvas* canvas)
{
    PixelSnapSpace space;
    if (!MakePixelSnapSpace(element, canvas, space))
        return point;
    const Vector3f a = GetInheritedPixelAdjustment(element, space.canvasRect, space.scale);
    const Vector3f snapped = SnapPoint(space, Vector3f(point.x + a.x, point.y + a.y, a.z));
    return Vector2f(snapped.x, snapped.y);
}

Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    if (rectTransform == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Rectf rect = rectTransform->GetRect();
    PixelSnapSpace space;
    if (!MakePixelSnapSpace(rectTransform, canvas, space))
        return rect;
    const Vector3f a = GetInheritedPixelAdjustment(rectTransform, space.canvasRect, space.scale);
    const Vector3f left = SnapPoint(space, Vector3f(rect.x, rect.y + rect.height * 0.5f, 0.0f) + a);
    const Vector3f bottom = SnapPoint(space, Vector3f(rect.x + rect.width * 0.5f, rect.y, 0.0f) + a);
    const Vector3f right = SnapPoint(space, Vector3f(rect.x + rect.width, rect.y + rect.height * 0.5f, 0.0f) + a);
    const Vector3f top = SnapPoint(space, Vector3f(rect.x + rect.width * 0.5f, rect.y + rect.height, 0.0f) + a);
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
} // namespace UI
