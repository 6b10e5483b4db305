#include "Runtime/Meshes/Sprites/SpriteTessellator.h"

// The only file that speaks to the GLU tessellator: its interface stays behind this adapter.
#include <GL/glu.h>

#include <array>
#include <deque>

namespace
{
typedef std::array<GLdouble, 3> TessPoint;

struct TessOutput
{
    dynamic_array<Vector2f>* corners;
    // Corners made where contours cross; the deque keeps their addresses while the tessellator runs.
    std::deque<TessPoint> made;
    bool failed = false;
};

void TessOnVertex(void* vertexData, void* polygonData)
{
    const GLdouble* point = static_cast<const GLdouble*>(vertexData);
    static_cast<TessOutput*>(polygonData)->corners->push_back(Vector2f(float(point[0]), float(point[1])));
}

// With an edge-flag callback the tessellator hands out separate triangles only, never fans or strips.
void TessOnEdgeFlag(GLboolean, void*) { }

void TessOnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* polygonData)
{
    TessOutput* output = static_cast<TessOutput*>(polygonData);
    output->made.push_back(TessPoint { { coords[0], coords[1], coords[2] } });
    *out = output->made.back().data();
}

void TessOnError(GLenum, void* polygonData)
{
    static_cast<TessOutput*>(polygonData)->failed = true;
}

template<typename Function>
_GLUfuncptr TessCallback(Function function)
{
    return reinterpret_cast<_GLUfuncptr>(function);
}
} // namespace

void TessellateContours(
    const std::vector<std::vector<Vector2f>>& contours, dynamic_array<Vector2f>& corners, TessellationWinding winding)
{
    corners.clear();
    GLUtesselator* tessellator = gluNewTess();
    if (tessellator == nullptr)
        return;
    gluTessProperty(tessellator, GLU_TESS_WINDING_RULE,
        winding == kTessellationWindingOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tessellator, 0.0, 0.0, 1.0);
    gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, TessCallback(&TessOnVertex));
    gluTessCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA, TessCallback(&TessOnEdgeFlag));
    gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, TessCallback(&TessOnCombine));
    gluTessCallback(tessellator, GLU_TESS_ERROR_DATA, TessCallback(&TessOnError));

    size_t total = 0;
    for (const std::vector<Vector2f>& contour : contours)
        total += contour.size();
    std::vector<TessPoint> points;
    points.reserve(total);

    TessOutput output;
    output.corners = &corners;
    gluTessBeginPolygon(tessellator, &output);
    for (const std::vector<Vector2f>& contour : contours)
    {
        gluTessBeginContour(tessellator);
        for (const Vector2f& p : contour)
        {
            points.push_back(TessPoint { { GLdouble(p.x), GLdouble(p.y), 0.0 } });
            gluTessVertex(tessellator, points.back().data(), points.back().data());
        }
        gluTessEndContour(tessellator);
    }
    gluTessEndPolygon(tessellator);
    gluDeleteTess(tessellator);

    if (output.failed)
        corners.clear();
    corners.resize_uninitialized(corners.size() - corners.size() % 3);
}
