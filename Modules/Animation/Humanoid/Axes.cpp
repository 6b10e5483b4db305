#include "Modules/Animation/Humanoid/Axes.h"

namespace math
{
float ProjectToLimit(float angle, float minimum, float maximum)
{
    if (angle < 0.0f)
        return minimum < 0.0f ? angle / -minimum : (minimum > 0.0f ? angle : 0.0f);
    return maximum > 0.0f ? angle / maximum : (maximum < 0.0f ? angle : 0.0f);
}

float UnprojectFromLimit(float dof, float minimum, float maximum)
{
    if (dof < 0.0f)
        return minimum < 0.0f ? dof * -minimum : (minimum > 0.0f ? dof : 0.0f);
    return maximum > 0.0f ? dof * maximum : (maximum < 0.0f ? dof : 0.0f);
}

_float4 ProjectToLimits(const _float4& angles, const Limit& limit)
{
    return _float4(ProjectToLimit(angles.x, limit.m_Min.x, limit.m_Max.x),
        ProjectToLimit(angles.y, limit.m_Min.y, limit.m_Max.y), ProjectToLimit(angles.z, limit.m_Min.z, limit.m_Max.z),
        0.0f);
}

_float4 UnprojectFromLimits(const _float4& dofs, const Limit& limit)
{
    return _float4(UnprojectFromLimit(dofs.x, limit.m_Min.x, limit.m_Max.x),
        UnprojectFromLimit(dofs.y, limit.m_Min.y, limit.m_Max.y),
        UnprojectFromLimit(dofs.z, limit.m_Min.z, limit.m_Max.z), 0.0f);
}
} // namespace math
