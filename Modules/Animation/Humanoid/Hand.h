#pragma once

#include "Modules/Animation/Humanoid/SkeletonDoF.h"
#include "Modules/Animation/Humanoid/SkeletonPose.h"

#include <cstdint>

// Two hands of five fingers with three phalanges each: which skeleton node each phalange is, and a
// hand pose of 20 finger muscles with its whole-hand controls.
namespace kelvora
{
namespace hand
{
enum
{
    kLastFinger = 5,
    kLastPhalange = 3,
    kLastFingerDoF = 4,
    kLastBone = kLastFinger * kLastPhalange,
    kLastDoF = kLastFinger * kLastFingerDoF
};

struct Hand
{
    int32_t m_HandBoneIndex[kLastBone];

    Hand()
    {
        for (int32_t& index : m_HandBoneIndex)
            index = -1;
    }
};

struct HandPose
{
    math::trsX m_GrabX;
    float m_DoFArray[kLastDoF];
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    HandPose()
    {
        for (float& value : m_DoFArray)
            value = 0.0f;
    }
};

const char* FingerName(uint32_t finger);
const char* PhalangeName(uint32_t phalange);
const char* FingerDoFName(uint32_t fingerDoF);
int MuscleFromBone(int bone, int axis);
int BoneFromMuscle(int muscle);
const skeleton::SetupAxesInfo& GetAxeInfo(uint32_t bone);

Hand* CreateHand(memory::Allocator& allocator);
void DestroyHand(Hand* hand, memory::Allocator& allocator);
// The 20 muscle values only.
void HandPoseCopy(const HandPose* src, HandPose* dst);

void HandSetupAxes(Hand* hand, const skeleton::SkeletonPose* globalPose, skeleton::Skeleton* skeleton, bool left);
void HandCopyAxes(
    const Hand* srcHand, const skeleton::Skeleton* srcSkeleton, const Hand* dstHand, skeleton::Skeleton* dstSkeleton);

void Hand2SkeletonPose(
    const Hand* hand, const skeleton::Skeleton* skeleton, const HandPose* pose, skeleton::SkeletonPose* localPose);
void Skeleton2HandPose(const Hand* hand, const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* localPose,
    HandPose* pose, float offset = 0.0f);
// Blends the whole-hand controls into the muscles; output may be input.
void HandPoseSolve(const HandPose* input, HandPose* output);

void FingerLengths(const Hand* hand, const skeleton::Skeleton* skeleton, float lengths[kLastFinger]);
void FingerBaseFromPose(const Hand* hand, const skeleton::SkeletonPose* globalPose, math::_float4 bases[kLastFinger]);
void FingerTipsFromPose(const Hand* hand, const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* globalPose,
    math::_float4 tips[kLastFinger]);
void FingersIKSolve(const Hand* hand, const skeleton::Skeleton* skeleton, const math::_float4 targets[kLastFinger],
    const float weights[kLastFinger], skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose);
} // namespace hand
} // namespace kelvora
