// Built with -ffp-contract=off: the SSE2 kernels and the reference must round alike, so no
// multiply-add may be fused in either.
#include "Runtime/GfxDevice/TransformVerticesStrided.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstring>
#include <emmintrin.h>

namespace
{
void WriteFloats(uint8_t*& out, const float* values, int count)
{
    memcpy(out, values, sizeof(float) * static_cast<size_t>(count));
    out += sizeof(float) * static_cast<size_t>(count);
}

// Column-major: r = c0 * x + c1 * y + c2 * z (+ c3), added left to right.
void TransformPoint(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

void TransformDirection(const float* m, const float* v, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
}

__m128 TransformPointSSE(const __m128* columns, const float* p)
{
    const __m128 x = _mm_mul_ps(columns[0], _mm_set1_ps(p[0]));
    const __m128 y = _mm_mul_ps(columns[1], _mm_set1_ps(p[1]));
    const __m128 z = _mm_mul_ps(columns[2], _mm_set1_ps(p[2]));
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(x, y), z), columns[3]);
}

__m128 TransformDirectionSSE(const __m128* columns, const float* v)
{
    const __m128 x = _mm_mul_ps(columns[0], _mm_set1_ps(v[0]));
    const __m128 y = _mm_mul_ps(columns[1], _mm_set1_ps(v[1]));
    const __m128 z = _mm_mul_ps(columns[2], _mm_set1_ps(v[2]));
    return _mm_add_ps(_mm_add_ps(x, y), z);
}

void StoreXYZ(uint8_t* out, __m128 value)
{
    float lanes[4];
    _mm_storeu_ps(lanes, value);
    memcpy(out, lanes, 12);
}

// Position right at the vertex, normal right after it, tangent at tangentOffset from the position.
template<bool kNormal, bool kTangent, int kWords>
void StridedKernel(const uint8_t* begin, const uint8_t* end, const uint8_t* copySource, const float* matrix,
    uint8_t* destination, int stride, int tangentOffset)
{
    __m128 columns[4];
    for (int c = 0; c < 4; ++c)
        columns[c] = _mm_loadu_ps(matrix + 4 * c);
    for (const uint8_t* vertex = begin; vertex < end; vertex += stride)
    {
        float p[3];
        memcpy(p, vertex, 12);
        StoreXYZ(destination, TransformPointSSE(columns, p));
        destination += 12;
        if constexpr (kNormal)
        {
            float n[3];
            memcpy(n, vertex + 12, 12);
            StoreXYZ(destination, TransformDirectionSSE(columns, n));
            destination += 12;
        }
        if constexpr (kWords > 0)
        {
            memcpy(destination, copySource, 4 * kWords);
            destination += 4 * kWords;
            copySource += stride;
        }
        if constexpr (kTangent)
        {
            float t[4];
            memcpy(t, vertex + tangentOffset, 16);
            StoreXYZ(destination, TransformDirectionSSE(columns, t));
            memcpy(destination + 12, &t[3], 4);
            destination += 16;
        }
    }
}

} // namespace

namespace TransformSSE2
{
const StridedTransformKernel kTransformXYZ[6]
    = { StridedKernel<false, false, 0>, StridedKernel<false, false, 1>, StridedKernel<false, false, 2>,
          StridedKernel<false, false, 3>, StridedKernel<false, false, 4>, StridedKernel<false, false, 5> };
const StridedTransformKernel kTransformXYZN[6]
    = { StridedKernel<true, false, 0>, StridedKernel<true, false, 1>, StridedKernel<true, false, 2>,
          StridedKernel<true, false, 3>, StridedKernel<true, false, 4>, StridedKernel<true, false, 5> };
const StridedTransformKernel kTransformXYZNT[6]
    = { StridedKernel<true, true, 0>, StridedKernel<true, true, 1>, StridedKernel<true, true, 2>,
          StridedKernel<true, true, 3>, StridedKernel<true, true, 4>, StridedKernel<true, true, 5> };
} // namespace TransformSSE2

void TransformVerticesStridedREF(uint8_t* destination, const Matrix4x4f& matrix, unsigned count, const uint8_t* source,
    int normalOffset, int tangentOffset, int stride, const uint8_t* copySource, int copyStride, int copyBytes,
    unsigned flags)
{
    const float* m = matrix.m_Data;
    float normalMatrix[16];
    memcpy(normalMatrix, m, sizeof(normalMatrix));
    if ((flags & kStridedNormalsInverseTranspose) != 0)
    {
        Matrix3x3f basis(matrix);
        basis.InvertTranspose();
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                normalMatrix[c * 4 + r] = basis.Get(r, c);
    }
    const int copyWords = copyBytes / 4;
    const uint32_t white = 0xFFFFFFFFu;
    const float zeroUv[2] = { 0.0f, 0.0f };
    const float defaultTangent[4] = { m[0], m[1], m[2], 1.0f };
    uint8_t* out = destination;
    for (unsigned v = 0; v < count; ++v, source += stride)
    {
        float value[4];
        float transformed[3];
        memcpy(value, source, 12);
        TransformPoint(m, value, transformed);
        WriteFloats(out, transformed, 3);
        if (normalOffset >= 0)
        {
            memcpy(value, source + normalOffset, 12);
            TransformDirection(normalMatrix, value, transformed);
            WriteFloats(out, transformed, 3);
        }
        else if ((flags & kStridedAddDefaultNormal) != 0)
            WriteFloats(out, normalMatrix + 8, 3);
        if ((flags & kStridedAddDefaultColor) != 0)
        {
            memcpy(out, &white, 4);
            out += 4;
        }
        if ((flags & kStridedAddDefaultTexCoord) != 0)
            WriteFloats(out, zeroUv, 2);
        if (copySource != nullptr && copyWords > 0)
        {
            memcpy(out, copySource, 4 * static_cast<size_t>(copyWords));
            out += 4 * copyWords;
            copySource += copyStride;
        }
        if (tangentOffset >= 0)
        {
            memcpy(value, source + tangentOffset, 16);
            TransformDirection(m, value, transformed);
            WriteFloats(out, transformed, 3);
            WriteFloats(out, value + 3, 1);
        }
        else if ((flags & kStridedAddDefaultTangent) != 0)
            WriteFloats(out, defaultTangent, 4);
    }
}

void TransformVerticesStridedSIMD(uint8_t* destination, const Matrix4x4f& matrix, unsigned count, const uint8_t* source,
    int normalOffset, int tangentOffset, int stride, const uint8_t* copySource, int copyStride, int copyBytes,
    unsigned flags)
{
    const int copyWords = copySource != nullptr ? copyBytes / 4 : 0;
    // The kernels read the normal right after the position.
    const bool layoutFits = flags == 0 && copyWords < 6 && (copySource == nullptr || copyStride == stride)
        && !(tangentOffset >= 0 && normalOffset < 0) && (normalOffset < 0 || normalOffset == 12);
    if (!layoutFits)
    {
        TransformVerticesStridedREF(destination, matrix, count, source, normalOffset, tangentOffset, stride, copySource,
            copyStride, copyBytes, flags);
        return;
    }
    const StridedTransformKernel* table = tangentOffset >= 0 ? TransformSSE2::kTransformXYZNT
        : normalOffset >= 0                                  ? TransformSSE2::kTransformXYZN
                                                             : TransformSSE2::kTransformXYZ;
    table[copyWords](
        source, source + size_t(count) * stride, copySource, matrix.m_Data, destination, stride, tangentOffset);
}

void TransformSpriteVerticesSIMD(uint8_t* destination, const Matrix4x4f& matrix, unsigned byteCount,
    const SpriteVertex* source, uint32_t color, bool withNormal, bool withTangent)
{
    const float* m = matrix.m_Data;
    __m128 columns[4];
    for (int c = 0; c < 4; ++c)
        columns[c] = _mm_loadu_ps(m + 4 * c);
    const float normal[3] = { -m[8], -m[9], -m[10] };
    const float tangent[4] = { m[0], m[1], m[2], -1.0f };
    const unsigned count = byteCount / sizeof(SpriteVertex);
    uint8_t* out = destination;
    for (unsigned v = 0; v < count; ++v)
    {
        StoreXYZ(out, TransformPointSSE(columns, source[v].position));
        out += 12;
        if (withNormal)
            WriteFloats(out, normal, 3);
        memcpy(out, &color, 4);
        out += 4;
        WriteFloats(out, source[v].uv, 2);
        if (withNormal && withTangent)
            WriteFloats(out, tangent, 4);
    }
}
