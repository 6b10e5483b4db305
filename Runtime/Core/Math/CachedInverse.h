#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstring>

// The inverse of the last matrix it was given, kept until it is given another. The matrix's bits
// are the key, so every way of changing the source is noticed without a dirty flag, and the inverse
// is bit for bit what the inversion gives (sixteen zeros for a singular matrix).
// Not for use from several threads at once: a lookup may write the cache.
template<bool (*Invert)(const Matrix4x4f&, Matrix4x4f&)>
class CachedInverseOf
{
public:
    const Matrix4x4f& Get(const Matrix4x4f& source) const
    {
        if (!m_Valid || std::memcmp(source.GetPtr(), m_Source.GetPtr(), sizeof(float) * 16) != 0)
        {
            m_Source = source;
            Invert(source, m_Inverse);
            m_Valid = true;
        }
        return m_Inverse;
    }

private:
    mutable Matrix4x4f m_Source = Matrix4x4f::identity;
    mutable Matrix4x4f m_Inverse = Matrix4x4f::identity;
    mutable bool m_Valid = false;
};

// Matrix4x4f::Invert_Full's inverse.
typedef CachedInverseOf<&Matrix4x4f::Invert_Full> CachedInverse;
// Matrix4x4f::Invert_General3D's inverse, for an affine matrix.
typedef CachedInverseOf<&Matrix4x4f::Invert_General3D> CachedAffineInverse;
