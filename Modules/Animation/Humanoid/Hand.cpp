#include "Modules/Animation/Humanoid/Hand.h"

#include "Modules/Animation/Humanoid/SkeletonIK.h"

namespace kelvora
{
namespace hand
{
namespace
{
const char* const kHandFingerNames[kLastFinger] = { "Thumb", "Index", "Middle", "Ring", "Little" };
const char* const kHandPhalangeNames[kLastPhalange] = { "Proximal", "Intermediate", "Distal" };
const char* const kHandFingerDoFNames[kLastFingerDoF] = { "1 Stretched", "Spread", "2 Stretched", "3 Stretched" };

// Finger muscle d of each phalange and axis, -1 for none.
const int kHandPhalangeMuscle[kLastPhalange][3] = { { -1, 1, 0 }, { -1, -1, 2 }, { -1, -1, 3 } };
const int kHandMusclePhalange[kLastFingerDoF] = { 0, 0, 1, 2 };

skeleton::SetupAxesInfo HandAxesRow(
    math::_float4 preQ, math::_float4 roll, math::_float4 minDegrees, math::_float4 maxDegrees, math::_float4 sgn)
{
    return { preQ, roll, minDegrees, maxDegrees, sgn, math::kAxesZYRoll, 0 };
}

using HandF4 = math::_float4;
const skeleton::SetupAxesInfo kHandAxesInfo[kLastBone] = {
    HandAxesRow(HandF4(0, 0.125f, 0.125f, 1), HandF4(0, 1, 0, 0), HandF4(0, -25, -20, 0), HandF4(0, 25, 20, 0),
        HandF4(-1, -1, 1, -1)),
    HandAxesRow(
        HandF4(0, -0.2f, 0, 1), HandF4(0, 1, 0, 0), HandF4(0, 0, -40, 0), HandF4(0, 0, 35, 0), HandF4(-1, 1, 1, -1)),
    HandAxesRow(
        HandF4(0, -0.2f, 0, 1), HandF4(0, 1, 0, 0), HandF4(0, 0, -40, 0), HandF4(0, 0, 35, 0), HandF4(-1, 1, 1, -1)),
    HandAxesRow(HandF4(0, 0.08f, 0.3f, 1), HandF4(0, 0, 1, 0), HandF4(0, -20, -50, 0), HandF4(0, 20, 50, 0),
        HandF4(-1, -1, -1, -1)),
    HandAxesRow(
        HandF4(0, 0, 0.33f, 1), HandF4(0, 0, 1, 0), HandF4(0, 0, -45, 0), HandF4(0, 0, 45, 0), HandF4(-1, 1, -1, -1)),
    HandAxesRow(
        HandF4(0, 0, 0.33f, 1), HandF4(0, 0, 1, 0), HandF4(0, 0, -45, 0), HandF4(0, 0, 45, 0), HandF4(-1, 1, -1, -1)),
    HandAxesRow(HandF4(0, 0.04f, 0.3f, 1), HandF4(0, 0, 1, 0), HandF4(0, -7.5f, -50, 0), HandF4(0, 7.5f, 50, 0),
        HandF4(-1, -1, -1, -1)),
    HandAxesRow(
        HandF4(0, 0, 0.33f, 1), HandF4(0, 0, 1, 0), HandF4(0, 0, -45, 0), HandF4(0, 0, 45, 0), HandF4(-1, 1, -1, -1)),
    HandAxesRow(
        HandF4(0, 0, 0.33f, 1), HandF4(0, 0, 1, 0), HandF4(0, 0, -45, 0), HandF4(0, 0, 45, 0), HandF4(-1, 1, -1, -1)),
    HandAxesRow(HandF4(0, -0.04f, 0.3f, 1), HandF4(0, 0, 1, 0), HandF4(0, -7.5f, -50, 0), HandF4(0, 7.5f, 50, 0),
        HandF4(-1, 1, -1, -1)),
    HandAxesRow(
        HandF4(0, 0, 0.33f, 1), HandF4(0, 0, 1, 0), HandF4(0, 0, -45, 0), HandF4(0, 0, 45, 0), HandF4(-1, 1, -1, -1)),
    HandAxesRow(
        HandF4(0, 0, 0.33f, 1), HandF4(0, 0, 1, 0), HandF4(0, 0, -45, 0), HandF4(0, 0, 45, 0), HandF4(-1, 1, -1, -1)),
    HandAxesRow(HandF4(0, -0.08f, 0.3f, 1), HandF4(0, 0, 1, 0), HandF4(0, -20, -50, 0), HandF4(0, 20, 50, 0),
        HandF4(-1, 1, -1, -1)),
    HandAxesRow(
        HandF4(0, 0, 0.33f, 1), HandF4(0, 0, 1, 0), HandF4(0, 0, -45, 0), HandF4(0, 0, 45, 0), HandF4(-1, 1, -1, -1)),
    HandAxesRow(
        HandF4(0, 0, 0.33f, 1), HandF4(0, 0, 1, 0), HandF4(0, 0, -45, 0), HandF4(0, 0, 45, 0), HandF4(-1, 1, -1, -1)),
};

int HandNode(const Hand* hand, int finger, int phalange)
{
    return hand->m_HandBoneIndex[finger * kLastPhalange + phalange];
}
} // namespace

const char* FingerName(uint32_t finger)
{
    return kHandFingerNames[finger];
}
const char* PhalangeName(uint32_t phalange)
{
    return kHandPhalangeNames[phalange];
}
const char* FingerDoFName(uint32_t fingerDoF)
{
    return kHandFingerDoFNames[fingerDoF];
}

int MuscleFromBone(int bone, int axis)
{
    if (uint32_t(bone) >= uint32_t(kLastBone) || uint32_t(axis) >= 3u)
        return -1;
    const int d = kHandPhalangeMuscle[bone % kLastPhalange][axis];
    return d == -1 ? -1 : (bone / kLastPhalange) * kLastFingerDoF + d;
}

int BoneFromMuscle(int muscle)
{
    if (uint32_t(muscle) >= uint32_t(kLastDoF))
        return -1;
    return (muscle / kLastFingerDoF) * kLastPhalange + kHandMusclePhalange[muscle % kLastFingerDoF];
}

const skeleton::SetupAxesInfo& GetAxeInfo(uint32_t bone)
{
    return kHandAxesInfo[bone];
}

Hand* CreateHand(memory::Allocator& allocator)
{
    return allocator.Construct<Hand>(4);
}

void DestroyHand(Hand* hand, memory::Allocator& allocator)
{
    if (hand != nullptr)
        allocator.Deallocate(hand);
}

void HandPoseCopy(const HandPose* src, HandPose* dst)
{
    for (int i = 0; i < kLastDoF; ++i)
        dst->m_DoFArray[i] = src->m_DoFArray[i];
}

void HandSetupAxes(Hand* hand, const skeleton::SkeletonPose* globalPose, skeleton::Skeleton* skeleton, bool left)
{
    for (int finger = 0; finger < kLastFinger; ++finger)
    {
        const int proximal = HandNode(hand, finger, 0);
        const int intermediate = HandNode(hand, finger, 1);
        const int distal = HandNode(hand, finger, 2);
        for (int phalange = 0; phalange < kLastPhalange; ++phalange)
        {
            const int node = HandNode(hand, finger, phalange);
            if (node == -1)
                continue;
            int towards = -1;
            float length = 1.0f;
            if (phalange == 0)
                towards = intermediate;
            else if (phalange == 1)
            {
                if (distal != -1)
                    towards = distal;
                else if (proximal != -1)
                {
                    towards = proximal;
                    length = -0.75f;
                }
            }
            else if (intermediate != -1)
            {
                towards = intermediate;
                length = -0.75f;
            }
            skeleton::SetupAxes(skeleton, globalPose, GetAxeInfo(uint32_t(finger * kLastPhalange + phalange)), node,
                towards, left, length);
        }
    }
}

void HandCopyAxes(
    const Hand* srcHand, const skeleton::Skeleton* srcSkeleton, const Hand* dstHand, skeleton::Skeleton* dstSkeleton)
{
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        const int srcNode = srcHand->m_HandBoneIndex[bone];
        const int dstNode = dstHand->m_HandBoneIndex[bone];
        if (srcNode == -1 || dstNode == -1)
            continue;
        const int srcAxes = srcSkeleton->m_Node[srcNode].m_AxesId;
        const int dstAxes = dstSkeleton->m_Node[dstNode].m_AxesId;
        if (srcAxes != -1 && dstAxes != -1)
            dstSkeleton->m_AxesArray[dstAxes] = srcSkeleton->m_AxesArray[srcAxes];
    }
}

void Hand2SkeletonPose(
    const Hand* hand, const skeleton::Skeleton* skeleton, const HandPose* pose, skeleton::SkeletonPose* localPose)
{
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        const int node = hand->m_HandBoneIndex[bone];
        if (node == -1)
            continue;
        math::_float4 dof;
        for (int axis = 0; axis < 3; ++axis)
        {
            const int muscle = MuscleFromBone(bone, axis);
            dof[axis] = muscle == -1 ? 0.0f : pose->m_DoFArray[muscle];
        }
        skeleton::SkeletonSetDoF(skeleton, localPose, dof, node);
    }
}

void Skeleton2HandPose(const Hand* hand, const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* localPose,
    HandPose* pose, float offset)
{
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        const int node = hand->m_HandBoneIndex[bone];
        if (node == -1)
            continue;
        const math::_float4 dof = skeleton::SkeletonGetDoF(skeleton, localPose, node);
        for (int axis = 0; axis < 3; ++axis)
        {
            const int muscle = MuscleFromBone(bone, axis);
            if (muscle != -1)
                pose->m_DoFArray[muscle] = dof[axis] + offset;
        }
    }
}

void HandPoseSolve(const HandPose* input, HandPose* output)
{
    const float keep = 1.0f - input->m_Override;
    for (int finger = 0; finger < kLastFinger; ++finger)
    {
        const int first = finger * kLastFingerDoF;
        output->m_DoFArray[first] = input->m_CloseOpen + keep * input->m_DoFArray[first];
        output->m_DoFArray[first + 1] = input->m_InOut + keep * input->m_DoFArray[first + 1];
        output->m_DoFArray[first + 2] = input->m_CloseOpen + keep * input->m_DoFArray[first + 2];
        output->m_DoFArray[first + 3] = input->m_CloseOpen + keep * input->m_DoFArray[first + 3];
    }
}

void FingerLengths(const Hand* hand, const skeleton::Skeleton* skeleton, float lengths[kLastFinger])
{
    for (int finger = 0; finger < kLastFinger; ++finger)
    {
        lengths[finger] = 0.0f;
        for (int phalange = 0; phalange < kLastPhalange; ++phalange)
        {
            const int node = HandNode(hand, finger, phalange);
            if (node != -1 && skeleton->m_Node[node].m_AxesId != -1)
                lengths[finger] += skeleton->m_AxesArray[skeleton->m_Node[node].m_AxesId].m_Length;
        }
    }
}

void FingerBaseFromPose(const Hand* hand, const skeleton::SkeletonPose* globalPose, math::_float4 bases[kLastFinger])
{
    for (int finger = 0; finger < kLastFinger; ++finger)
    {
        const int node = HandNode(hand, finger, 0);
        if (node != -1)
            bases[finger] = globalPose->m_X[node].t;
    }
}

void FingerTipsFromPose(const Hand* hand, const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* globalPose,
    math::_float4 tips[kLastFinger])
{
    for (int finger = 0; finger < kLastFinger; ++finger)
    {
        const int node = HandNode(hand, finger, 2);
        if (node != -1)
            tips[finger] = skeleton::SkeletonNodeEndPoint(skeleton, node, globalPose);
    }
}

void FingersIKSolve(const Hand* hand, const skeleton::Skeleton* skeleton, const math::_float4 targets[kLastFinger],
    const float weights[kLastFinger], skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose)
{
    for (int finger = 0; finger < kLastFinger; ++finger)
    {
        const int proximal = HandNode(hand, finger, 0);
        const int intermediate = HandNode(hand, finger, 1);
        const int distal = HandNode(hand, finger, 2);
        if (proximal == -1 || intermediate == -1 || distal == -1)
            continue;
        skeleton::Skeleton3BoneIK(
            skeleton, proximal, intermediate, distal, targets[finger], weights[finger], localPose, globalPose);
    }
}
} // namespace hand
} // namespace kelvora
