#include "Modules/Animation/Humanoid/HumanBoneFix.h"

#include "Modules/Animation/Humanoid/SkeletonDoF.h"
#include "Modules/Animation/Humanoid/SkeletonIK.h"

#include <cmath>

namespace kelvora
{
namespace human
{
namespace
{
const float kBoneFixDegrees = 57.29578f;

int BoneFixNode(const Human* human, int bone)
{
    return human->m_HumanBoneIndex[bone];
}

const math::Axes& BoneFixAxes(const skeleton::Skeleton* skeleton, int node)
{
    return skeleton->m_AxesArray[skeleton->m_Node[node].m_AxesId];
}

// The twist-then-swing split of a rotation in its joint frame, without signs and limits.
math::_float4 BoneFixSplit(const math::Axes& axes, const math::_float4& q)
{
    const math::_float4 qa = skeleton::AxesJointRotation(axes, q);
    const float w = qa.w == 0.0f ? 0.000001f : qa.w;
    const float gx = qa.x / w, gy = qa.y / w, gz = qa.z / w;
    const float t2 = 1.0f + gx * gx;
    return math::_float4(gx, (gy - gx * gz) / t2, (gz + gx * gy) / t2, 0.0f);
}

math::_float4 BoneFixRebuild(const math::Axes& axes, const math::_float4& h)
{
    const math::_float4 qa = math::normalize(math::_float4(h.x, h.y + h.x * h.z, h.z - h.x * h.y, 1.0f));
    return skeleton::AxesLocalRotation(axes, qa);
}

float BoneFixAngleDegrees(float halfTangent)
{
    return std::fabs(2.0f * std::atan(halfTangent)) * kBoneFixDegrees;
}
} // namespace

void HumanFixTwist(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global, int bone,
    int childBone, const math::_float1& share)
{
    (void)share;
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const int b = BoneFixNode(human, bone);
    const int c = BoneFixNode(human, childBone);
    global->m_X[skeleton->m_Node[b].m_ParentId].q = math::quatIdentity();
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, global, c, b);
    const math::_float4 before = local->m_X[b].q;
    const math::_float4 childGlobal = global->m_X[c].q;
    skeleton::SkeletonSetDoF(skeleton, local, skeleton::SkeletonGetDoF(skeleton, local, b), b);
    skeleton::SkeletonAlign(skeleton, before, local->m_X[b].q, b);
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, global, c, b);
    global->m_X[c].q = childGlobal;
    skeleton::SkeletonPoseComputeLocalQ(skeleton, global, local, c, c);
}

void HumanFixMidDoF(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global, int topBone,
    int midBone, float minDegrees, int maxIterations)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const int t = BoneFixNode(human, topBone);
    const int m = BoneFixNode(human, midBone);
    const math::Axes& axes = BoneFixAxes(skeleton, m);
    global->m_X[skeleton->m_Node[t].m_ParentId].q = math::quatIdentity();
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, global, m, t);
    const math::_float4 topBefore = local->m_X[t].q;
    const math::_float4 midGlobal = global->m_X[m].q;
    float previous = 360.0f;
    for (int pass = 0; pass < maxIterations; ++pass)
    {
        math::_float4 h = BoneFixSplit(axes, local->m_X[m].q);
        const float error = BoneFixAngleDegrees(h.y);
        if (error < minDegrees || (error < 10.0f * minDegrees && error > previous))
            break;
        previous = error;
        h.y = 0.0f;
        local->m_X[m].q = BoneFixRebuild(axes, h);
        skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, global, m, m);
        const math::_float4 d = math::quatMul(midGlobal, math::quatConj(global->m_X[m].q));
        local->m_X[t].q = math::normalize(math::quatMul(d, local->m_X[t].q));
        skeleton::SkeletonAlign(skeleton, topBefore, local->m_X[t].q, t);
        skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, global, m, t);
        global->m_X[m].q = midGlobal;
        skeleton::SkeletonPoseComputeLocalQ(skeleton, global, local, m, m);
    }
}

void HumanFixEndDoF(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global, int midBone,
    int endBone, float minDegrees, int maxIterations)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const int m = BoneFixNode(human, midBone);
    const int e = BoneFixNode(human, endBone);
    const math::Axes& midAxes = BoneFixAxes(skeleton, m);
    const math::Axes& endAxes = BoneFixAxes(skeleton, e);
    global->m_X[skeleton->m_Node[m].m_ParentId].q = math::quatIdentity();
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, global, e, m);
    const math::_float4 midBefore = local->m_X[m].q;
    const math::_float4 endGlobal = global->m_X[e].q;
    const math::_float4 midZero = skeleton::AxesLocalRotation(midAxes, math::quatIdentity());
    const math::_float4 endZero = skeleton::AxesLocalRotation(endAxes, math::quatIdentity());
    float previous = 360.0f;
    for (int pass = 0; pass < maxIterations; ++pass)
    {
        math::_float4 h = BoneFixSplit(endAxes, local->m_X[e].q);
        const float error = BoneFixAngleDegrees(h.x);
        if (error < minDegrees || (pass >= 2 && error > previous))
            break;
        if (pass == 0)
        {
            local->m_X[m].q = midZero;
            local->m_X[e].q = endZero;
            skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, global, e, m);
        }
        else
        {
            h.x = 0.0f;
            local->m_X[e].q = BoneFixRebuild(endAxes, h);
            skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, global, e, e);
        }
        previous = error;
        const math::_float4 d = math::quatMul(endGlobal, math::quatConj(global->m_X[e].q));
        local->m_X[m].q = math::normalize(math::quatMul(d, local->m_X[m].q));
        skeleton::SkeletonAlign(skeleton, midBefore, local->m_X[m].q, m);
        skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, global, e, m);
        global->m_X[e].q = endGlobal;
        skeleton::SkeletonPoseComputeLocalQ(skeleton, global, local, e, e);
    }
}

void HumanAlignSkeletonPose(const Human* human, const skeleton::SkeletonPose* sourceGlobal, HumanPose* pose,
    skeleton::SkeletonPose* global, skeleton::SkeletonPose* local, int bone, int stopBone)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const int b = BoneFixNode(human, bone);
    const int s = BoneFixNode(human, stopBone);
    Skeleton2HumanPose(human, local, *pose, bone);
    Human2SkeletonPose(human, *pose, local, bone);
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, global, b, s);
    skeleton::SkeletonAlign(skeleton, sourceGlobal, global, b);
    skeleton::SkeletonPoseComputeLocalQ(skeleton, global, local, b, s);
}

void Human2LimbAlign(const Human* human, const skeleton::SkeletonPose* sourceGlobal, skeleton::SkeletonPose* global,
    skeleton::SkeletonPose* local, int endBone, int topBone)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const int e = BoneFixNode(human, endBone);
    const int t = BoneFixNode(human, topBone);
    const math::_float4 r = math::normalize(
        skeleton::ArcRotation(global->m_X[e].t - global->m_X[t].t, sourceGlobal->m_X[e].t - global->m_X[t].t));
    global->m_X[t].q = math::normalize(math::quatMul(r, global->m_X[t].q));
    skeleton::SkeletonPoseComputeLocal(skeleton, global, local, t, t);
    skeleton::SkeletonPoseComputeGlobal(skeleton, local, global, e, t);
}

void HumanFixEndPointsSkeletonPose(const Human* human, const skeleton::SkeletonPose* sourceGlobal, HumanPose* pose,
    skeleton::SkeletonPose* global, skeleton::SkeletonPose* local, skeleton::SkeletonPose* scratch, int bone)
{
    (void)pose;
    (void)scratch;
    const int b = BoneFixNode(human, bone);
    global->m_X[b].q = sourceGlobal->m_X[b].q;
    skeleton::SkeletonPoseComputeLocalQ(human->m_Skeleton.Get(), global, local, b, b);
}
} // namespace human
} // namespace kelvora
