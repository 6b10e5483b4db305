#include "Runtime/Meshes/Geometry/Polygon2D.h"
#include "Runtime/Meshes/Sprites/Sprite.h"

void Polygon2D::GenerateFrom(
    Sprite* sprite, const Vector2f& offset, float detail, unsigned char alphaTolerance, bool holeDetection)
{
    m_Paths.clear();
    if (sprite == nullptr)
        return;
    Sprite::Outlines outlines;
    sprite->GenerateOutline(detail, alphaTolerance, holeDetection, outlines, -1);
    const bool shift = offset.x != 0.0f || offset.y != 0.0f;
    m_Paths.reserve(outlines.size());
    for (dynamic_array<Vector2f>& outline : outlines)
    {
        if (shift)
        {
            for (Vector2f& point : outline)
                point = point + offset;
        }
        m_Paths.push_back(outline);
    }
}
