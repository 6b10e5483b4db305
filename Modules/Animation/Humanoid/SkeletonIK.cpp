#include "Modules/Animation/Humanoid/SkeletonIK.h"

#include "Modules/Animation/Humanoid/FastTrig.h"
#include "Modules/Animation/Humanoid/SkeletonDoF.h"

#include <cmath>
#include <limits>

namespace kelvora
{
namespace skeleton
{
namespace
{
// A vector from a chain's root shorter than this share of the chain's scale is rounding of its
// positions, not a direction; nor is a bend plane whose sine is below it.
const float kIKDirectionTolerance = 1e-6f;

// The size of the positions a chain's vectors are rounded from: its bones and its root's distance
// from the origin.
float ChainScale(const math::_float4& root, float upper, float lower)
{
    return upper + lower + float(math::length(root));
}

bool IsIKDirection(const math::_float4& v, float scale)
{
    return float(math::length(v)) > kIKDirectionTolerance * scale;
}
} // namespace

math::_float4 ArcRotation(const math::_float4& a, const math::_float4& b)
{
    const math::_float4 axis = math::cross(a, b);
    const float w = float(math::length(a) * math::length(b) + math::dot(a, b));
    // Opposite (or zero) directions leave no defined arc.
    if (w <= 0.0f && float(math::dot(axis, axis)) <= 0.0f)
        return math::quatIdentity();
    const math::_float4 arc(axis.x, axis.y, axis.z, w);
    // Nor does an arc whose squared size leaves the normal float range (vectors near zero or near
    // overflow): normalising it would give zeros or NaN.
    const float size = float(math::dot(arc, arc));
    if (!(size >= std::numeric_limits<float>::min() && size <= std::numeric_limits<float>::max()))
        return math::quatIdentity();
    return arc;
}

math::_float4 QuaternionNlerp(const math::_float4& a, const math::_float4& b, float t)
{
    const math::_float4 nearSide = float(math::dot(a, b)) < 0.0f ? -b : b;
    return math::normalize(a + (nearSide - a) * math::_float1(t));
}

math::_float4 AxesBoneAxis(const math::Axes& axes, const math::_float4& q)
{
    return math::quatMulVec(math::normalize(math::quatMul(q, axes.m_PostQ)), math::_float4(1.0f, 0.0f, 0.0f, 0.0f));
}

float InteriorAngle(float a, float b, float c)
{
    const float cosine = (b * b + c * c - a * a) / (2.0f * b * c);
    return math::FastAcos(std::fmin(std::fmax(cosine, -1.0f), 1.0f));
}

math::_float4 SkeletonNodeEndPoint(const Skeleton* skeleton, int index, const SkeletonPose* globalPose)
{
    const math::trsX& x = globalPose->m_X[index];
    const int axesId = skeleton->m_Node[index].m_AxesId;
    if (axesId == -1)
        return x.t;
    const math::Axes& axes = skeleton->m_AxesArray[axesId];
    const math::_float4 bone = math::quatMulVec(axes.m_PostQ, math::_float4(axes.m_Length, 0.0f, 0.0f, 0.0f));
    return x.t + math::quatMulVec(x.q, x.s * bone);
}

void SkeletonAlign(const Skeleton* skeleton, const math::_float4& referenceQ, math::_float4& q, int index)
{
    const int axesId = skeleton->m_Node[index].m_AxesId;
    if (axesId == -1)
        return;
    const math::Axes& axes = skeleton->m_AxesArray[axesId];
    const math::_float4 u = AxesBoneAxis(axes, referenceQ);
    const math::_float4 v = AxesBoneAxis(axes, q);
    q = math::normalize(math::quatMul(ArcRotation(v, u), q));
}

void SkeletonAlign(const Skeleton* skeleton, const SkeletonPose* referencePose, SkeletonPose* pose, int index)
{
    SkeletonAlign(skeleton, referencePose->m_X[index].q, pose->m_X[index].q, index);
}

void Skeleton2BoneAdjustLength(const Skeleton* skeleton, int topIndex, int midIndex, int endIndex,
    const math::_float4& goal, math::_float1 stretch, SkeletonPose* localPose, SkeletonPose* globalPose)
{
    (void)skeleton;
    const math::_float4& p0 = globalPose->m_X[topIndex].t;
    const math::_float4& p1 = globalPose->m_X[midIndex].t;
    const math::_float4& p2 = globalPose->m_X[endIndex].t;
    const float chain = float(math::length(p1 - p0) + math::length(p2 - p1));
    const float s = float(stretch);
    const float ratio = float(math::length(goal - p0)) / chain;
    if (!(ratio > 1.0f - s))
        return;
    const float t = std::fmin(std::fmax((ratio - (1.0f - s)) / (2.0f * s), 0.0f), 1.0f);
    const math::_float1 factor = 1.0f + s * t * t;
    localPose->m_X[midIndex].t *= factor;
    localPose->m_X[endIndex].t *= factor;
}

void Skeleton2BoneAdjustHint(const Skeleton* skeleton, int topIndex, int midIndex, int endIndex,
    const math::_float4& hint, float weight, SkeletonPose* localPose, SkeletonPose* globalPose, float minBendRatio)
{
    const math::_float4& p0 = globalPose->m_X[topIndex].t;
    const math::_float4& p1 = globalPose->m_X[midIndex].t;
    const math::_float4& p2 = globalPose->m_X[endIndex].t;
    const math::_float4 v = p2 - p0;
    const float reach = float(math::length(v));
    if (reach <= 0.0f)
        return;
    const math::_float4 n = v / math::_float1(reach);
    const math::_float4 a = p1 - p0;
    const math::_float4 h = hint - p0;
    const math::_float4 aPerpendicular = a - n * math::dot(a, n);
    const math::_float4 hPerpendicular = h - n * math::dot(h, n);
    const float bend = float(math::length(aPerpendicular));
    if (bend <= 0.0f || float(math::length(hPerpendicular)) <= 0.0f)
        return;
    const float threshold = minBendRatio * float(math::length(p1 - p0) + math::length(p2 - p1));
    if (bend <= threshold)
        return;
    const float fade = bend > 2.0f * threshold ? 1.0f : (bend - threshold) / threshold;
    math::_float4 r = ArcRotation(aPerpendicular, hPerpendicular);
    const float share = weight * fade;
    r = math::_float4(r.x * share, r.y * share, r.z * share, r.w);
    math::_float4& topQ = globalPose->m_X[topIndex].q;
    topQ = math::normalize(math::quatMul(r, topQ));
    SkeletonPoseComputeLocal(skeleton, globalPose, localPose, topIndex, topIndex);
}

void Skeleton2BoneIK(const Skeleton* skeleton, int topIndex, int midIndex, int endIndex, const math::_float4& goal,
    float weight, SkeletonPose* localPose, SkeletonPose* globalPose)
{
    const math::_float4 topStart = localPose->m_X[topIndex].q;
    const math::_float4 midStart = localPose->m_X[midIndex].q;

    // Start from a bend in the joint's own plane, so the solve keeps the limb's hinge.
    math::_float4 dof = SkeletonGetDoF(skeleton, localPose, midIndex);
    dof.y = 0.0f;
    dof.z *= 0.9f;
    SkeletonSetDoF(skeleton, localPose, dof, midIndex);
    SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, endIndex, midIndex);

    const math::_float4 p0 = globalPose->m_X[topIndex].t;
    const math::_float4 ab = globalPose->m_X[midIndex].t - p0;
    const math::_float4 bc = globalPose->m_X[endIndex].t - globalPose->m_X[midIndex].t;
    const math::_float4 ac = globalPose->m_X[endIndex].t - p0;
    const math::_float4 ad = goal - p0;
    const float upper = float(math::length(ab));
    const float lower = float(math::length(bc));
    const float scale = ChainScale(p0, upper, lower);
    const math::_float4 plane = math::cross(ab, bc);
    // Collinear bones leave no bend plane: the joint keeps its rotation.
    if (float(math::length(plane)) > kIKDirectionTolerance * upper * lower)
    {
        const float current = InteriorAngle(float(math::length(ac)), upper, lower);
        const float target = InteriorAngle(float(math::length(ad)), upper, lower);
        const math::_float4 n = math::normalize(plane);
        float sine, cosine;
        math::FastSinCosQuarter(0.5f * (current - target), sine, cosine);
        const math::_float4 turn(n.x * sine, n.y * sine, n.z * sine, cosine);
        math::_float4& midQ = globalPose->m_X[midIndex].q;
        midQ = math::normalize(math::quatMul(turn, midQ));
        SkeletonPoseComputeLocal(skeleton, globalPose, localPose, midIndex, midIndex);
    }
    localPose->m_X[midIndex].q = QuaternionNlerp(midStart, localPose->m_X[midIndex].q, weight);
    SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, endIndex, midIndex);

    // Aim the chain: a goal on the root (or an end folded onto it) leaves no direction, and the
    // root keeps its rotation; so does a goal so far that the arc to it overflows.
    const math::_float4 reached = globalPose->m_X[endIndex].t - p0;
    if (IsIKDirection(reached, scale) && IsIKDirection(ad, scale))
    {
        math::_float4& topQ = globalPose->m_X[topIndex].q;
        topQ = math::normalize(math::quatMul(math::normalize(ArcRotation(reached, ad)), topQ));
        SkeletonPoseComputeLocal(skeleton, globalPose, localPose, topIndex, topIndex);
    }
    localPose->m_X[topIndex].q = QuaternionNlerp(localPose->m_X[topIndex].q, topStart, math::FastPow4(1.0f - weight));
}

void Skeleton3BoneIK(const Skeleton* skeleton, int topIndex, int midIndex, int endIndex, const math::_float4& goal,
    float weight, SkeletonPose* localPose, SkeletonPose* globalPose)
{
    if (weight <= 0.0f)
        return;
    const int chain[3] = { topIndex, midIndex, endIndex };
    float length = 0.0f;
    for (int node : chain)
    {
        const int axesId = skeleton->m_Node[node].m_AxesId;
        if (axesId == -1)
            return;
        length += skeleton->m_AxesArray[axesId].m_Length;
    }
    math::_float4 start[3];
    for (int i = 0; i < 3; ++i)
        start[i] = localPose->m_X[chain[i]].q;

    const math::_float4 p0 = globalPose->m_X[topIndex].t;
    const float reach = std::fmin(std::fmax(float(math::length(goal - p0)) / length, 0.0f), 1.0f);
    const math::_float4 curl(0.0f, 0.0f, 2.0f * math::FastPow4(reach) - 1.0f, 0.0f);
    SkeletonSetDoF(skeleton, localPose, curl, midIndex);
    SkeletonSetDoF(skeleton, localPose, curl, endIndex);
    SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, endIndex, midIndex);

    const math::_float4 tip = SkeletonNodeEndPoint(skeleton, endIndex, globalPose);
    math::_float4& topQ = globalPose->m_X[topIndex].q;
    topQ = math::quatMul(ArcRotation(tip - p0, goal - p0), topQ);
    SkeletonPoseComputeLocal(skeleton, globalPose, localPose, topIndex, topIndex);
    for (int i = 0; i < 3; ++i)
        localPose->m_X[chain[i]].q = QuaternionNlerp(start[i], localPose->m_X[chain[i]].q, weight);
}
} // namespace skeleton
} // namespace kelvora
