#include "Runtime/Core/Math/MatrixBulk.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        MultiplyMatrices4x4REF(base, a + i, &temp);
        MultiplyMatrices4x4REF(&temp, b + i, out + i);
    }
}

#if defined(__SSE2__)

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
        MultiplyColumns(base->m_Data, a[i].m_Data, temp);
        MultiplyColumns(temp, b[i].m_Data, out[i].m_Data);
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
