#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>
#include <vector>

// Turns the opaque pixels of a window into closed outlines: outer boundaries counter-clockwise
// (y up), holes clockwise, traced on the grid of pixel corners, fitted with straight runs, pushed
// out by the expansion distance and simplified without ever cutting into the shape.
class SpriteMeshGenerator
{
public:
    struct vertex
    {
        Vector2f p = Vector2f(0.0f, 0.0f);
        Vector2f n = Vector2f(0.0f, 0.0f);
        // -1 convex, +1 concave.
        int s = 0;
        // Accumulated cost of the removals next to the vertex.
        float c = 0.0f;
        // Cost of removing the vertex; negative when it may not go.
        float cost = 0.0f;
        // How far the neighbours move when a convex corner goes.
        float dist = 0.0f;
    };

    // A bit per pixel corner (or pixel); outside the mask every bit reads clear.
    class mask
    {
    public:
        mask();
        mask(const ColorRGBA32* pixels, int width, int height, uint8_t alphaTolerance, unsigned extrude);
        bool tst(int x, int y) const;
        void inv(int x, int y);
        void clr(int x, int y);
        // The first set bit in index order (lowest row, then lowest column).
        bool first(int& x, int& y) const;
        int width() const { return m_Width; }
        int height() const { return m_Height; }

    private:
        int m_Width = 0;
        int m_Height = 0;
        dynamic_bitset m_Bits;
    };

    class path
    {
    public:
        path() = default;
        path(const std::vector<Vector2f>& points, int width, int height, char sign, float area);

        void SetSizeUnOptimized(int width, int height);
        // Fits straight runs to a traced staircase, moves the result out by d and keeps it as the
        // start of every simplification.
        void opt(float d);
        void simplify(float detail, int mode);
        void snap();

        const std::vector<vertex>& GetVertices() const { return m_Path; }
        char GetSign() const { return m_Sign; }
        float GetArea() const { return m_Area; }
        float m_MinX = 0.0f, m_MinY = 0.0f, m_MaxX = 0.0f, m_MaxY = 0.0f;

    private:
        int wrap(int i) const;
        void bounds();
        void fit(const std::vector<vertex>& source, int start, int end, std::vector<int>& kept) const;
        void dec(int i);
        int inf(int i) const;
        void cve_cost(int i);
        void cvx_cost(int i);
        int min_cost() const;
        bool select();
        bool self_intersect(const Vector2f& a, const Vector2f& b) const;
        void clip();

        std::vector<vertex> m_Path;
        std::vector<vertex> m_Saved;
        std::vector<int> m_Queue;
        int m_Width = 0;
        int m_Height = 0;
        char m_Sign = '+';
        float m_Area = 0.0f;
    };

    // Builds the paths from width x height RGBA pixels, rows bottom-up. A negative detail picks one
    // from the shape's size.
    void MakeShape(const ColorRGBA32* pixels, int width, int height, float detail, uint8_t alphaTolerance,
        bool holeDetection, unsigned extrude, float expansion, int simplifyMode);
    // One path per outline, as given; nothing is fitted or simplified.
    void AddGivenPath(const dynamic_array<Vector2f>& points, const Vector2f& shift, int width, int height);
    // Tessellates every path into one vertex array and a triangle list; no paths or no triangles
    // leave the outputs as they were.
    void Decompose(dynamic_array<Vector2f>& vertices, dynamic_array<int>& indices, bool snap) const;
    bool FindBounds(Rectf& rect) const;
    // Path i without the points lying on the line between their neighbours.
    std::vector<Vector2f> GetOptimizedPath(int i) const;

    int GetPathCount() const { return int(m_Paths.size()); }
    const path& GetPath(int i) const { return m_Paths[size_t(i)]; }

    // The next contour of the tracing mask, which loses the traced region: false when none is
    // left. outer tells a boundary from a hole; the area is signed as traced.
    static bool contour(
        mask& tracing, const mask& classification, std::vector<Vector2f>& points, bool& outer, float& area);

private:
    std::vector<path> m_Paths;
};

// Equal when the signs differ and the values are equal, or when the bit patterns differ by at most
// ulps.
bool CompareFloatRobust(float a, float b, int ulps);
// Drops the points lying within 0.0001 of the segment between their neighbours.
void RemoveRedundantPathPoints(std::vector<Vector2f>& points);
