#include "Modules/Animation/Humanoid/FullBodyIK.h"

#include "Modules/Animation/Humanoid/HumanBoneFix.h"
#include "Modules/Animation/Humanoid/SkeletonIK.h"

#include <cmath>
#include <initializer_list>

namespace kelvora
{
namespace human
{
namespace
{
const float kFullBodyPi = 3.14159265f;

struct FullBodyHierarchyRow
{
    int count;
    int children[3];
};

const FullBodyHierarchyRow kFullBodyHierarchy[kLastBone] = {
    { 3, { kLeftUpperLeg, kRightUpperLeg, kSpine } },
    { 1, { kLeftLowerLeg } },
    { 1, { kRightLowerLeg } },
    { 1, { kLeftFoot } },
    { 1, { kRightFoot } },
    { 1, { kLeftToes } },
    { 1, { kRightToes } },
    { 1, { kChest } },
    { 3, { kNeck, kLeftShoulder, kRightShoulder } },
    { 1, { kHead } },
    { 3, { kLeftEye, kRightEye, kJaw } },
    { 1, { kLeftUpperArm } },
    { 1, { kRightUpperArm } },
    { 1, { kLeftLowerArm } },
    { 1, { kRightLowerArm } },
    { 1, { kLeftHand } },
    { 1, { kRightHand } },
    { 0, {} },
    { 0, {} },
    { 0, {} },
    { 0, {} },
    { 0, {} },
    { 0, {} },
    { 0, {} },
};

float FullBodyClamp01(float value)
{
    return std::fmin(std::fmax(value, 0.0f), 1.0f);
}

// Everything the solve steps share.
struct FullBodyContext
{
    const Human* human;
    const skeleton::Skeleton* skeleton;
    skeleton::SkeletonPose* local;
    skeleton::SkeletonPose* global;

    int Node(int bone) const { return human->m_HumanBoneIndex[bone]; }
    bool Mapped(int bone) const { return human->m_HumanBoneIndex[bone] != -1; }
    math::_float4 Frame(int bone) const { return AddAxis(human, Node(bone), global->m_X[Node(bone)].q); }
    math::_float4 Position(int bone) const { return global->m_X[Node(bone)].t; }
    void Turn(int bone, const math::_float4& d) const
    {
        math::_float4& q = global->m_X[Node(bone)].q;
        q = math::normalize(math::quatMul(d, q));
        skeleton::SkeletonPoseComputeLocalQ(skeleton, global, local, Node(bone), Node(bone));
    }
    void Chain(int bone, int stopBone) const
    {
        skeleton::SkeletonPoseComputeGlobal(skeleton, local, global, Node(bone), Node(stopBone));
    }
    // The eyes' midpoint, or the head when an eye is missing.
    math::_float4 EyesCenter() const
    {
        const math::trsX& head = global->m_X[Node(kHead)];
        if (!Mapped(kLeftEye) || !Mapped(kRightEye))
            return head.t;
        const skeleton::SkeletonPose* defaults = human->m_SkeletonPose.Get();
        const math::_float4 mid
            = (defaults->m_X[Node(kLeftEye)].t + defaults->m_X[Node(kRightEye)].t) * math::_float1(0.5f);
        return math::xformMulVec(head, mid);
    }
};

const math::_float4 kFullBodyHeadAxis(0.0f, 1.0f, 0.0f, 0.0f);
const math::_float4 kFullBodyEyeAxis(-1.0f, 0.0f, 0.0f, 0.0f);

// Pulls the target toward the current head direction until it lies within the allowed angle.
math::_float4 FullBodyClampTarget(const FullBodyContext& c, const math::_float4& target, float limit)
{
    const math::_float4 eyes = c.EyesCenter();
    const math::_float4 v = target - eyes;
    const float distance = float(math::length3(v));
    const math::_float4 current = math::quatMulVec(c.Frame(kHead), math::_float4(0.0f, -distance, 0.0f, 0.0f));
    math::_float4 r = math::normalize(skeleton::ArcRotation(current, v));
    if (r.w < 0.0f)
        r = -r;
    const float cosine = std::cos(0.5f * (1.0f - limit) * kFullBodyPi);
    if (cosine > r.w)
    {
        const float t = (cosine - r.w) / cosine;
        r = math::_float4(r.x * (1.0f - t), r.y * (1.0f - t), r.z * (1.0f - t), cosine + t * (1.0f - cosine));
    }
    return eyes + math::quatMulVec(r, current);
}

void FullBodyLookAt(const FullBodyContext& c, const HumanPose* pose)
{
    const math::_float4 w = math::min(math::max(pose->m_LookAtWeight, math::float4Zero()), math::float4One());
    math::_float4 target = pose->m_LookAtPosition;
    if (w.x > 0.0f)
        target = FullBodyClampTarget(c, target, w.x);
    if (w.y > 0.0f)
    {
        const float spineWeight = c.Mapped(kChest) ? 0.5f * w.y : w.y;
        c.Turn(kSpine,
            GetLookAtDeltaQ(
                c.Position(kSpine), c.Position(kHead), c.Frame(kHead), kFullBodyHeadAxis, target, spineWeight));
        if (c.Mapped(kChest))
        {
            c.Chain(kHead, kSpine);
            c.Turn(kChest,
                GetLookAtDeltaQ(c.Position(kChest), c.Position(kHead), c.Frame(kHead), kFullBodyHeadAxis, target, w.y));
        }
    }
    if (w.z > 0.0f)
    {
        c.Chain(kHead, kSpine);
        if (c.Mapped(kNeck))
            c.Turn(kNeck,
                GetLookAtDeltaQ(
                    c.Position(kNeck), c.EyesCenter(), c.Frame(kHead), kFullBodyHeadAxis, target, 0.5f * w.z));
        for (int pass = 0; pass < 3; ++pass)
        {
            c.Turn(kHead,
                GetLookAtDeltaQ(
                    c.Position(kHead), c.EyesCenter(), c.Frame(kHead), kFullBodyHeadAxis, target, w.z * w.z));
            c.Chain(kHead, kHead);
        }
    }
    if (w.w > 0.0f)
        for (int eye : { kLeftEye, kRightEye })
        {
            if (!c.Mapped(eye))
                continue;
            c.Chain(eye, kSpine);
            c.Turn(eye, GetLookAtDeltaQ(c.Position(eye), c.Position(eye), c.Frame(eye), kFullBodyEyeAxis, target, w.w));
        }
}

void FullBodyGoalPositions(const FullBodyContext& c, const HumanPose* pose)
{
    for (int goal = 0; goal < kLastGoal; ++goal)
    {
        const HumanGoal& g = pose->m_GoalArray[goal];
        const GoalBones& bones = GetGoalBones(goal);
        const int e = c.Node(bones.m_End), t = c.Node(bones.m_Top), m = c.Node(bones.m_Middle);
        if (g.m_WeightT > 0.0f)
        {
            const float wt = std::fmin(g.m_WeightT, 1.0f);
            c.Chain(bones.m_End, kHips);
            const math::_float4 reach = c.global->m_X[e].t;
            const math::_float4 target = reach + (g.m_X.t - reach) * math::_float1(wt);
            const float stretch = wt * (goal < kLeftHandGoal ? c.human->m_LegStretch : c.human->m_ArmStretch);
            skeleton::Skeleton2BoneAdjustLength(c.skeleton, t, m, e, target, stretch, c.local, c.global);
            c.Chain(bones.m_End, bones.m_Top);
            skeleton::Skeleton2BoneIK(c.skeleton, t, m, e, g.m_X.t, wt, c.local, c.global);
        }
        if (g.m_HintWeightT > 0.0f)
        {
            c.Chain(bones.m_End, bones.m_Top);
            skeleton::Skeleton2BoneAdjustHint(
                c.skeleton, t, m, e, g.m_HintT, std::fmin(g.m_HintWeightT, 1.0f), c.local, c.global, 0.05f);
        }
    }
}
} // namespace

math::_float4 GetLookAtDeltaQ(const math::_float4& pivot, const math::_float4& from, const math::_float4& boneQ,
    const math::_float4& axis, const math::_float4& target, const math::_float1& weight)
{
    const float distance = float(math::length3(target - from));
    const math::_float4 current = from - math::quatMulVec(boneQ, axis * math::_float1(distance)) - pivot;
    const math::_float4 wanted = target - pivot;
    return math::quatWeight(math::normalize(skeleton::ArcRotation(current, wanted)), float(weight));
}

void ReachGoalRotation(const Human* human, const math::_float4& goalQ, int goal, skeleton::SkeletonPose* local,
    skeleton::SkeletonPose* global, skeleton::SkeletonPose* scratch)
{
    const GoalBones& bones = GetGoalBones(goal);
    const int e = human->m_HumanBoneIndex[bones.m_End];
    const int p = human->m_Skeleton->m_Node[e].m_ParentId;
    local->m_X[e].q = math::normalize(math::quatMul(math::quatConj(global->m_X[p].q), goalQ));
    HumanFixEndDoF(human, local, scratch, bones.m_Middle, bones.m_End, 0.05f, 1);
}

void FullBodySolve(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* local,
    skeleton::SkeletonPose* global, skeleton::SkeletonPose* scratch)
{
    const FullBodyContext c = { human, human->m_Skeleton.Get(), local, global };
    FullBodyLookAt(c, pose);
    FullBodyGoalPositions(c, pose);
    for (int goal = 0; goal < kLastGoal; ++goal)
    {
        const HumanGoal& g = pose->m_GoalArray[goal];
        if (!(g.m_WeightR > 0.0f))
            continue;
        const int end = GetGoalBones(goal).m_End;
        c.Chain(end, kHips);
        const math::_float4 blended = skeleton::QuaternionNlerp(c.Frame(end), g.m_X.q, std::fmin(g.m_WeightR, 1.0f));
        ReachGoalRotation(human, RemoveAxis(human, c.Node(end), blended), goal, local, global, scratch);
    }
}

void TwistSolve(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global)
{
    struct TwistRow
    {
        int bone;
        int child;
        float share;
    };
    const TwistRow rows[] = { { kLeftLowerArm, kLeftHand, human->m_ForeArmTwist },
        { kLeftUpperArm, kLeftLowerArm, human->m_ArmTwist }, { kRightLowerArm, kRightHand, human->m_ForeArmTwist },
        { kRightUpperArm, kRightLowerArm, human->m_ArmTwist }, { kLeftLowerLeg, kLeftFoot, human->m_LegTwist },
        { kLeftUpperLeg, kLeftLowerLeg, human->m_UpperLegTwist }, { kRightLowerLeg, kRightFoot, human->m_LegTwist },
        { kRightUpperLeg, kRightLowerLeg, human->m_UpperLegTwist } };
    for (const TwistRow& row : rows)
        HumanFixTwist(human, local, global, row.bone, row.child, math::_float1(row.share));
}

float ComputeHierarchicMass(int bone, float* mass)
{
    mass[bone] = BoneMassWeight(uint32_t(bone));
    const FullBodyHierarchyRow& row = kFullBodyHierarchy[bone];
    for (int i = 0; i < row.count; ++i)
        mass[bone] += ComputeHierarchicMass(row.children[i], mass);
    return mass[bone];
}

float DeltaPoseQuality(const HumanPose& pose, float tolerance)
{
    float mass[kLastBone];
    ComputeHierarchicMass(kHips, mass);
    float weighted = 0.0f;
    float weights = 0.0f;
    for (int muscle = 0; muscle < kLastDoF; ++muscle)
    {
        const float m = mass[BoneFromMuscle(muscle)];
        const float score = FullBodyClamp01((tolerance - std::fabs(pose.m_DoFArray[muscle])) / tolerance);
        weighted += score * m;
        weights += m;
    }
    return weighted / weights;
}
} // namespace human
} // namespace kelvora
