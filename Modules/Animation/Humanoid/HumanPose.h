#pragma once

#include "Modules/Animation/Humanoid/Hand.h"
#include "Modules/Animation/Humanoid/Human.h"

// A pose in the body vocabulary: root transform, look-at, four goals, two hand poses, 52 muscle
// values and 7 translation degrees of freedom, with its arithmetic and its conversions to and from a
// local pose of the human skeleton.
namespace kelvora
{
namespace human
{
struct HumanGoal
{
    math::trsX m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    math::_float4 m_HintT;
    float m_HintWeightT = 0.0f;
};

struct HumanPose
{
    math::trsX m_RootX;
    math::_float4 m_LookAtPosition;
    math::_float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kLastGoal];
    hand::HandPose m_LeftHandPose;
    hand::HandPose m_RightHandPose;
    float m_DoFArray[kLastDoF];
    math::_float4 m_TDoFArray[kLastTDoF];

    HumanPose()
    {
        for (float& value : m_DoFArray)
            value = 0.0f;
    }
};

void HumanPoseClear(HumanPose& pose);
// Without the root and goals when muscleOnly is set.
void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool muscleOnly = false);
void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b);
// a relative to b: goals and root in b's frame with unit scale, values a - b.
void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& out, const HumanPose& a, float weight);
// Mirrors out in place across the body's x; input must be out.
void HumanPoseMirror(HumanPose& out, const HumanPose& input);
void HumanPoseBlendBegin(HumanPose& accumulator);
void HumanPoseBlendNode(HumanPose& accumulator, const HumanPose* pose, float weight);
// The weight missing from 1 is filled with the identity rotation; sums are not divided.
void HumanPoseBlendEnd(HumanPose& accumulator, float& weightSum);
// Hands the muscles of missing optional bones to their neighbours.
void HumanPoseAdjustForMissingBones(const Human* human, HumanPose& pose);

void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* localPose, int bone);
void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* localPose);
void Skeleton2HumanPose(const Human* human, const skeleton::SkeletonPose* localPose, HumanPose& pose, int bone);
void Skeleton2HumanPose(const Human* human, const skeleton::SkeletonPose* localPose, HumanPose& pose);
} // namespace human
} // namespace kelvora
