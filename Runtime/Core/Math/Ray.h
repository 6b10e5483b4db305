#pragma once

#include "Runtime/Core/Math/Vector3.h"

// A half line: origin and direction. Distances along it assume a unit direction unless a caller
// says otherwise.
class Ray
{
public:
    Vector3f m_Origin;
    Vector3f m_Direction;

    Ray() = default;
    Ray(const Vector3f& origin, const Vector3f& direction)
        : m_Origin(origin)
        , m_Direction(direction)
    {
    }

    const Vector3f& GetOrigin() const { return m_Origin; }
    const Vector3f& GetDirection() const { return m_Direction; }
    void SetOrigin(const Vector3f& origin) { m_Origin = origin; }
    void SetDirection(const Vector3f& direction) { m_Direction = direction; }
    Vector3f GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
};
