#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"

class Mesh;

// How much world surface one unit of texture-coordinate area covers on a mesh: the typical
// triangle's world area over its texture area, biased towards the high side, with tiny, sliver
// and texture-degenerate triangles left out.

// matrix may be null. Without any usable triangle the result is the matrix's default metric, or 1.
float ApproximateUVDistribution(
    const Matrix4x4f* matrix, const Mesh& mesh, const Vector2f& uvScale, float minUVArea, int uvSet);
float ApproximateUVDistribution(const Mesh& mesh, int uvSet);
// The squared product of the matrix's axis scales.
float GetDefaultMetric(const Matrix4x4f& matrix);
// The largest (world edge / texture edge)^2 over the three edges; edges shorter than 0.001 count 0.
float EvalTriUVUsingEdgeLen(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector2f& t0,
    const Vector2f& t1, const Vector2f& t2, float unused0, float unused1);
