#include "Runtime/Core/Math/AABB.h"

const AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

static void CornersOf(const Vector3f& lo, const Vector3f& hi, Vector3f out[8])
{
    out[0] = Vector3f(lo.x, lo.y, lo.z);
    out[1] = Vector3f(hi.x, lo.y, lo.z);
    out[2] = Vector3f(hi.x, hi.y, lo.z);
    out[3] = Vector3f(lo.x, hi.y, lo.z);
    out[4] = Vector3f(lo.x, lo.y, hi.z);
    out[5] = Vector3f(hi.x, lo.y, hi.z);
    out[6] = Vector3f(hi.x, hi.y, hi.z);
    out[7] = Vector3f(lo.x, hi.y, hi.z);
}

void AABB::SlowLossyEncapsulate(const Vector3f& point)
{
    MinMaxAABB box(*this);
    box.Encapsulate(point);
    FromMinMaxAABB(box);
}

bool AABB::IsInside(const Vector3f& p) const
{
    Vector3f lo = m_Center - m_Extent;
    Vector3f hi = m_Center + m_Extent;
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void AABB::CalculateVertices(Vector3f out[8]) const
{
    CornersOf(m_Center - m_Extent, m_Center + m_Extent, out);
}

bool MinMaxAABB::IsInside(const Vector3f& p) const
{
    return p.x >= m_Min.x && p.x <= m_Max.x && p.y >= m_Min.y && p.y <= m_Max.y && p.z >= m_Min.z && p.z <= m_Max.z;
}

void MinMaxAABB::CalculateVertices(Vector3f out[8]) const
{
    CornersOf(m_Min, m_Max, out);
}

void CalculateClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    Vector3f offset = point - box.m_Center;
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        float extent = box.m_Extent[i];
        if (offset[i] < -extent)
        {
            float excess = offset[i] + extent;
            sqrDistance += excess * excess;
            offset[i] = -extent;
        }
        else if (offset[i] > extent)
        {
            float excess = offset[i] - extent;
            sqrDistance += excess * excess;
            offset[i] = extent;
        }
    }

    if (sqrDistance == 0.0f)
    {
        outPoint = point;
        outSqrDistance = 0.0f;
    }
    else
    {
        outPoint = box.m_Center + offset;
        outSqrDistance = sqrDistance;
    }
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.m_Min[i] > b.m_Max[i] || b.m_Min[i] > a.m_Max[i])
            return false;
    return true;
}
