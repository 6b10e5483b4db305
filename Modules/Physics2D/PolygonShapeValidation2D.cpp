#include "Modules/Physics2D/PolygonShapeValidation2D.h"

#include "box2d/b2_math.h"

#include <cfloat>
#include <cmath>

bool ValidatePolygonShape(const b2Vec2* points, int count)
{
    const int kMaxVertices = 8;
    if (count < 3 || count > kMaxVertices)
        return false;
    b2Vec2 kept[kMaxVertices];
    int keptCount = 0;
    for (int index = 0; index < count; ++index)
    {
        if (!std::isfinite(points[index].x) || !std::isfinite(points[index].y))
            return false;
        bool unique = true;
        for (int other = 0; other < keptCount; ++other)
            if (b2DistanceSquared(points[index], kept[other]) < 6.25e-6f)
            {
                unique = false;
                break;
            }
        if (unique)
            kept[keptCount++] = points[index];
    }
    if (keptCount < 3)
        return false;

    int start = 0;
    for (int index = 1; index < keptCount; ++index)
    {
        const float x = kept[index].x;
        if (x > kept[start].x || (x == kept[start].x && kept[index].y < kept[start].y))
            start = index;
    }
    int hull[kMaxVertices];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        if (hullCount == kMaxVertices)
            return false;
        hull[hullCount++] = current;
        int candidate = 0;
        for (int j = 1; j < keptCount; ++j)
        {
            if (candidate == current)
            {
                candidate = j;
                continue;
            }
            const b2Vec2 r = kept[candidate] - kept[current];
            const b2Vec2 v = kept[j] - kept[current];
            const float cross = b2Cross(r, v);
            if (cross < 0.0f || (cross == 0.0f && v.LengthSquared() > r.LengthSquared()))
                candidate = j;
        }
        current = candidate;
        if (current == start)
            break;
    }
    if (hullCount < 3)
        return false;
    float area = 0.0f;
    for (int index = 0; index < hullCount; ++index)
    {
        const b2Vec2& a = kept[hull[index]];
        const b2Vec2& b = kept[hull[(index + 1) % hullCount]];
        if ((b - a).LengthSquared() <= FLT_EPSILON * FLT_EPSILON)
            return false;
        area += b2Cross(a, b);
    }
    area *= 0.5f;
    // The hull runs clockwise from the rightmost point, so its signed area is negative.
    area = std::fabs(area);
    return std::isfinite(area) && area > FLT_EPSILON;
}
