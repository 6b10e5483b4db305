#pragma once

#include "Runtime/Core/Math/Vector3.h"

class MinMaxAABB;

// Axis-aligned box as centre and half sizes.
class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    static const AABB zero;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent)
        : m_Center(center)
        , m_Extent(extent)
    {
    }
    explicit AABB(const MinMaxAABB& box) { FromMinMaxAABB(box); }

    void FromMinMaxAABB(const MinMaxAABB& box);

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f CalculateMin() const { return m_Center - m_Extent; }
    Vector3f CalculateMax() const { return m_Center + m_Extent; }

    void SlowLossyEncapsulate(const Vector3f& point);
    bool IsInside(const Vector3f& point) const;
    void CalculateVertices(Vector3f out[8]) const;

    static const char* GetTypeString() { return "AABB"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};

// Axis-aligned box as minimum and maximum corners. Not serialized.
class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() { Init(); }
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max)
        : m_Min(min)
        , m_Max(max)
    {
    }
    explicit MinMaxAABB(const AABB& box) { FromAABB(box); }

    // The empty box: min +infinity, max -infinity.
    void Init()
    {
        m_Min = Vector3f::infinityVec;
        m_Max = -Vector3f::infinityVec;
    }
    void FromAABB(const AABB& box)
    {
        m_Min = box.m_Center - box.m_Extent;
        m_Max = box.m_Center + box.m_Extent;
    }

    bool IsValid() const { return !(m_Min == Vector3f::infinityVec || m_Max == -Vector3f::infinityVec); }

    void Encapsulate(const Vector3f& point)
    {
        m_Min = Min(m_Min, point);
        m_Max = Max(m_Max, point);
    }
    void Encapsulate(const MinMaxAABB& box)
    {
        m_Min = Min(m_Min, box.m_Min);
        m_Max = Max(m_Max, box.m_Max);
    }
    void Encapsulate(const AABB& box)
    {
        m_Min = Min(m_Min, box.m_Center - box.m_Extent);
        m_Max = Max(m_Max, box.m_Center + box.m_Extent);
    }
    void Expand(float amount)
    {
        Vector3f delta(amount, amount, amount);
        m_Min -= delta;
        m_Max += delta;
    }
    Vector3f CalculateCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f CalculateExtent() const { return (m_Max - m_Min) * 0.5f; }

    bool IsInside(const Vector3f& point) const;
    void CalculateVertices(Vector3f out[8]) const;
};

inline void AABB::FromMinMaxAABB(const MinMaxAABB& box)
{
    m_Center = (box.m_Min + box.m_Max) * 0.5f;
    m_Extent = (box.m_Max - box.m_Min) * 0.5f;
}

// Closest point of the box to a point and its squared distance (0 and the point itself when inside).
void CalculateClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance);

// Touching boxes do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b);
