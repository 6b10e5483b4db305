#pragma once

#include "Modules/Animation/BitSet.h"
#include "Modules/Animation/Humanoid/SkeletonDoF.h"

#include <cstdint>

// The body vocabulary every humanoid shares whatever its rig: 24 bones, 52 body muscles, 7
// translation degrees of freedom and 4 goals, with their tables.
namespace kelvora
{
namespace human
{
enum Bones
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
    kLastBone
};

enum Goal
{
    kLeftFootGoal = 0,
    kRightFootGoal,
    kLeftHandGoal,
    kRightHandGoal,
    kLastGoal
};

enum
{
    kLastDoF = 52,
    kLastTDoF = 7,
    // Bits of the 66-bit human mask.
    kMaskRootIndex = 0,
    kMaskDoFStartIndex = 1,
    kMaskGoalStartIndex = kMaskDoFStartIndex + kLastDoF,
    kMaskLeftHand = kMaskGoalStartIndex + kLastGoal,
    kMaskRightHand = kMaskLeftHand + 1,
    kMaskTDoFStartIndex = kMaskRightHand + 1,
    kMaskBitCount = kMaskTDoFStartIndex + kLastTDoF
};
static_assert(kMaskBitCount == 66, "the human mask has 66 bits");

typedef kelvora::bitset<kMaskBitCount> HumanPoseMask;

// The muscle names follow the same order (left and right eye in-out are 13 and 15).
enum BodyMuscles
{
    kLeftEyeInOut = 13,
    kRightEyeInOut = 15
};

// Goal limb: end, top and middle bones.
struct GoalBones
{
    int32_t m_End;
    int32_t m_Top;
    int32_t m_Middle;
    int32_t m_EndAgain;
};

int RequiredBone(uint32_t bone);
const char* BoneName(uint32_t bone);
const char* MuscleName(uint32_t muscle);
int MuscleFromBone(int bone, int axis);
int BoneFromMuscle(int muscle);
// The axis (0 x, 1 y, 2 z) of the muscle's bone that it drives; -1 past 51.
int AxisFromMuscle(int muscle);
int BoneFromTDoF(int tdof);
int BoneParentFromTDoF(int tdof);
const GoalBones& GetGoalBones(int goal);
float BoneMassWeight(uint32_t bone);

HumanPoseMask FullBodyMask();
bool MaskHasLeftFootGoal(const HumanPoseMask& mask);
bool MaskHasRightFootGoal(const HumanPoseMask& mask);

const skeleton::SetupAxesInfo& GetAxeInfo(uint32_t bone);
} // namespace human
} // namespace kelvora
