#include "Runtime/Meshes/Geometry/Polygon2D.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
float Distance2D(const Vector2f& a, const Vector2f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

Polygon2D::Polygon2D()
{
    Reset();
}

void Polygon2D::Reset()
{
    m_Paths.clear();
    m_Paths.emplace_back();
    TPath& square = m_Paths.back();
    square.reserve(4);
    square.push_back(Vector2f(-1, -1));
    square.push_back(Vector2f(-1, 1));
    square.push_back(Vector2f(1, 1));
    square.push_back(Vector2f(1, -1));
}

void Polygon2D::GenerateNSidedPolygon(int n, const Vector2f& size, const Vector2f& offset)
{
    m_Paths.clear();
    m_Paths.emplace_back();
    TPath& path = m_Paths.back();
    if (n <= 0)
        return;
    path.reserve(static_cast<size_t>(n));
    const float step = 2.0f * 3.14159265358979323846f / float(n);
    float angle = 0.0f;
    for (int i = 0; i < n; ++i, angle += step)
        path.push_back(Vector2f(offset.x + std::sin(angle) * size.x, offset.y + std::cos(angle) * size.y));
}

void Polygon2D::CopyFrom(const Polygon2D& other)
{
    m_Paths.clear();
    for (const TPath& path : other.m_Paths)
    {
        m_Paths.emplace_back();
        m_Paths.back().assign(path.begin(), path.end());
    }
}

void Polygon2D::SetPath(int index, const TPath& path)
{
    if (index == 0 && m_Paths.empty())
        m_Paths.emplace_back();
    if (index < 0 || index >= GetPathCount())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    m_Paths[static_cast<size_t>(index)].assign(path.begin(), path.end());
}

void Polygon2D::SetPathCount(int count)
{
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    while (m_Paths.size() > wanted)
        m_Paths.pop_back();
    while (m_Paths.size() < wanted)
        m_Paths.emplace_back();
}

void Polygon2D::SetPoints(const Vector2f* points, unsigned count)
{
    m_Paths.clear();
    m_Paths.emplace_back();
    m_Paths.back().assign(points, points + count);
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const TPath& path : m_Paths)
        total += path.size();
    return total;
}

bool Polygon2D::GetNearestPoint(const Vector2f& p, int& path, int& index, float& distance) const
{
    bool found = false;
    for (size_t k = 0; k < m_Paths.size(); ++k)
        for (size_t i = 0; i < m_Paths[k].size(); ++i)
        {
            const float d = Distance2D(p, m_Paths[k][i]);
            if (!found || d < distance)
            {
                found = true;
                path = static_cast<int>(k);
                index = static_cast<int>(i);
                distance = d;
            }
        }
    return found;
}

bool Polygon2D::GetNearestEdge(const Vector2f& p, int& path, int& from, int& to, float& distance, bool loop) const
{
    bool found = false;
    for (size_t k = 0; k < m_Paths.size(); ++k)
    {
        const TPath& points = m_Paths[k];
        const size_t n = points.size();
        const size_t edges = n == 0 ? 0 : loop ? n : n - 1;
        for (size_t i = 0; i < edges; ++i)
        {
            const Vector2f& a = points[i];
            const Vector2f& b = points[(i + 1) % n];
            const Vector2f d = b - a;
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            const Vector2f direction = length > 1e-5f ? Vector2f(d.x / length, d.y / length) : d;
            const float along = std::max(0.0f, std::min(length, direction.x * (p.x - a.x) + direction.y * (p.y - a.y)));
            const float e = Distance2D(p, Vector2f(a.x + direction.x * along, a.y + direction.y * along));
            if (!found || e < distance)
            {
                found = true;
                path = static_cast<int>(k);
                from = static_cast<int>(i);
                to = static_cast<int>((i + 1) % n);
                distance = e;
            }
        }
    }
    return found;
}
