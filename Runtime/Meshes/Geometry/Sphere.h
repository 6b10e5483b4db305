#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cmath>
#include <cstddef>

// A ball: centre and radius. Not serialized.
class Sphere
{
public:
    Vector3f m_Center;
    float m_Radius;

    Sphere() = default;
    Sphere(const Vector3f& center, float radius)
        : m_Center(center)
        , m_Radius(radius)
    {
    }

    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }

    // Centred on the origin, reaching the farthest of the points.
    void Set(const Vector3f* points, size_t count)
    {
        float largest = 0.0f;
        for (size_t i = 0; i < count; ++i)
            largest = std::fmax(largest, SqrMagnitude(points[i]));
        m_Center = Vector3f::zero;
        m_Radius = std::sqrt(largest);
    }
};
