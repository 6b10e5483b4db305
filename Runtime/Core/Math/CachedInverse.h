#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstring>

// The full inverse of the last matrix it was given, kept until it is given another. The matrix's
// bits are the key, so every way of changing the source is noticed without a dirty flag, and the
// inverse is bit for bit what Matrix4x4f::Invert_Full gives (sixteen zeros for a singular one).
// Not for use from several threads at once: a lookup may write the cache.
class CachedInverse
{
public:
    const Matrix4x4f& Get(const Matrix4x4f& source) const
    {
        if (!m_Valid || std::memcmp(source.GetPtr(), m_Source.GetPtr(), sizeof(float) * 16) != 0)
        {
            m_Source = source;
            Matrix4x4f::Invert_Full(source, m_Inverse);
            m_Valid = true;
        }
        return m_Inverse;
    }

private:
    mutable Matrix4x4f m_Source = Matrix4x4f::identity;
    mutable Matrix4x4f m_Inverse = Matrix4x4f::identity;
    mutable bool m_Valid = false;
};
