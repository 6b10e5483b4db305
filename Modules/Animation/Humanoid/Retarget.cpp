#include "Modules/Animation/Humanoid/Retarget.h"

#include "Modules/Animation/Humanoid/HumanBody.h"
#include "Modules/Animation/Humanoid/HumanBoneFix.h"

#include <initializer_list>

namespace kelvora
{
namespace human
{
namespace
{
int RetargetNode(const Human* human, int bone)
{
    return bone < 0 ? -1 : human->m_HumanBoneIndex[bone];
}

// The frame of a translation DoF's reference parent: its transform turned into its axes.
math::trsX RetargetParentFrame(const Human* human, const math::trsX& parent, int node)
{
    return math::trsX(parent.t, AddAxis(human, node, parent.q), parent.s);
}

// The skeleton nodes of a translation DoF's bone and of its reference parent; false when the
// avatar lacks either.
bool RetargetTDoFNodes(const Human* human, int tdof, int& node, int& parent)
{
    node = RetargetNode(human, BoneFromTDoF(tdof));
    parent = RetargetNode(human, BoneParentFromTDoF(tdof));
    return node != -1 && parent != -1;
}

// The global pose of a translation DoF's bone under its reference parent alone: the parent's own
// parent stands at the origin, so only the parent's local transform and the chain below it count.
void ComputeTDoFChainGlobal(const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* local,
    skeleton::SkeletonPose* global, int node, int parent)
{
    const int grandparent = skeleton->m_Node[parent].m_ParentId;
    if (grandparent != -1)
        global->m_X[grandparent] = math::trsX();
    global->m_X[parent] = local->m_X[parent];
    skeleton::SkeletonPoseComputeGlobal(skeleton, local, global, node, parent);
}

void RetargetMuscles(const Human* human, HumanPose* out, skeleton::SkeletonPose* local)
{
    HumanPoseAdjustForMissingBones(human, *out);
    Human2SkeletonPose(human, *out, local);
}
} // namespace

void RetargetTo(const Human* human, const HumanPose* pose, const HumanPose* musclePose, const math::trsX& avatarX,
    HumanPose* out, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const math::_float1 scale = human->m_Scale;
    HumanPoseCopy(*out, *pose, false);
    out->m_RootX.t *= scale;
    out->m_RootX = math::xformMul(avatarX, out->m_RootX);
    for (int goal = 0; goal < kLastGoal; ++goal)
    {
        math::trsX x = (musclePose != nullptr ? musclePose : pose)->m_GoalArray[goal].m_X;
        x.t *= scale;
        x = math::xformMul(avatarX, x);
        if (goal == kLeftFootGoal || goal == kRightFootGoal)
            x.t = math::xformMulVec(x, -HumanGetFootBottom(human, goal == kLeftFootGoal));
        out->m_GoalArray[goal].m_X = x;
    }
    skeleton::SkeletonPoseCopy(human->m_SkeletonPose.Get(), local);
    RetargetMuscles(human, out, local);
    skeleton::SkeletonPoseComputeGlobal(skeleton, local, global);
    const math::trsX rootX = HumanComputeRootXform(human, global);
    const int hips = RetargetNode(human, kHips);
    local->m_X[hips] = math::xformInvMulNS(rootX, global->m_X[hips]);
    local->m_X[hips].s = global->m_X[hips].s;
    if (musclePose != nullptr)
    {
        HumanPoseCopy(*out, *musclePose, true);
        RetargetMuscles(human, out, local);
    }
    if (human->m_HasTDoF)
        RetargetToTDoF(human, out, local, global);
    local->m_X[0] = out->m_RootX;
}

void RetargetToTDoF(const Human* human, HumanPose* pose, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    for (int i = 0; i < kLastTDoF; ++i)
    {
        int n, p;
        if (!RetargetTDoFNodes(human, i, n, p))
            continue;
        ComputeTDoFChainGlobal(skeleton, local, global, n, p);
        const math::trsX frame = RetargetParentFrame(human, global->m_X[p], p);
        global->m_X[n].t += math::quatMulVec(frame.q, pose->m_TDoFArray[i] * math::_float1(human->m_Scale) * frame.s);
        skeleton::SkeletonPoseComputeLocal(skeleton, global, local, n, n);
    }
}

void RetargetFromTDoFBase(const Human* human, skeleton::SkeletonPose* scratch, math::_float4* tdofBase)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const skeleton::SkeletonPose* defaults = human->m_SkeletonPose.Get();
    for (int i = 0; i < kLastTDoF; ++i)
    {
        tdofBase[i] = math::float4Zero();
        int n, p;
        if (!RetargetTDoFNodes(human, i, n, p))
            continue;
        ComputeTDoFChainGlobal(skeleton, defaults, scratch, n, p);
        tdofBase[i] = math::xformInvMulVec(RetargetParentFrame(human, scratch->m_X[p], p), scratch->m_X[n].t);
    }
}

void RetargetFromTDoF(const Human* human, const skeleton::SkeletonPose* sourceGlobal, const math::_float4* tdofBase,
    HumanPose* out, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const math::_float1 inverseScale = math::rcp(math::_float1(human->m_Scale));
    for (int i = 0; i < kLastTDoF; ++i)
    {
        out->m_TDoFArray[i] = math::float4Zero();
        int n, p;
        if (!RetargetTDoFNodes(human, i, n, p))
            continue;
        skeleton::SkeletonPoseComputeGlobal(skeleton, local, global, n, -1);
        global->m_X[n] = sourceGlobal->m_X[n];
        skeleton::SkeletonPoseComputeLocal(skeleton, global, local, n, -1);
        const math::trsX frame = RetargetParentFrame(human, global->m_X[p], p);
        const math::_float4 base = tdofBase != nullptr ? tdofBase[i] : math::float4Zero();
        out->m_TDoFArray[i] = (math::xformInvMulVec(frame, global->m_X[n].t) - base) * inverseScale;
    }
}

void RetargetFrom(const Human* human, const skeleton::SkeletonPose* pose, HumanPose* out,
    skeleton::SkeletonPose* sourceGlobal, skeleton::SkeletonPose* global, skeleton::SkeletonPose* local,
    skeleton::SkeletonPose* scratch, const math::_float4* tdofBase)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const skeleton::SkeletonPose* defaults = human->m_SkeletonPose.Get();
    skeleton::SkeletonPoseComputeGlobal(skeleton, pose, sourceGlobal);
    skeleton::SkeletonPoseCopy(sourceGlobal, global);
    skeleton::SkeletonPoseCopy(pose, local);

    // Nodes no muscle moves take their default rotation; the bones below keep their orientation.
    for (uint32_t i = 1; i < skeleton->m_Count; ++i)
        if (skeleton->m_Node[i].m_AxesId == -1)
            global->m_X[i].q
                = math::normalize(math::quatMul(global->m_X[skeleton->m_Node[i].m_ParentId].q, defaults->m_X[i].q));
    skeleton::SkeletonPoseComputeLocalQ(skeleton, global, local);

    if (human->m_HasTDoF)
    {
        local->m_X[0] = math::trsX();
        local->m_X[RetargetNode(human, kHips)] = sourceGlobal->m_X[RetargetNode(human, kHips)];
        RetargetFromTDoF(human, sourceGlobal, tdofBase, out, local, global);
    }

    const auto mapped = [human](int bone) { return human->m_HumanBoneIndex[bone] != -1; };
    struct AlignPair
    {
        int bone;
        int stop;
    };
    const AlignPair aligns[] = { { kLeftShoulder, kLeftShoulder }, { kRightShoulder, kRightShoulder },
        { kLeftUpperArm, mapped(kLeftShoulder) ? kLeftShoulder : kLeftUpperArm },
        { kRightUpperArm, mapped(kRightShoulder) ? kRightShoulder : kRightUpperArm }, { kLeftUpperLeg, kLeftUpperLeg },
        { kRightUpperLeg, kRightUpperLeg }, { kLeftLowerArm, kLeftUpperArm }, { kRightLowerArm, kRightUpperArm },
        { kLeftLowerLeg, kLeftUpperLeg }, { kRightLowerLeg, kRightUpperLeg } };
    for (const AlignPair& pair : aligns)
        if (mapped(pair.bone))
            HumanAlignSkeletonPose(human, sourceGlobal, out, global, local, pair.bone, pair.stop);

    const int limbs[4][3]
        = { { kLeftUpperArm, kLeftLowerArm, kLeftHand }, { kRightUpperArm, kRightLowerArm, kRightHand },
              { kLeftUpperLeg, kLeftLowerLeg, kLeftFoot }, { kRightUpperLeg, kRightLowerLeg, kRightFoot } };
    for (const auto& limb : limbs)
        HumanFixMidDoF(human, local, scratch, limb[0], limb[1], 0.1f, 10);

    Skeleton2HumanPose(human, local, *out);
    Human2SkeletonPose(human, *out, local);
    skeleton::SkeletonPoseComputeGlobal(skeleton, local, global);

    const int limbAligns[4][2] = { { kLeftFoot, kLeftUpperLeg }, { kRightFoot, kRightUpperLeg },
        { kLeftHand, kLeftUpperArm }, { kRightHand, kRightUpperArm } };
    for (const auto& limb : limbAligns)
        Human2LimbAlign(human, sourceGlobal, global, local, limb[0], limb[1]);
    for (int bone : { kLeftHand, kRightHand, kLeftFoot, kRightFoot, kHead })
        HumanFixEndPointsSkeletonPose(human, sourceGlobal, out, global, local, scratch, bone);
    for (const auto& limb : limbs)
        HumanFixEndDoF(human, local, scratch, limb[1], limb[2], 0.1f, 5);
    Skeleton2HumanPose(human, local, *out);

    // The body root of the muscles on the default hips, carried onto the source hips.
    skeleton::SkeletonPoseCopy(defaults, local);
    Human2SkeletonPose(human, *out, local);
    skeleton::SkeletonPoseComputeGlobal(skeleton, local, global);
    const int hips = RetargetNode(human, kHips);
    const math::trsX root = math::xformInvMul(global->m_X[hips], HumanComputeRootXform(human, global));
    const math::trsX placed = math::xformMul(sourceGlobal->m_X[hips], root);
    out->m_RootX = math::trsX(placed.t, placed.q, math::float4One());

    const math::_float1 inverseScale = math::rcp(math::_float1(human->m_Scale));
    for (int goal = 0; goal < kLastGoal; ++goal)
    {
        const int e = RetargetNode(human, GetGoalBones(goal).m_End);
        math::trsX x(sourceGlobal->m_X[e].t, AddAxis(human, e, sourceGlobal->m_X[e].q), math::float4One());
        if (goal == kLeftFootGoal || goal == kRightFootGoal)
            x.t = math::xformMulVec(x, HumanGetFootBottom(human, goal == kLeftFootGoal));
        x = math::xformInvMulNS(out->m_RootX, x);
        x.t *= inverseScale;
        out->m_GoalArray[goal].m_X = x;
    }
    out->m_RootX.t *= inverseScale;
}
} // namespace human
} // namespace kelvora
