#pragma once

#include "Runtime/Core/Math/Simd/Float4.h"

#include <cstdint>

namespace math
{
// Per-axis joint limits in radians (x, y, z used; w 0). A minimum above 0 with a maximum below 0
// marks an unlimited axis.
struct Limit
{
    _float4 m_Min;
    _float4 m_Max;

    Limit()
        : m_Min(1.0f, 1.0f, 1.0f, 1.0f)
        , m_Max(-1.0f, -1.0f, -1.0f, -1.0f)
    {
    }
};

enum AxesType
{
    kAxesRodrigues = 0,
    kAxesZYRoll = 1, // twist about X first, then a swing about an axis in the Y-Z plane
    kAxesRollZY = 2, // swing first, then the twist
    kAxesEuler = 3 // Rz ⊗ Ry ⊗ Rx, X applied first
};

// A joint frame: its orientation relative to the parent (pre) and to the node (post), the sign of
// each axis, the limits that turn angles into degrees of freedom, and the bone's length along X.
struct Axes
{
    _float4 m_PreQ;
    _float4 m_PostQ;
    _float4 m_Sgn;
    Limit m_Limit;
    float m_Length;
    uint32_t m_Type;

    Axes()
        : m_PreQ(0.0f, 0.0f, 0.0f, 1.0f)
        , m_PostQ(0.0f, 0.0f, 0.0f, 1.0f)
        , m_Sgn(1.0f, 1.0f, 1.0f, 1.0f)
        , m_Length(1.0f)
        , m_Type(kAxesEuler)
    {
    }
};

// Angle to degree of freedom, per axis: a negative angle over -min, a positive one over max; a limit
// of 0 gives 0 on its side and an unlimited side passes the angle through.
float ProjectToLimit(float angle, float minimum, float maximum);
// Degree of freedom back to angle, the inverse mapping.
float UnprojectFromLimit(float dof, float minimum, float maximum);
_float4 ProjectToLimits(const _float4& angles, const Limit& limit);
_float4 UnprojectFromLimits(const _float4& dofs, const Limit& limit);
} // namespace math
