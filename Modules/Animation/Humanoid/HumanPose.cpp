#include "Modules/Animation/Humanoid/HumanPose.h"

#include <cmath>
#include <utility>

namespace kelvora
{
namespace human
{
namespace
{
// Every value array of a pose at once: muscles, both hands and the translation DoFs.
template<typename Operation>
void HumanPoseForEachValue(HumanPose& out, const HumanPose& a, const HumanPose& b, Operation operation)
{
    for (int i = 0; i < kLastDoF; ++i)
        out.m_DoFArray[i] = operation(a.m_DoFArray[i], b.m_DoFArray[i]);
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        out.m_LeftHandPose.m_DoFArray[i] = operation(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
        out.m_RightHandPose.m_DoFArray[i] = operation(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
    }
    for (int i = 0; i < kLastTDoF; ++i)
        for (int lane = 0; lane < 4; ++lane)
            out.m_TDoFArray[i][lane] = operation(a.m_TDoFArray[i][lane], b.m_TDoFArray[i][lane]);
}

void HumanPoseSwapMuscles(HumanPose& pose, int first, int second, int count)
{
    for (int i = 0; i < count; ++i)
        std::swap(pose.m_DoFArray[first + i], pose.m_DoFArray[second + i]);
}

void HumanPoseMoveMuscle(HumanPose& pose, int from, int onto, float share)
{
    pose.m_DoFArray[onto] += share * pose.m_DoFArray[from];
    pose.m_DoFArray[from] = 0.0f;
}

math::_float4 HumanPoseHemisphere(const math::_float4& accumulated, const math::_float4& q)
{
    return float(math::dot(accumulated, q)) < 0.0f ? -q : q;
}
} // namespace

void HumanPoseClear(HumanPose& pose)
{
    pose.m_RootX = math::trsX();
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = math::trsX();
    HumanPoseForEachValue(pose, pose, pose, [](float, float) { return 0.0f; });
}

void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool muscleOnly)
{
    if (!muscleOnly)
    {
        dst.m_RootX = src.m_RootX;
        for (int goal = 0; goal < kLastGoal; ++goal)
            dst.m_GoalArray[goal].m_X = src.m_GoalArray[goal].m_X;
    }
    HumanPoseForEachValue(dst, src, src, [](float value, float) { return value; });
}

void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    for (int goal = 0; goal < kLastGoal; ++goal)
        out.m_GoalArray[goal].m_X = math::xformMul(a.m_GoalArray[goal].m_X, b.m_GoalArray[goal].m_X);
    HumanPoseForEachValue(out, a, b, [](float x, float y) { return x + y; });
    out.m_RootX = math::xformMul(a.m_RootX, b.m_RootX);
}

void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    for (int goal = 0; goal < kLastGoal; ++goal)
        out.m_GoalArray[goal].m_X = math::xformInvMulNS(b.m_GoalArray[goal].m_X, a.m_GoalArray[goal].m_X);
    HumanPoseForEachValue(out, a, b, [](float x, float y) { return x - y; });
    out.m_RootX = math::xformInvMulNS(b.m_RootX, a.m_RootX);
}

void HumanPoseWeight(HumanPose& out, const HumanPose& a, float weight)
{
    for (int goal = 0; goal < kLastGoal; ++goal)
        out.m_GoalArray[goal].m_X = math::xformWeight(a.m_GoalArray[goal].m_X, weight);
    out.m_RootX = math::xformWeight(a.m_RootX, weight);
    HumanPoseForEachValue(out, a, a, [weight](float x, float) { return x * weight; });
}

void HumanPoseMirror(HumanPose& out, const HumanPose& input)
{
    (void)input;
    const float bodySigns[18] = { 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1 };
    for (int i = 0; i < 18; ++i)
        out.m_DoFArray[i] *= bodySigns[i];
    HumanPoseSwapMuscles(out, 34, 43, 9);
    HumanPoseSwapMuscles(out, 18, 26, 8);
    std::swap(out.m_GoalArray[kLeftFootGoal].m_X, out.m_GoalArray[kRightFootGoal].m_X);
    std::swap(out.m_GoalArray[kLeftHandGoal].m_X, out.m_GoalArray[kRightHandGoal].m_X);
    for (int goal = 0; goal < kLastGoal; ++goal)
    {
        math::trsX& x = out.m_GoalArray[goal].m_X;
        x.t.x = -x.t.x;
        x.q.y = -x.q.y;
        x.q.z = -x.q.z;
        const math::_float4 turn
            = goal < kLeftHandGoal ? math::_float4(0.0f, 1.0f, 0.0f, 0.0f) : math::_float4(0.0f, 0.0f, 1.0f, 0.0f);
        x.q = math::normalize(math::quatMul(x.q, turn));
    }
    out.m_RootX.t.x = -out.m_RootX.t.x;
    out.m_RootX.q.y = -out.m_RootX.q.y;
    out.m_RootX.q.z = -out.m_RootX.q.z;
    for (int i = 0; i < hand::kLastDoF; ++i)
        std::swap(out.m_LeftHandPose.m_DoFArray[i], out.m_RightHandPose.m_DoFArray[i]);
    for (math::_float4& tdof : out.m_TDoFArray)
        tdof.x = -tdof.x;
    std::swap(out.m_TDoFArray[3], out.m_TDoFArray[4]);
    std::swap(out.m_TDoFArray[5], out.m_TDoFArray[6]);
}

void HumanPoseBlendBegin(HumanPose& accumulator)
{
    const math::trsX zero(math::float4Zero(), math::float4Zero(), math::float4One());
    accumulator.m_RootX = zero;
    for (HumanGoal& goal : accumulator.m_GoalArray)
        goal.m_X = zero;
    HumanPoseForEachValue(accumulator, accumulator, accumulator, [](float, float) { return 0.0f; });
}

void HumanPoseBlendNode(HumanPose& accumulator, const HumanPose* pose, float weight)
{
    const math::_float1 w = weight;
    for (int goal = 0; goal < kLastGoal; ++goal)
    {
        math::trsX& into = accumulator.m_GoalArray[goal].m_X;
        const math::trsX& from = pose->m_GoalArray[goal].m_X;
        into.t += from.t * w;
        into.q += HumanPoseHemisphere(into.q, from.q) * w;
    }
    accumulator.m_RootX.t += pose->m_RootX.t * w;
    accumulator.m_RootX.q += HumanPoseHemisphere(accumulator.m_RootX.q, pose->m_RootX.q) * w;
    HumanPoseForEachValue(accumulator, accumulator, *pose, [weight](float sum, float x) { return sum + weight * x; });
}

void HumanPoseBlendEnd(HumanPose& accumulator, float& weightSum)
{
    const float rest = std::fmin(std::fmax(1.0f - weightSum, 0.0f), 1.0f);
    const math::_float4 identityShare(0.0f, 0.0f, 0.0f, rest);
    for (HumanGoal& goal : accumulator.m_GoalArray)
        goal.m_X.q = math::normalize(goal.m_X.q + identityShare);
    accumulator.m_RootX.q = math::normalize(accumulator.m_RootX.q + identityShare);
}

void HumanPoseAdjustForMissingBones(const Human* human, HumanPose& pose)
{
    const auto missing = [human](int bone) { return human->m_HumanBoneIndex[bone] < 0; };
    if (missing(kNeck))
        for (int i = 0; i < 3; ++i)
            HumanPoseMoveMuscle(pose, 6 + i, 9 + i, 1.0f);
    if (missing(kChest))
        for (int i = 0; i < 3; ++i)
            HumanPoseMoveMuscle(pose, 3 + i, 0 + i, 1.0f);
    if (missing(kLeftShoulder))
    {
        HumanPoseMoveMuscle(pose, 34, 36, 0.15f);
        HumanPoseMoveMuscle(pose, 35, 37, 0.28125f);
    }
    if (missing(kRightShoulder))
    {
        HumanPoseMoveMuscle(pose, 43, 45, 0.15f);
        HumanPoseMoveMuscle(pose, 44, 46, 0.28125f);
    }
}

void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* localPose, int bone)
{
    const int node = human->m_HumanBoneIndex[bone];
    if (node == -1)
        return;
    math::_float4 dof;
    for (int axis = 0; axis < 3; ++axis)
    {
        const int muscle = MuscleFromBone(bone, axis);
        dof[axis] = muscle == -1 ? 0.0f : pose.m_DoFArray[muscle];
    }
    skeleton::SkeletonSetDoF(human->m_Skeleton.Get(), localPose, dof, node);
}

void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* localPose)
{
    for (int bone = 1; bone < kLastBone; ++bone)
        Human2SkeletonPose(human, pose, localPose, bone);
    if (human->m_HasLeftHand)
        hand::Hand2SkeletonPose(human->m_LeftHand.Get(), human->m_Skeleton.Get(), &pose.m_LeftHandPose, localPose);
    if (human->m_HasRightHand)
        hand::Hand2SkeletonPose(human->m_RightHand.Get(), human->m_Skeleton.Get(), &pose.m_RightHandPose, localPose);
}

void Skeleton2HumanPose(const Human* human, const skeleton::SkeletonPose* localPose, HumanPose& pose, int bone)
{
    const int node = human->m_HumanBoneIndex[bone];
    if (node == -1)
        return;
    const math::_float4 dof = skeleton::SkeletonGetDoF(human->m_Skeleton.Get(), localPose, node);
    for (int axis = 0; axis < 3; ++axis)
    {
        const int muscle = MuscleFromBone(bone, axis);
        if (muscle != -1)
            pose.m_DoFArray[muscle] = dof[axis];
    }
}

void Skeleton2HumanPose(const Human* human, const skeleton::SkeletonPose* localPose, HumanPose& pose)
{
    for (int bone = 1; bone < kLastBone; ++bone)
        Skeleton2HumanPose(human, localPose, pose, bone);
    if (human->m_HasLeftHand)
        hand::Skeleton2HandPose(human->m_LeftHand.Get(), human->m_Skeleton.Get(), localPose, &pose.m_LeftHandPose);
    if (human->m_HasRightHand)
        hand::Skeleton2HandPose(human->m_RightHand.Get(), human->m_Skeleton.Get(), localPose, &pose.m_RightHandPose);
}
} // namespace human
} // namespace kelvora
