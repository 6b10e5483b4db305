#include "Runtime/Meshes/Processing/UVDistributionMetric.h"

#include "Runtime/Meshes/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kUVMetricMinEdge = 0.001f;
const float kUVMetricMinAngle = 0.0872664675f;
const float kUVMetricMinValue = 0.001f;

float MeanOf(const float* values, size_t count)
{
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i)
        sum += values[i];
    return count == 0 ? 0.0f : sum / float(count);
}

enum UVMetricDeviationSide
{
    kUVMetricDeviationAll,
    kUVMetricDeviationBelow,
    kUVMetricDeviationAbove
};

// The deviation from the mean over the values on one side of it (or all), 0 when there are none.
float OneSidedDeviation(const float* values, size_t count, float mean, UVMetricDeviationSide side)
{
    float sum = 0.0f;
    size_t selected = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const float v = values[i];
        if ((side == kUVMetricDeviationBelow && !(v < mean)) || (side == kUVMetricDeviationAbove && !(v > mean)))
            continue;
        sum += (v - mean) * (v - mean);
        ++selected;
    }
    return selected == 0 ? 0.0f : std::sqrt(sum / float(selected));
}

float TriangleArea(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2)
{
    return 0.5f * Magnitude(Cross(p1 - p0, p2 - p0));
}

// The angle opposite side c of a triangle with sides a, b, c.
float AngleOpposite(float a, float b, float c)
{
    const float cosine = (a * a + b * b - c * c) / (2.0f * a * b);
    return std::acos(std::max(-1.0f, std::min(1.0f, cosine)));
}

float NoUsableTriangleMetric(const Matrix4x4f* matrix)
{
    return matrix != nullptr ? GetDefaultMetric(*matrix) : 1.0f;
}
} // namespace

float GetDefaultMetric(const Matrix4x4f& matrix)
{
    const float product = Magnitude(matrix.GetAxisX()) * Magnitude(matrix.GetAxisY()) * Magnitude(matrix.GetAxisZ());
    return product * product;
}

float EvalTriUVUsingEdgeLen(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector2f& t0,
    const Vector2f& t1, const Vector2f& t2, float, float)
{
    const Vector3f* p[3] = { &p0, &p1, &p2 };
    const Vector2f* t[3] = { &t0, &t1, &t2 };
    float largest = 0.0f;
    for (int e = 0; e < 3; ++e)
    {
        const float world = Magnitude(*p[(e + 1) % 3] - *p[e]);
        const Vector2f uvEdge = *t[(e + 1) % 3] - *t[e];
        const float uv = std::sqrt(uvEdge.x * uvEdge.x + uvEdge.y * uvEdge.y);
        const float ratio = world < kUVMetricMinEdge || uv < kUVMetricMinEdge ? 0.0f : (world / uv) * (world / uv);
        largest = std::max(largest, ratio);
    }
    return largest;
}

float ApproximateUVDistribution(
    const Matrix4x4f* matrix, const Mesh& mesh, const Vector2f& uvScale, float minUVArea, int uvSet)
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh.GetTriangles(triangles);
    const unsigned vertexCount = mesh.GetVertexCount();
    const size_t triangleCount = triangles.size() / 3;
    if (triangleCount == 0 || vertexCount == 0)
        return NoUsableTriangleMetric(matrix);

    dynamic_array<Vector3f> positions(kMemTempAlloc);
    positions.resize_uninitialized(vertexCount);
    mesh.ExtractVertexArray(positions.data());
    if (matrix != nullptr)
        for (Vector3f& p : positions)
            p = matrix->MultiplyPoint3(p);
    dynamic_array<Vector2f> uvs(kMemTempAlloc);
    uvs.resize_initialized(vertexCount, Vector2f(0, 0));
    if (mesh.HasChannel(kShaderChannelTexCoord0 + uvSet))
        mesh.ExtractUvArray(uvSet, reinterpret_cast<float*>(uvs.data()), 2);
    if (uvScale.x != 1.0f || uvScale.y != 1.0f)
        for (Vector2f& uv : uvs)
            uv = Vector2f(uv.x * uvScale.x, uv.y * uvScale.y);

    auto corner = [&](size_t t, int k) { return std::min<uint32_t>(triangles[3 * t + k], vertexCount - 1); };
    dynamic_array<float> areas(kMemTempAlloc);
    areas.resize_uninitialized(triangleCount);
    for (size_t t = 0; t < triangleCount; ++t)
        areas[t] = TriangleArea(positions[corner(t, 0)], positions[corner(t, 1)], positions[corner(t, 2)]);
    std::sort(areas.begin(), areas.end());
    // The largest tenth is left out.
    const size_t examined = triangleCount - triangleCount / 10;
    const float mean = MeanOf(areas.data(), examined);
    const float below = OneSidedDeviation(areas.data(), examined, mean, kUVMetricDeviationBelow);
    const float minWorldArea = mean - below > kUVMetricMinValue && below >= 0.1f ? mean - below : kUVMetricMinValue;

    dynamic_array<float> ratios(kMemTempAlloc);
    for (size_t t = 0; t < examined; ++t)
    {
        const Vector3f& p0 = positions[corner(t, 0)];
        const Vector3f& p1 = positions[corner(t, 1)];
        const Vector3f& p2 = positions[corner(t, 2)];
        const float a = Magnitude(p1 - p0), b = Magnitude(p2 - p1), c = Magnitude(p0 - p2);
        if (a < kUVMetricMinEdge || b < kUVMetricMinEdge || c < kUVMetricMinEdge)
            continue;
        if (AngleOpposite(a, b, c) < kUVMetricMinAngle || AngleOpposite(b, c, a) < kUVMetricMinAngle
            || AngleOpposite(c, a, b) < kUVMetricMinAngle)
            continue;
        const float world = TriangleArea(p0, p1, p2);
        if (world < minWorldArea)
            continue;
        const Vector2f e1 = uvs[corner(t, 1)] - uvs[corner(t, 0)];
        const Vector2f e2 = uvs[corner(t, 2)] - uvs[corner(t, 0)];
        const float uvArea = 0.5f * std::fabs(e1.x * e2.y - e2.x * e1.y);
        if (uvArea < minUVArea)
            continue;
        const float ratio = world / uvArea;
        if (ratio > kUVMetricMinValue)
            ratios.push_back(ratio);
    }
    if (ratios.empty())
        return NoUsableTriangleMetric(matrix);
    const float ratioMean = MeanOf(ratios.data(), ratios.size());
    const float result
        = ratioMean + OneSidedDeviation(ratios.data(), ratios.size(), ratioMean, kUVMetricDeviationAbove);
    return result > kUVMetricMinValue ? result : NoUsableTriangleMetric(matrix);
}

float ApproximateUVDistribution(const Mesh& mesh, int uvSet)
{
    return ApproximateUVDistribution(nullptr, mesh, Vector2f(1, 1), 1e-9f, uvSet);
}
