// The NEON forms of the strided and sprite vertex-transform kernels for the TV's
// ARMv7 processor. Each writes the reference's bytes (TransformVerticesStrided.cpp): a position is
// ((c0 x + c1 y) + c2 z) + c3 and a direction (c0 x + c1 y) + c2 z, each product and sum one NEON
// operation, which rounds as IEEE 754 does; ARMv7's NEON flushes subnormal values to zero, so the
// bytes agree wherever none is met. Built with -ffp-contract=off, and no estimate is used.
#include "Runtime/Core/Math/Simd/Form.h"
#include "Runtime/GfxDevice/TransformVerticesStrided.h"

#if VELTO_SIMD_NEON

#include <cstring>

namespace
{
struct NeonColumns
{
    float32x4_t c[4];
};

inline NeonColumns LoadColumns(const float* matrix)
{
    NeonColumns columns;
    for (int i = 0; i < 4; ++i)
        columns.c[i] = vld1q_f32(matrix + 4 * i);
    return columns;
}

// x and y of a vector in one d register and z in another, read without touching the bytes after it.
inline float32x4_t TransformDirectionNEON(const NeonColumns& m, const uint8_t* v)
{
    float xyz[3];
    memcpy(xyz, v, 12);
    const float32x2_t xy = vld1_f32(xyz);
    const float32x4_t sum = vaddq_f32(vmulq_lane_f32(m.c[0], xy, 0), vmulq_lane_f32(m.c[1], xy, 1));
    return vaddq_f32(sum, vmulq_n_f32(m.c[2], xyz[2]));
}

inline float32x4_t TransformPointNEON(const NeonColumns& m, const uint8_t* p)
{
    return vaddq_f32(TransformDirectionNEON(m, p), m.c[3]);
}

// Twelve bytes, so that nothing past the field is written.
inline void StoreXYZ(uint8_t* out, float32x4_t value)
{
    float lanes[4];
    vst1q_f32(lanes, value);
    memcpy(out, lanes, 12);
}

// Position right at the vertex, normal right after it, tangent at tangentOffset from the position;
// the copied words read with the vertices' stride.
template<bool kNormal, bool kTangent, int kWords>
void StridedKernelNEON(const uint8_t* begin, const uint8_t* end, const uint8_t* copySource, const float* matrix,
    uint8_t* destination, int stride, int tangentOffset)
{
    const NeonColumns columns = LoadColumns(matrix);
    for (const uint8_t* vertex = begin; vertex < end; vertex += stride)
    {
        __builtin_prefetch(vertex + 256);
        StoreXYZ(destination, TransformPointNEON(columns, vertex));
        destination += 12;
        if constexpr (kNormal)
        {
            StoreXYZ(destination, TransformDirectionNEON(columns, vertex + 12));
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
            StoreXYZ(destination, TransformDirectionNEON(columns, vertex + tangentOffset));
            memcpy(destination + 12, vertex + tangentOffset + 12, 4);
            destination += 16;
        }
    }
}

template<bool kNormal, bool kTangent>
void SpriteKernelNEON(const SpriteVertex* begin, const SpriteVertex* end, const float* m, uint8_t* out, uint32_t color)
{
    const NeonColumns columns = LoadColumns(m);
    const float normal[3] = { -m[8], -m[9], -m[10] };
    const float tangent[4] = { m[0], m[1], m[2], -1.0f };
    for (const SpriteVertex* vertex = begin; vertex < end; ++vertex)
    {
        StoreXYZ(out, TransformPointNEON(columns, reinterpret_cast<const uint8_t*>(vertex->pos.GetPtr())));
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
} // namespace

// Their names: _s_TransformVertices_Strided_XYZ[N[T]]_k_NEON and
// _s_TransformSpriteVertices_XYZ[N[T]]_NEON.
namespace TransformNEON
{
const StridedTransformKernel kTransformXYZ[6]
    = { StridedKernelNEON<false, false, 0>, StridedKernelNEON<false, false, 1>, StridedKernelNEON<false, false, 2>,
          StridedKernelNEON<false, false, 3>, StridedKernelNEON<false, false, 4>, StridedKernelNEON<false, false, 5> };
const StridedTransformKernel kTransformXYZN[6]
    = { StridedKernelNEON<true, false, 0>, StridedKernelNEON<true, false, 1>, StridedKernelNEON<true, false, 2>,
          StridedKernelNEON<true, false, 3>, StridedKernelNEON<true, false, 4>, StridedKernelNEON<true, false, 5> };
const StridedTransformKernel kTransformXYZNT[6]
    = { StridedKernelNEON<true, true, 0>, StridedKernelNEON<true, true, 1>, StridedKernelNEON<true, true, 2>,
          StridedKernelNEON<true, true, 3>, StridedKernelNEON<true, true, 4>, StridedKernelNEON<true, true, 5> };
const SpriteTransformKernel kTransformSprite[3]
    = { SpriteKernelNEON<false, false>, SpriteKernelNEON<true, false>, SpriteKernelNEON<true, true> };
} // namespace TransformNEON

#endif
