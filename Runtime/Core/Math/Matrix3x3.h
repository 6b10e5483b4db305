#pragma once

#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;

// 3x3 float matrix stored column by column: element (row r, column c) is m_Data[c * 3 + r]. Not
// serialized.
class Matrix3x3f
{
public:
    float m_Data[9];

    static const Matrix3x3f identity;
    static const Matrix3x3f zero;

    Matrix3x3f() = default;
    constexpr Matrix3x3f(
        float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
        : m_Data { m00, m10, m20, m01, m11, m21, m02, m12, m22 }
    {
    }
    explicit Matrix3x3f(const Matrix4x4f& m);
    Matrix3x3f& operator=(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int c) const { return Vector3f(Get(0, c), Get(1, c), Get(2, c)); }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix3x3f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix3x3f& SetScale(const Vector3f& s);
    Matrix3x3f& Scale(const Vector3f& s);
    Matrix3x3f& SetAxisAngle(const Vector3f& unitAxis, float angle);
    // Both inputs must be unit vectors.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    bool IsIdentity(float epsilon = Vector3f::epsilon) const;
    float GetDeterminant() const;
    Matrix3x3f& Transpose();
    // On failure the matrix becomes all zeros.
    bool Invert();
    void InvertTranspose();

    Matrix3x3f& operator*=(float f);
    Matrix3x3f& operator*=(const Matrix3x3f& b);
    Matrix3x3f& operator*=(const Matrix4x4f& b);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
            m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z, m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    // Transpose of this times v.
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
            m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z, m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }
};

void MultiplyMatrices3x3(const Matrix3x3f& a, const Matrix3x3f& b, Matrix3x3f& out);

// Orthonormalises the three columns in place (see OrthoNormalize of three vectors).
void OrthoNormalize(Matrix3x3f& m);
