#pragma once

class Matrix4x4f;

// Bulk 4x4 routines used by the renderer. Each has a plain reference form and a vectorised form; both
// sum every output column as a.col0*b0 + a.col1*b1 + a.col2*b2 + a.col3*b3, rounding each product before
// it is added, so they give bit-identical results.

void CopyMatrixREF(const float* src, float* dst);
void TransposeMatrix4x4REF(const Matrix4x4f* src, Matrix4x4f* dst);
void MultiplyMatrices4x4REF(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
void MultiplyMatrixArray4x4REF(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);
// out[i] = base * (a[i] * b[i]): each pair's product first, then the base over it (a skinned mesh's pose is
// its bone times its bind pose, carried into the renderer's space). Rounding makes the association part
// of the result.
void MultiplyMatrixArrayWithBase4x4REF(
    const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);

// Vectorised forms (SSE2 on x86-64, NEON on ARM, plain loops elsewhere); the engine calls these. A count of 0 does
// nothing. out may alias neither input.
void CopyMatrix(const float* src, float* dst);
void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst);
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);
void MultiplyMatrixArrayWithBase4x4(
    const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);
