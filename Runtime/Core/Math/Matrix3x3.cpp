#include "Runtime/Core/Math/Matrix3x3.h"

#include "Runtime/Core/Math/Matrix4x4.h"

const Matrix3x3f Matrix3x3f::identity(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
const Matrix3x3f Matrix3x3f::zero(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    *this = m;
}

Matrix3x3f& Matrix3x3f::operator=(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    *this = zero;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = x[r];
        Get(r, 1) = y[r];
        Get(r, 2) = z[r];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    for (int c = 0; c < 3; ++c)
    {
        Get(0, c) = x[c];
        Get(1, c) = y[c];
        Get(2, c) = z[c];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    SetZero();
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::Scale(const Vector3f& s)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) *= s[c];
    return *this;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    float s = std::sin(angle);
    float c = std::cos(angle);
    float t = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    Get(0, 0) = c + t * x * x;
    Get(1, 1) = c + t * y * y;
    Get(2, 2) = c + t * z * z;
    Get(1, 0) = t * x * y + z * s;
    Get(0, 1) = t * x * y - z * s;
    Get(2, 0) = t * z * x - y * s;
    Get(0, 2) = t * z * x + y * s;
    Get(2, 1) = t * y * z + x * s;
    Get(1, 2) = t * y * z - x * s;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    float e = Dot(from, to);
    if (static_cast<double>(e) > 0.999999)
    {
        SetIdentity();
        return *this;
    }

    if (static_cast<double>(e) < -0.999999)
    {
        // Opposite vectors: rotate half a turn about any axis perpendicular to from.
        Vector3f left(0.0f, from.z, -from.y);
        float sqrLength = left.y * left.y + left.z * left.z;
        if (static_cast<double>(sqrLength) < 0.000001)
            left = Vector3f(-from.z, 0.0f, from.x);
        left = Normalize(left);
        Vector3f up = Cross(left, from);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                Get(a, b) = -from[a] * from[b] + up[a] * up[b] - left[a] * left[b];
        return *this;
    }

    Vector3f v = Cross(from, to);
    float h = (1.0f - e) / Dot(v, v);
    Get(0, 0) = e + h * v.x * v.x;
    Get(0, 1) = h * v.x * v.y - v.z;
    Get(0, 2) = h * v.x * v.z + v.y;
    Get(1, 0) = h * v.x * v.y + v.z;
    Get(1, 1) = e + h * v.y * v.y;
    Get(1, 2) = h * v.y * v.z - v.x;
    Get(2, 0) = h * v.x * v.z - v.y;
    Get(2, 1) = h * v.y * v.z + v.x;
    Get(2, 2) = e + h * v.z * v.z;
    return *this;
}

bool Matrix3x3f::IsIdentity(float epsilon) const
{
    for (int i = 0; i < 9; ++i)
        if (!CompareApproximately(m_Data[i], identity.m_Data[i], epsilon))
            return false;
    return true;
}

float Matrix3x3f::GetDeterminant() const
{
    const Matrix3x3f& m = *this;
    return m.Get(0, 1) * m.Get(1, 2) * m.Get(2, 0) + m.Get(0, 0) * m.Get(1, 1) * m.Get(2, 2)
        + m.Get(0, 2) * m.Get(1, 0) * m.Get(2, 1) - m.Get(0, 2) * m.Get(1, 1) * m.Get(2, 0)
        - m.Get(0, 1) * m.Get(1, 0) * m.Get(2, 2) - m.Get(0, 0) * m.Get(1, 2) * m.Get(2, 1);
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    for (int r = 0; r < 3; ++r)
        for (int c = r + 1; c < 3; ++c)
        {
            float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f wide(*this);
    Matrix4x4f inverse;
    bool success = InvertMatrix4x4_Full(wide.GetPtr(), inverse.GetPtr());
    *this = inverse;
    return success;
}

void Matrix3x3f::InvertTranspose()
{
    Invert();
    Transpose();
}

Matrix3x3f& Matrix3x3f::operator*=(float f)
{
    for (float& e : m_Data)
        e *= f;
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& b)
{
    Matrix3x3f product;
    MultiplyMatrices3x3(*this, b, product);
    *this = product;
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix4x4f& b)
{
    return *this *= Matrix3x3f(b);
}

void MultiplyMatrices3x3(const Matrix3x3f& a, const Matrix3x3f& b, Matrix3x3f& out)
{
    Matrix3x3f result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    out = result;
}

void OrthoNormalize(Matrix3x3f& m)
{
    Vector3f x = m.GetColumn(0);
    Vector3f y = m.GetColumn(1);
    Vector3f z = m.GetColumn(2);
    OrthoNormalize(&x, &y, &z);
    m.SetBasis(x, y, z);
}
