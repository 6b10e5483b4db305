// The SSE2 forms of the strided and sprite vertex-transform kernels, for x86-64.
// Built with -ffp-contract=off; each writes the reference's bytes (TransformVerticesStrided.cpp).
#include "Runtime/Core/Math/Simd/Form.h"
#include "Runtime/GfxDevice/TransformVerticesStrided.h"

#if VELTO_SIMD_SSE2

#include <cstring>

namespace
{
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

// Position, [normal,] colour, texture coordinate[, tangent]: the normal is the negated third column
// of the matrix and the tangent its first column with w -1, the same for every vertex.
template<bool kNormal, bool kTangent>
void SpriteKernel(const SpriteVertex* begin, const SpriteVertex* end, const float* m, uint8_t* out, uint32_t color)
{
    __m128 columns[4];
    for (int c = 0; c < 4; ++c)
        columns[c] = _mm_loadu_ps(m + 4 * c);
    if constexpr (!kNormal)
    {
        // The colour follows the position: its bits take the position's fourth lane, one store.
        const __m128 positionLanes = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        const __m128 colorLane = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(color), 0, 0, 0));
        for (const SpriteVertex* vertex = begin; vertex < end; ++vertex, out += 24)
        {
            const __m128 position = TransformPointSSE(columns, vertex->pos.GetPtr());
            _mm_storeu_ps(reinterpret_cast<float*>(out), _mm_or_ps(_mm_and_ps(position, positionLanes), colorLane));
            memcpy(out + 16, vertex->uv.GetPtr(), 8);
        }
        return;
    }
    const float normal[3] = { -m[8], -m[9], -m[10] };
    const float tangent[4] = { m[0], m[1], m[2], -1.0f };
    for (const SpriteVertex* vertex = begin; vertex < end; ++vertex)
    {
        StoreXYZ(out, TransformPointSSE(columns, vertex->pos.GetPtr()));
        out += 12;
        if constexpr (kNormal)
        {
            memcpy(out, normal, 12);
            out += 12;
        }
        memcpy(out, &color, 4);
        memcpy(out + 4, vertex->uv.GetPtr(), 8);
        out += 12;
        if constexpr (kTangent)
        {
            memcpy(out, tangent, 16);
            out += 16;
        }
    }
}
const SpriteTransformKernel kTransformSprite[3]
    = { SpriteKernel<false, false>, SpriteKernel<true, false>, SpriteKernel<true, true> };
} // namespace TransformSSE2

#endif
