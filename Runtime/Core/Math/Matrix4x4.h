#pragma once

#include "Runtime/Core/Math/Quaternion.h"

#include <cstddef>

class Matrix3x3f;

// Transform type handed to the graphics device with every draw.
enum TransformType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    // A bit: the scale has an odd number of negative axes, which flips the winding.
    kOddNegativeScaleTransform = 4
};

// 4x4 float matrix stored column by column: element (row r, column c) is m_Data[c * 4 + r]. Columns 0..2
// hold the basis, column 3 the translation; row 3 is (0, 0, 0, 1) for affine matrices.
class Matrix4x4f
{
public:
    float m_Data[16];

    static const Matrix4x4f identity;

    enum InitIdentity
    {
        kIdentity
    };

    Matrix4x4f() = default;
    // Constant-initialised, so static identities are ready before any other static initialiser runs.
    constexpr explicit Matrix4x4f(InitIdentity)
        : m_Data { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }
    {
    }
    explicit Matrix4x4f(const float data[16]);
    explicit Matrix4x4f(const Matrix3x3f& m);
    Matrix4x4f& operator=(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& p)
    {
        m_Data[12] = p.x;
        m_Data[13] = p.y;
        m_Data[14] = p.z;
    }

    Matrix4x4f& SetIdentity();
    static Matrix4x4f CreateIdentity();
    bool IsIdentity(float epsilon = Vector3f::epsilon) const;
    float GetDeterminant() const;
    Matrix4x4f& Transpose();
    Matrix4x4f& Copy(const Matrix4x4f& m);
    Matrix4x4f& operator*=(const Matrix4x4f& b);

    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetPositionAndOrthoNormalBasis(
        const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& Scale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& SetTR(const Vector3f& t, const Quaternionf& q);
    Matrix4x4f& SetTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s);
    Matrix4x4f& SetTRInverse(const Vector3f& t, const Quaternionf& q);
    Matrix4x4f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetPerspective(float left, float right, float top, float bottom, float zNear, float zFar);
    Matrix4x4f& SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
            m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
            m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
            m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z, m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // False, and out (0, 0, 0), when the projected w is within 1e-7 of zero.
    bool PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const;
    // Correct for rotation-only matrices.
    Vector3f InverseMultiplyPoint3Affine(const Vector3f& p) const;

    static bool Invert_Full(const Matrix4x4f& in, Matrix4x4f& out);
    static bool Invert_General3D(const Matrix4x4f& in, Matrix4x4f& out);

    static const char* GetTypeString() { return "Matrix4x4f"; }

    // The stream lists the matrix row by row ("eRC" is row R, column C) while memory holds it column by
    // column.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(Get(0, 0), "e00");
        transfer.Transfer(Get(0, 1), "e01");
        transfer.Transfer(Get(0, 2), "e02");
        transfer.Transfer(Get(0, 3), "e03");
        transfer.Transfer(Get(1, 0), "e10");
        transfer.Transfer(Get(1, 1), "e11");
        transfer.Transfer(Get(1, 2), "e12");
        transfer.Transfer(Get(1, 3), "e13");
        transfer.Transfer(Get(2, 0), "e20");
        transfer.Transfer(Get(2, 1), "e21");
        transfer.Transfer(Get(2, 2), "e22");
        transfer.Transfer(Get(2, 3), "e23");
        transfer.Transfer(Get(3, 0), "e30");
        transfer.Transfer(Get(3, 1), "e31");
        transfer.Transfer(Get(3, 2), "e32");
        transfer.Transfer(Get(3, 3), "e33");
    }
};

// Gauss-Jordan inversion with partial pivoting; false and sixteen zeros for a singular matrix.
bool InvertMatrix4x4_Full(const float* in, float* out);
// Inversion of an affine matrix; false and sixteen zeros when det^2 of the 3x3 part is below 1e-25.
bool InvertMatrix4x4_General3D(const float* in, float* out);

// a * b for affine matrices: rows 0..2 only, row 3 of out is (0, 0, 0, 1).
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// Like Matrix4x4f::Scale, but rows 0..2 only.
void ScaleMatrix(Matrix4x4f& m, const Vector3f& s);

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = Vector3f::epsilon);

// 0 no scale, 1 uniform scale, 2 non-uniform scale (see TransformType).
int ComputeTransformType(const Matrix4x4f& m, float epsilon = 0.0001f);
float ComputeUniformScale(const Matrix4x4f& m);

// Vectors through the upper-left 3x3 part, and points through MultiplyPoint3; strides in bytes.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x3(
    const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x4(
    const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count);
