#include "Runtime/Core/Math/Matrix4x4.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/Core/Math/Rotation.h"

#include <cstring>

static const float kIdentityData[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
const Matrix4x4f Matrix4x4f::identity(Matrix4x4f::kIdentity);

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof m_Data);
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    *this = m;
}

Matrix4x4f& Matrix4x4f::operator=(const Matrix3x3f& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            Get(r, c) = (r < 3 && c < 3) ? m.Get(r, c) : 0.0f;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    std::memcpy(m_Data, kIdentityData, sizeof m_Data);
    return *this;
}

Matrix4x4f Matrix4x4f::CreateIdentity()
{
    return Matrix4x4f(kIdentityData);
}

bool Matrix4x4f::IsIdentity(float epsilon) const
{
    for (int i = 0; i < 16; ++i)
        if (!CompareApproximately(m_Data[i], kIdentityData[i], epsilon))
            return false;
    return true;
}

float Matrix4x4f::GetDeterminant() const
{
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);

    // Expansion along row 0 with the 2x2 minors of rows 2 and 3.
    double m2323 = m[2][2] * m[3][3] - m[2][3] * m[3][2];
    double m1323 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    double m1223 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    double m0323 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    double m0223 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    double m0123 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    double det = m[0][0] * (m[1][1] * m2323 - m[1][2] * m1323 + m[1][3] * m1223)
        - m[0][1] * (m[1][0] * m2323 - m[1][2] * m0323 + m[1][3] * m0223)
        + m[0][2] * (m[1][0] * m1323 - m[1][1] * m0323 + m[1][3] * m0123)
        - m[0][3] * (m[1][0] * m1223 - m[1][1] * m0223 + m[1][2] * m0123);
    return static_cast<float>(det);
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
        {
            float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    return *this;
}

Matrix4x4f& Matrix4x4f::Copy(const Matrix4x4f& m)
{
    CopyMatrix(m.m_Data, m_Data);
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& b)
{
    Matrix4x4f product;
    MultiplyMatrices4x4(this, &b, &product);
    *this = product;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetIdentity();
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = x[r];
        Get(r, 1) = y[r];
        Get(r, 2) = z[r];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetIdentity();
    for (int c = 0; c < 3; ++c)
    {
        Get(0, c) = x[c];
        Get(1, c) = y[c];
        Get(2, c) = z[c];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(
    const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetBasis(x, y, z);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            Get(r, c) *= s[c];
    return *this;
}

void ScaleMatrix(Matrix4x4f& m, const Vector3f& s)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) *= s[c];
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += Get(r, 0) * t.x + Get(r, 1) * t.y + Get(r, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix(q, *this);
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    QuaternionToMatrix(q, *this);
    ScaleMatrix(*this, s);
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix(Conjugate(q), *this);
    Translate(-t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f rotation;
    rotation.SetFromToRotation(from, to);
    *this = rotation;
    return *this;
}

static void SetZero16(float* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    float halfAngle = fovy * 0.5f / 360.0f * 2.0f * kPI;
    float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetZero16(m_Data);
    Get(0, 0) = cotangent / aspect;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zFar + zNear) / (zNear - zFar);
    Get(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero16(m_Data);
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zFar + zNear) / (zNear - zFar);
    Get(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetZero16(m_Data);
    Get(0, 0) = 2.0f * zNear / (right - left);
    Get(0, 2) = (right + left) / (right - left);
    Get(1, 1) = 2.0f * zNear / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(zFar + zNear) / (zFar - zNear);
    Get(2, 3) = -(2.0f * zNear * zFar) / (zFar - zNear);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar)
{
    return SetPerspective(left, right, top, bottom, zNear, zFar);
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetIdentity();
    Get(0, 0) = 2.0f / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(2, 2) = -2.0f / (zFar - zNear);
    Get(0, 3) = -(right + left) / (right - left);
    Get(1, 3) = -(top + bottom) / (top - bottom);
    Get(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return *this;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const
{
    float w = m_Data[3] * p.x + m_Data[7] * p.y + m_Data[11] * p.z + m_Data[15];
    if (std::fabs(w) > 0.0000001f)
    {
        out = MultiplyPoint3(p) * (1.0f / w);
        return true;
    }
    out = Vector3f(0.0f, 0.0f, 0.0f);
    return false;
}

Vector3f Matrix4x4f::InverseMultiplyPoint3Affine(const Vector3f& p) const
{
    Vector3f v = p - GetPosition();
    return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
        m_Data[4] * v.x + m_Data[5] * v.y + m_Data[6] * v.z, m_Data[8] * v.x + m_Data[9] * v.y + m_Data[10] * v.z);
}

bool Matrix4x4f::Invert_Full(const Matrix4x4f& in, Matrix4x4f& out)
{
    return InvertMatrix4x4_Full(in.m_Data, out.m_Data);
}

bool Matrix4x4f::Invert_General3D(const Matrix4x4f& in, Matrix4x4f& out)
{
    return InvertMatrix4x4_General3D(in.m_Data, out.m_Data);
}

bool InvertMatrix4x4_Full(const float* in, float* out)
{
    // Four augmented rows: the matrix row followed by the identity row.
    float work[4][8];
    float* rows[4];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            work[r][c] = in[c * 4 + r];
            work[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
        rows[r] = work[r];
    }

    for (int c = 0; c < 4; ++c)
    {
        // Bubble the largest remaining value of column c up from the bottom; a row moves only when its
        // value is strictly larger, so the earlier row wins ties.
        for (int r = 3; r > c; --r)
            if (std::fabs(rows[r][c]) > std::fabs(rows[r - 1][c]))
            {
                float* t = rows[r];
                rows[r] = rows[r - 1];
                rows[r - 1] = t;
            }

        float pivot = rows[c][c];
        if (pivot == 0.0f)
        {
            SetZero16(out);
            return false;
        }

        for (int r = c + 1; r < 4; ++r)
        {
            float factor = rows[r][c] / pivot;
            for (int k = c + 1; k < 8; ++k)
                rows[r][k] -= factor * rows[c][k];
            rows[r][c] = 0.0f;
        }
    }

    // Back substitution from the last row upwards.
    for (int r = 3; r >= 0; --r)
    {
        float* row = rows[r];
        for (int below = r + 1; below < 4; ++below)
        {
            float factor = row[below];
            for (int k = 4; k < 8; ++k)
                row[k] -= factor * rows[below][k];
        }
        float scale = 1.0f / row[r];
        for (int k = 4; k < 8; ++k)
            row[k] *= scale;
    }

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[c * 4 + r] = rows[r][c + 4];
    return true;
}

bool InvertMatrix4x4_General3D(const float* in, float* out)
{
    auto m = [in](int r, int c) { return in[c * 4 + r]; };

    // Positive and negative terms are summed apart, which loses less precision near singular matrices.
    float positive = 0.0f;
    float negative = 0.0f;
    auto accumulate = [&](float t)
    {
        if (t >= 0.0f)
            positive += t;
        else
            negative += t;
    };
    accumulate(m(0, 0) * m(1, 1) * m(2, 2));
    accumulate(m(1, 0) * m(2, 1) * m(0, 2));
    accumulate(m(2, 0) * m(0, 1) * m(1, 2));
    accumulate(-m(2, 0) * m(1, 1) * m(0, 2));
    accumulate(-m(1, 0) * m(0, 1) * m(2, 2));
    accumulate(-m(0, 0) * m(2, 1) * m(1, 2));
    float det = positive + negative;

    if (static_cast<double>(det * det) < 1e-25)
    {
        SetZero16(out);
        return false;
    }

    float inv[3][3];
    inv[0][0] = (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) / det;
    inv[0][1] = -(m(0, 1) * m(2, 2) - m(2, 1) * m(0, 2)) / det;
    inv[0][2] = (m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)) / det;
    inv[1][0] = -(m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) / det;
    inv[1][1] = (m(0, 0) * m(2, 2) - m(2, 0) * m(0, 2)) / det;
    inv[1][2] = -(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)) / det;
    inv[2][0] = (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1)) / det;
    inv[2][1] = -(m(0, 0) * m(2, 1) - m(2, 0) * m(0, 1)) / det;
    inv[2][2] = (m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)) / det;

    float t[3] = { m(0, 3), m(1, 3), m(2, 3) };
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            out[c * 4 + r] = inv[r][c];
        out[12 + r] = -(inv[r][0] * t[0] + inv[r][1] * t[1] + inv[r][2] * t[2]);
        out[r * 4 + 3] = 0.0f;
    }
    out[15] = 1.0f;
    return true;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            result.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
        result.Get(r, 3)
            = a.Get(r, 0) * b.Get(0, 3) + a.Get(r, 1) * b.Get(1, 3) + a.Get(r, 2) * b.Get(2, 3) + a.Get(r, 3);
    }
    result.Get(3, 0) = 0.0f;
    result.Get(3, 1) = 0.0f;
    result.Get(3, 2) = 0.0f;
    result.Get(3, 3) = 1.0f;
    out = result;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
        if (!CompareApproximately(a.m_Data[i], b.m_Data[i], epsilon))
            return false;
    return true;
}

int ComputeTransformType(const Matrix4x4f& m, float epsilon)
{
    float a = Magnitude(m.GetAxisX());
    float b = Magnitude(m.GetAxisY());
    float c = Magnitude(m.GetAxisZ());
    float smallest = a < b ? (a < c ? a : c) : (b < c ? b : c);
    float largest = a > b ? (a > c ? a : c) : (b > c ? b : c);

    double e = epsilon;
    if (static_cast<double>(smallest) >= 1.0 - e && static_cast<double>(largest) <= 1.0 + e)
        return kNoScaleTransform;
    if (smallest == 0.0f)
        return kNonUniformScaleTransform;
    if (static_cast<double>(largest / smallest) < 1.0 + e)
        return kUniformScaleTransform;
    return kNonUniformScaleTransform;
}

float ComputeUniformScale(const Matrix4x4f& m)
{
    return Magnitude(m.GetAxisX());
}

template<typename Op>
static void TransformStrided(
    const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count, const Op& op)
{
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in);
    unsigned char* dst = reinterpret_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof v);
        v = op(v);
        std::memcpy(dst, &v, sizeof v);
    }
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

void TransformPoints3x3(
    const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count)
{
    TransformStrided(in, inStride, out, outStride, count, [&m](const Vector3f& v) { return m.MultiplyVector3(v); });
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

void TransformPoints3x4(
    const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count)
{
    TransformStrided(in, inStride, out, outStride, count, [&m](const Vector3f& v) { return m.MultiplyPoint3(v); });
}
