#include "Runtime/Meshes/Mesh/TriangleLists.h"

namespace
{
void AppendTriangle(dynamic_array<uint16_t>& triangles, uint16_t a, uint16_t b, uint16_t c)
{
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
}
} // namespace

void AppendQuadsAsTriangles(const uint16_t* quads, uint32_t indexCount, dynamic_array<uint16_t>& triangles)
{
    for (uint32_t q = 0; q + 4 <= indexCount; q += 4)
    {
        AppendTriangle(triangles, quads[q], quads[q + 1], quads[q + 2]);
        AppendTriangle(triangles, quads[q], quads[q + 2], quads[q + 3]);
    }
}

void AppendStripAsTriangles(const uint16_t* strip, uint32_t indexCount, dynamic_array<uint16_t>& triangles)
{
    for (uint32_t k = 0; k + 2 < indexCount; ++k)
    {
        const uint16_t a = strip[k], b = strip[k + 1], c = strip[k + 2];
        if (a == b || b == c || a == c)
            continue;
        if (k % 2 == 1)
            AppendTriangle(triangles, b, a, c);
        else
            AppendTriangle(triangles, a, b, c);
    }
}
