#include "Runtime/Core/Math/MatrixBulk.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include "Runtime/Core/Math/Simd/Form.h"

#include <cstring>

void CopyMatrixREF(const float* src, float* dst)
{
    std::memcpy(dst, src, 16 * sizeof(float));
}

void TransposeMatrix4x4REF(const Matrix4x4f* src, Matrix4x4f* dst)
{
    Matrix4x4f result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.Get(r, c) = src->Get(c, r);
    *dst = result;
}

void MultiplyMatrices4x4REF(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    const float* A = a->m_Data;
    const float* B = b->m_Data;
    float* O = out->m_Data;
    for (int c = 0; c < 4; ++c)
    {
        const float* bc = B + c * 4;
        for (int r = 0; r < 4; ++r)
            O[c * 4 + r] = A[r] * bc[0] + A[4 + r] * bc[1] + A[8 + r] * bc[2] + A[12 + r] * bc[3];
    }
}

void MultiplyMatrixArray4x4REF(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
        MultiplyMatrices4x4REF(a + i, b + i, out + i);
}

void MultiplyMatrixArrayWithBase4x4REF(
    const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Matrix4x4f temp;
        MultiplyMatrices4x4REF(a + i, b + i, &temp);
        MultiplyMatrices4x4REF(base, &temp, out + i);
    }
}

#if VELTO_SIMD_SSE2

void CopyMatrix(const float* src, float* dst)
{
    __m128 c0 = _mm_loadu_ps(src);
    __m128 c1 = _mm_loadu_ps(src + 4);
    __m128 c2 = _mm_loadu_ps(src + 8);
    __m128 c3 = _mm_loadu_ps(src + 12);
    _mm_storeu_ps(dst, c0);
    _mm_storeu_ps(dst + 4, c1);
    _mm_storeu_ps(dst + 8, c2);
    _mm_storeu_ps(dst + 12, c3);
}

void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst)
{
    __m128 c0 = _mm_loadu_ps(src->m_Data);
    __m128 c1 = _mm_loadu_ps(src->m_Data + 4);
    __m128 c2 = _mm_loadu_ps(src->m_Data + 8);
    __m128 c3 = _mm_loadu_ps(src->m_Data + 12);
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    _mm_storeu_ps(dst->m_Data, c0);
    _mm_storeu_ps(dst->m_Data + 4, c1);
    _mm_storeu_ps(dst->m_Data + 8, c2);
    _mm_storeu_ps(dst->m_Data + 12, c3);
}

// One multiply-add chain per output column, products rounded before each addition, added left to
// right: exactly the reference order.
static inline void MultiplyColumns(const float* A, const float* B, float* O)
{
    __m128 a0 = _mm_loadu_ps(A);
    __m128 a1 = _mm_loadu_ps(A + 4);
    __m128 a2 = _mm_loadu_ps(A + 8);
    __m128 a3 = _mm_loadu_ps(A + 12);
    for (int c = 0; c < 4; ++c)
    {
        const float* bc = B + c * 4;
        __m128 sum = _mm_mul_ps(a0, _mm_set1_ps(bc[0]));
        sum = _mm_add_ps(sum, _mm_mul_ps(a1, _mm_set1_ps(bc[1])));
        sum = _mm_add_ps(sum, _mm_mul_ps(a2, _mm_set1_ps(bc[2])));
        sum = _mm_add_ps(sum, _mm_mul_ps(a3, _mm_set1_ps(bc[3])));
        _mm_storeu_ps(O + c * 4, sum);
    }
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    MultiplyColumns(a->m_Data, b->m_Data, out->m_Data);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
        MultiplyColumns(a[i].m_Data, b[i].m_Data, out[i].m_Data);
}

void MultiplyMatrixArrayWithBase4x4(
    const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        float temp[16];
        MultiplyColumns(a[i].m_Data, b[i].m_Data, temp);
        MultiplyColumns(base->m_Data, temp, out[i].m_Data);
    }
}

#elif VELTO_SIMD_NEON

// The matrix kernels of the TV's NEON unit, in the reference's order of operations: NEON's multiply
// and add round as IEEE 754 does (ARMv7's NEON flushes subnormal values to zero, so the bits agree
// wherever none is met).
void CopyMatrix(const float* src, float* dst)
{
    const float32x4_t c0 = vld1q_f32(src), c1 = vld1q_f32(src + 4), c2 = vld1q_f32(src + 8), c3 = vld1q_f32(src + 12);
    vst1q_f32(dst, c0);
    vst1q_f32(dst + 4, c1);
    vst1q_f32(dst + 8, c2);
    vst1q_f32(dst + 12, c3);
}

void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst)
{
    // vld4 takes every fourth float into one register: row r of the column-major matrix.
    const float32x4x4_t rows = vld4q_f32(src->m_Data);
    vst1q_f32(dst->m_Data, rows.val[0]);
    vst1q_f32(dst->m_Data + 4, rows.val[1]);
    vst1q_f32(dst->m_Data + 8, rows.val[2]);
    vst1q_f32(dst->m_Data + 12, rows.val[3]);
}

static inline void MultiplyColumns(const float* A, const float* B, float* O)
{
    const float32x4_t a0 = vld1q_f32(A), a1 = vld1q_f32(A + 4), a2 = vld1q_f32(A + 8), a3 = vld1q_f32(A + 12);
    float32x4_t out[4];
    for (int c = 0; c < 4; ++c)
    {
        const float32x4_t bc = vld1q_f32(B + c * 4);
        float32x4_t sum = vmulq_lane_f32(a0, vget_low_f32(bc), 0);
        sum = vaddq_f32(sum, vmulq_lane_f32(a1, vget_low_f32(bc), 1));
        sum = vaddq_f32(sum, vmulq_lane_f32(a2, vget_high_f32(bc), 0));
        out[c] = vaddq_f32(sum, vmulq_lane_f32(a3, vget_high_f32(bc), 1));
    }
    for (int c = 0; c < 4; ++c)
        vst1q_f32(O + c * 4, out[c]);
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    MultiplyColumns(a->m_Data, b->m_Data, out->m_Data);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
        MultiplyColumns(a[i].m_Data, b[i].m_Data, out[i].m_Data);
}

void MultiplyMatrixArrayWithBase4x4(
    const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        float temp[16];
        MultiplyColumns(a[i].m_Data, b[i].m_Data, temp);
        MultiplyColumns(base->m_Data, temp, out[i].m_Data);
    }
}

#else

void CopyMatrix(const float* src, float* dst)
{
    CopyMatrixREF(src, dst);
}

void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst)
{
    TransposeMatrix4x4REF(src, dst);
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    MultiplyMatrices4x4REF(a, b, out);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    MultiplyMatrixArray4x4REF(a, b, out, count);
}

void MultiplyMatrixArrayWithBase4x4(
    const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    MultiplyMatrixArrayWithBase4x4REF(base, a, b, out, count);
}

#endif
