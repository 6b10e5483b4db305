#include "Modules/Animation/Humanoid/SkeletonDoF.h"

#include "Modules/Animation/Humanoid/FastTrig.h"

#include <cmath>

namespace kelvora
{
namespace skeleton
{
namespace
{
const float kDoFGimbalLockSquare = 0.9999959f;

math::_float4 RodriguesVector(const math::_float4& q)
{
    const float w = q.w == 0.0f ? 0.000001f : q.w;
    return math::_float4(q.x / w, q.y / w, q.z / w, 0.0f);
}

// Euler angles of qa = Rz(z) ⊗ Ry(y) ⊗ Rx(x), X applied first.
math::_float4 EulerAnglesOfJointRotation(const math::_float4& qa)
{
    const float x = qa.x, y = qa.y, z = qa.z, w = qa.w;
    const float s = 2.0f * (x * z - y * w);
    const float clamped = std::fmin(std::fmax(s, -1.0f), 1.0f);
    math::_float4 angle;
    angle.y = math::FastAsin(-clamped);
    if (s * s < kDoFGimbalLockSquare)
    {
        angle.x = math::FastAtan2(2.0f * (y * z + w * x), w * w - x * x - y * y + z * z);
        angle.z = math::FastAtan2(2.0f * (x * y + w * z), w * w + x * x - y * y - z * z);
    }
    else
    {
        // At gimbal lock z is 0 and x is what is left about X once the Y rotation is taken
        // off: conj(Ry(y)) ⊗ qa.
        const float sy = std::sin(0.5f * angle.y), cy = std::cos(0.5f * angle.y);
        const math::_float4 left = math::quatMul(math::_float4(0.0f, -sy, 0.0f, cy), qa);
        angle.x = 2.0f * std::atan2(left.x, left.w);
        angle.z = 0.0f;
    }
    angle.w = 0.0f;
    return angle;
}

math::_float4 EulerJointRotation(const math::_float4& dof)
{
    const float sx = std::sin(0.5f * dof.x), cx = std::cos(0.5f * dof.x);
    const float sy = std::sin(0.5f * dof.y), cy = std::cos(0.5f * dof.y);
    const float sz = std::sin(0.5f * dof.z), cz = std::cos(0.5f * dof.z);
    return math::_float4(sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
        cx * cy * cz + sx * sy * sz);
}

math::_float4 AxisOverrideDirection(int32_t axisOverride)
{
    switch (axisOverride)
    {
    case 1:
        return math::_float4(1.0f, 0.0f, 0.0f, 0.0f);
    case -1:
        return math::_float4(-1.0f, 0.0f, 0.0f, 0.0f);
    case 2:
        return math::_float4(0.0f, 1.0f, 0.0f, 0.0f);
    case -2:
        return math::_float4(0.0f, -1.0f, 0.0f, 0.0f);
    case 3:
        return math::_float4(0.0f, 0.0f, 1.0f, 0.0f);
    default:
        return math::_float4(0.0f, 0.0f, -1.0f, 0.0f);
    }
}
} // namespace

math::_float4 AxesJointRotation(const math::Axes& axes, const math::_float4& q)
{
    return math::normalize(math::quatMul(math::quatMul(math::quatConj(axes.m_PreQ), q), axes.m_PostQ));
}

math::_float4 AxesLocalRotation(const math::Axes& axes, const math::_float4& qa)
{
    return math::normalize(math::quatMul(math::quatMul(axes.m_PreQ, qa), math::quatConj(axes.m_PostQ)));
}

math::_float4 QuaternionFromFrame(const math::_float4& x, const math::_float4& y, const math::_float4& z)
{
    // m[row][column] with the axes as columns.
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    const float trace = m00 + m11 + m22;
    math::_float4 q;
    if (trace > 0.0f)
    {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = math::_float4((m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = math::_float4(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    else if (m11 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = math::_float4((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = math::_float4((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    return math::normalize(q);
}

math::_float4 AxesGetDoF(const math::Axes& axes, const math::_float4& q)
{
    const math::_float4 qa = AxesJointRotation(axes, q);
    math::_float4 angle;
    if (axes.m_Type == math::kAxesEuler)
        angle = EulerAnglesOfJointRotation(qa);
    else
    {
        const math::_float4 g = RodriguesVector(qa);
        const float t = g.x;
        const float t2 = 1.0f + t * t;
        math::_float4 m = g;
        if (axes.m_Type == math::kAxesZYRoll)
            m = math::_float4(t, (g.y - t * g.z) / t2, (g.z + t * g.y) / t2, 0.0f);
        else if (axes.m_Type == math::kAxesRollZY)
            m = math::_float4(t, (g.y + t * g.z) / t2, (g.z - t * g.y) / t2, 0.0f);
        m = math::chgsign(m, axes.m_Sgn);
        angle = math::_float4(2.0f * std::atan(m.x), 2.0f * std::atan(m.y), 2.0f * std::atan(m.z), 0.0f);
    }
    return math::ProjectToLimits(angle, axes.m_Limit);
}

math::_float4 SkeletonGetDoF(const Skeleton* skeleton, const SkeletonPose* localPose, int index)
{
    const math::_float4& q = localPose->m_X[index].q;
    const int axesId = skeleton->m_Node[index].m_AxesId;
    if (axesId == -1)
        return RodriguesVector(q);
    return AxesGetDoF(skeleton->m_AxesArray[axesId], q);
}

math::_float4 AxesSetDoF(const math::Axes& axes, const math::_float4& dof)
{
    math::_float4 qa;
    if (axes.m_Type == math::kAxesEuler)
        qa = EulerJointRotation(dof);
    else
    {
        const math::_float4 angle = math::UnprojectFromLimits(dof, axes.m_Limit);
        const math::_float4 h = math::chgsign(
            math::_float4(math::HalfAngleTan(angle.x), math::HalfAngleTan(angle.y), math::HalfAngleTan(angle.z), 0.0f),
            axes.m_Sgn);
        math::_float4 g = h;
        if (axes.m_Type == math::kAxesZYRoll)
            g = math::_float4(h.x, h.y + h.x * h.z, h.z - h.x * h.y, 0.0f);
        else if (axes.m_Type == math::kAxesRollZY)
            g = math::_float4(h.x, h.y - h.x * h.z, h.z + h.x * h.y, 0.0f);
        qa = math::normalize(math::_float4(g.x, g.y, g.z, 1.0f));
    }
    return AxesLocalRotation(axes, qa);
}

void SkeletonSetDoF(const Skeleton* skeleton, SkeletonPose* localPose, const math::_float4& dof, int index)
{
    math::_float4& q = localPose->m_X[index].q;
    const int axesId = skeleton->m_Node[index].m_AxesId;
    if (axesId == -1)
    {
        q = math::normalize(math::_float4(dof.x, dof.y, dof.z, 1.0f));
        return;
    }
    q = AxesSetDoF(skeleton->m_AxesArray[axesId], dof);
}

void SetupAxes(Skeleton* skeleton, const SkeletonPose* globalPose, const SetupAxesInfo& info, int index, int childIndex,
    bool left, float lengthFactor)
{
    const int axesId = skeleton->m_Node[index].m_AxesId;
    if (axesId == -1)
        return;
    math::Axes& axes = skeleton->m_AxesArray[axesId];
    const float toRadians = 0.017453292f;
    axes.m_Limit.m_Min = math::_float4(
        info.m_MinDegrees.x * toRadians, info.m_MinDegrees.y * toRadians, info.m_MinDegrees.z * toRadians, 0.0f);
    axes.m_Limit.m_Max = math::_float4(
        info.m_MaxDegrees.x * toRadians, info.m_MaxDegrees.y * toRadians, info.m_MaxDegrees.z * toRadians, 0.0f);
    const math::_float4 mirror = left ? math::float4One() : math::_float4(-1.0f, 1.0f, -1.0f, -1.0f);
    axes.m_Sgn = math::_float4(info.m_Sgn.x, info.m_Sgn.y, info.m_Sgn.z, 1.0f) * mirror;
    math::_float4 extraPreQ = info.m_PreQ;
    if (!left)
        extraPreQ.w = -extraPreQ.w;
    axes.m_Type = info.m_Type;
    axes.m_Length = 1.0f;

    const math::trsX& node = globalPose->m_X[index];
    bool hasDirection = false;
    math::_float4 u;
    if (childIndex != -1)
    {
        const math::_float4 bone = globalPose->m_X[childIndex].t - node.t;
        axes.m_Length = float(math::length(bone));
        u = math::normalize(bone * math::_float1(lengthFactor));
        hasDirection = true;
    }
    if (info.m_AxisOverride != 0)
    {
        u = AxisOverrideDirection(info.m_AxisOverride);
        hasDirection = true;
    }
    axes.m_Length *= std::fabs(lengthFactor);

    math::_float4 frame = math::quatIdentity();
    if (hasDirection)
    {
        const math::_float4 frameY = math::normalize(math::cross(info.m_RollReferenceAxis, u));
        const math::_float4 frameZ = math::cross(u, frameY);
        frame = QuaternionFromFrame(u, frameY, frameZ);
    }
    axes.m_PostQ = math::normalize(math::quatMul(math::quatConj(node.q), frame));
    const int parent = skeleton->m_Node[index].m_ParentId;
    const math::_float4 parentQ = parent == -1 ? math::quatIdentity() : globalPose->m_X[parent].q;
    axes.m_PreQ = math::normalize(math::quatMul(math::quatMul(math::quatConj(parentQ), extraPreQ), frame));
}
} // namespace skeleton
} // namespace kelvora
