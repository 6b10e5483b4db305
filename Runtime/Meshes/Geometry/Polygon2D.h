#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"

#include <vector>

class Sprite;

// A set of 2D paths, each a list of points in order: what polygon colliders are made of. A new
// polygon holds the square (-1, -1), (-1, 1), (1, 1), (1, -1).
class Polygon2D
{
public:
    typedef dynamic_array<Vector2f> TPath;

    Polygon2D();

    // Serialized as "Polygon2D", one field "m_Paths".
    static const char* GetTypeString() { return "Polygon2D"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

    void Reset();
    // n points clockwise from straight above offset, on the ellipse of radii size.
    void GenerateNSidedPolygon(int n, const Vector2f& size, const Vector2f& offset);
    void CopyFrom(const Polygon2D& other);
    // Index 0 of an empty polygon adds the first path; an index below the path count replaces
    // that path; anything else is refused with an error.
    void SetPath(int index, const TPath& path);
    void SetPathCount(int count);
    void SetPoints(const Vector2f* points, unsigned count);
    // The sprite's outline as the paths, each point moved by offset (defined with the sprites).
    void GenerateFrom(
        Sprite* sprite, const Vector2f& offset, float detail, unsigned char alphaTolerance, bool holeDetection);

    int GetPathCount() const { return static_cast<int>(m_Paths.size()); }
    const TPath& GetPath(int index) const { return m_Paths[static_cast<size_t>(index)]; }
    size_t GetTotalPointCount() const;

    // The point nearest to p (the first of equals); false without points.
    bool GetNearestPoint(const Vector2f& p, int& path, int& index, float& distance) const;
    // The edge nearest to p; loop includes each path's closing edge. False when no edge exists.
    bool GetNearestEdge(const Vector2f& p, int& path, int& from, int& to, float& distance, bool loop) const;

private:
    std::vector<TPath> m_Paths;
};
