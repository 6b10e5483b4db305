#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh/StrideIterator.h"

#include <cstdint>

// Vertex normals from triangles: each vertex gets the sum of the unnormalised face normals of the
// triangles using it (larger triangles weigh more), normalised; a vertex no triangle uses keeps a
// zero normal. Triangles naming vertices past vertexCount are skipped.
void CalculateNormals(StrideIterator<Vector3f> positions, const uint32_t* triangles, unsigned vertexCount,
    unsigned triangleCount, StrideIterator<Vector3f> normals);

// The area of the triangles once the positions are moved by the matrix; the positions are
// transformed in place.
float CalculateSurfaceArea(const Matrix4x4f& matrix, const uint32_t* triangles, unsigned triangleCount,
    Vector3f* positions, unsigned vertexCount);
