#pragma once

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

// One frame per vertex, columns (tangent, binormal, normal), from the directions in which the
// texture coordinates u and v grow over the triangles using it. Triangles with degenerate texture
// coordinates contribute nothing; the frames are not made orthogonal.
void CreateTangentSpaceTangents(const Vector3f* positions, const Vector2f* uvs, const Vector3f* normals,
    Matrix3x3f* frames, int vertexCount, const int* indices, int triangleCount);
