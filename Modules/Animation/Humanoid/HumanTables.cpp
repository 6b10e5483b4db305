#include "Modules/Animation/Humanoid/HumanTables.h"

namespace kelvora
{
namespace human
{
namespace
{
struct HumanBoneRow
{
    const char* name;
    int required;
    int muscle[3];
    float massWeight;
};

const HumanBoneRow kHumanBoneRows[kLastBone] = {
    { "Hips", 1, { -1, -1, -1 }, 12.0f },
    { "LeftUpperLeg", 1, { 20, 19, 18 }, 10.0f },
    { "RightUpperLeg", 1, { 28, 27, 26 }, 10.0f },
    { "LeftLowerLeg", 1, { 22, -1, 21 }, 4.0f },
    { "RightLowerLeg", 1, { 30, -1, 29 }, 4.0f },
    { "LeftFoot", 1, { -1, 24, 23 }, 0.8f },
    { "RightFoot", 1, { -1, 32, 31 }, 0.8f },
    { "Spine", 1, { 2, 1, 0 }, 2.5f },
    { "Chest", 0, { 5, 4, 3 }, 24.0f },
    { "Neck", 0, { 8, 7, 6 }, 1.0f },
    { "Head", 1, { 11, 10, 9 }, 4.0f },
    { "LeftShoulder", 0, { -1, 35, 34 }, 0.5f },
    { "RightShoulder", 0, { -1, 44, 43 }, 0.5f },
    { "LeftUpperArm", 1, { 38, 37, 36 }, 2.0f },
    { "RightUpperArm", 1, { 47, 46, 45 }, 2.0f },
    { "LeftLowerArm", 1, { 40, -1, 39 }, 1.5f },
    { "RightLowerArm", 1, { 49, -1, 48 }, 1.5f },
    { "LeftHand", 1, { -1, 42, 41 }, 0.5f },
    { "RightHand", 1, { -1, 51, 50 }, 0.5f },
    { "LeftToes", 0, { -1, -1, 25 }, 0.2f },
    { "RightToes", 0, { -1, -1, 33 }, 0.2f },
    { "LeftEye", 0, { -1, 13, 12 }, 0.0f },
    { "RightEye", 0, { -1, 15, 14 }, 0.0f },
    { "Jaw", 0, { -1, 17, 16 }, 0.0f },
};

const char* const kHumanMuscleNames[kLastDoF] = { "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right",
    "Chest Front-Back", "Chest Left-Right", "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right",
    "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up",
    "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close", "Jaw Left-Right",
    "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down",
    "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back",
    "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up",
    "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up",
    "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out",
    "Right Hand Down-Up", "Right Hand In-Out" };

const int kHumanTDoFBones[kLastTDoF][2] = { { kSpine, kHips }, { kChest, kSpine }, { kNeck, kChest },
    { kLeftUpperLeg, kHips }, { kRightUpperLeg, kHips }, { kLeftShoulder, kChest }, { kRightShoulder, kChest } };

const GoalBones kHumanGoalBones[kLastGoal] = { { kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot },
    { kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot }, { kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand },
    { kRightHand, kRightUpperArm, kRightLowerArm, kRightHand } };

skeleton::SetupAxesInfo HumanAxesRow(math::_float4 preQ, math::_float4 roll, math::_float4 minDegrees,
    math::_float4 maxDegrees, math::_float4 sgn, int32_t axisOverride)
{
    return { preQ, roll, minDegrees, maxDegrees, sgn, math::kAxesZYRoll, axisOverride };
}

using F4 = math::_float4;
const skeleton::SetupAxesInfo kHumanAxesInfo[kLastBone] = {
    HumanAxesRow(F4(0, 0, 0, 1), F4(-1, 0, 0, 0), F4(-40, -40, -40, 0), F4(40, 40, 40, 0), F4(1, 1, 1, 1), 0),
    HumanAxesRow(F4(-0.268f, 0, 0, 1), F4(1, 0, 0, 0), F4(-60, -60, -90, 0), F4(60, 60, 50, 0), F4(1, 1, 1, 1), 0),
    HumanAxesRow(F4(-0.268f, 0, 0, 1), F4(1, 0, 0, 0), F4(-60, -60, -90, 0), F4(60, 60, 50, 0), F4(-1, -1, 1, 1), 0),
    HumanAxesRow(F4(0.839f, 0, 0, 1), F4(1, 0, 0, 0), F4(-90, 0, -80, 0), F4(90, 0, 80, 0), F4(1, 1, -1, 1), 0),
    HumanAxesRow(F4(0.839f, 0, 0, 1), F4(1, 0, 0, 0), F4(-90, 0, -80, 0), F4(90, 0, 80, 0), F4(-1, 1, -1, 1), 0),
    HumanAxesRow(F4(0, 0, 0, 1), F4(1, 0, 0, 0), F4(0, -30, -50, 0), F4(0, 30, 50, 0), F4(1, 1, 1, 1), -2),
    HumanAxesRow(F4(0, 0, 0, 1), F4(1, 0, 0, 0), F4(0, -30, -50, 0), F4(0, 30, 50, 0), F4(1, -1, 1, 1), -2),
    HumanAxesRow(F4(0, 0, 0, 1), F4(-1, 0, 0, 0), F4(-40, -40, -40, 0), F4(40, 40, 40, 0), F4(1, 1, 1, 1), 0),
    HumanAxesRow(F4(0, 0, 0, 1), F4(-1, 0, 0, 0), F4(-40, -40, -40, 0), F4(40, 40, 40, 0), F4(1, 1, 1, 1), 0),
    HumanAxesRow(F4(0, 0, 0, 1), F4(-1, 0, 0, 0), F4(-40, -40, -40, 0), F4(40, 40, 40, 0), F4(1, 1, 1, 1), 0),
    HumanAxesRow(F4(0, 0, 0, 1), F4(-1, 0, 0, 0), F4(-40, -40, -40, 0), F4(40, 40, 40, 0), F4(1, 1, 1, 1), 2),
    HumanAxesRow(F4(0, 0, 0, 1), F4(0, 0, 1, 0), F4(0, -15, -15, 0), F4(0, 15, 30, 0), F4(1, 1, -1, 1), 0),
    HumanAxesRow(F4(0, 0, 0, 1), F4(0, 0, 1, 0), F4(0, -15, -15, 0), F4(0, 15, 30, 0), F4(1, 1, 1, 1), 0),
    HumanAxesRow(
        F4(0, 0.268f, 0.364f, 1), F4(0, 0, 1, 0), F4(-90, -100, -60, 0), F4(90, 100, 100, 0), F4(1, 1, -1, 1), 0),
    HumanAxesRow(
        F4(0, -0.268f, -0.364f, 1), F4(0, 0, 1, 0), F4(-90, -100, -60, 0), F4(90, 100, 100, 0), F4(-1, 1, 1, 1), 0),
    HumanAxesRow(F4(0, 0.839f, 0, 1), F4(0, 1, 0, 0), F4(-90, 0, -80, 0), F4(90, 0, 80, 0), F4(1, 1, -1, 1), 0),
    HumanAxesRow(F4(0, -0.839f, 0, 1), F4(0, 1, 0, 0), F4(-90, 0, -80, 0), F4(90, 0, 80, 0), F4(-1, 1, 1, 1), 0),
    HumanAxesRow(F4(0, 0, 0, 1), F4(0, 0, 1, 0), F4(0, -40, -80, 0), F4(0, 40, 80, 0), F4(1, 1, -1, 1), 0),
    HumanAxesRow(F4(0, 0, 0, 1), F4(0, 0, 1, 0), F4(0, -40, -80, 0), F4(0, 40, 80, 0), F4(1, 1, 1, 1), 0),
    HumanAxesRow(F4(0, 0, 0, 1), F4(1, 0, 0, 0), F4(0, 0, -50, 0), F4(0, 0, 50, 0), F4(1, 1, 1, 1), 3),
    HumanAxesRow(F4(0, 0, 0, 1), F4(1, 0, 0, 0), F4(0, 0, -50, 0), F4(0, 0, 50, 0), F4(1, 1, 1, 1), 3),
    HumanAxesRow(F4(0, 0, 0, 1), F4(1, 0, 0, 0), F4(0, -20, -10, 0), F4(0, 20, 15, 0), F4(1, 1, -1, 1), 3),
    HumanAxesRow(F4(0, 0, 0, 1), F4(1, 0, 0, 0), F4(0, -20, -10, 0), F4(0, 20, 15, 0), F4(1, -1, -1, 1), 3),
    HumanAxesRow(F4(0.09f, 0, 0, 1), F4(1, 0, 0, 0), F4(0, -10, -10, 0), F4(0, 10, 10, 0), F4(1, 1, -1, 1), 3),
};
} // namespace

int RequiredBone(uint32_t bone)
{
    return bone < kLastBone ? kHumanBoneRows[bone].required : 0;
}
const char* BoneName(uint32_t bone)
{
    return kHumanBoneRows[bone].name;
}
const char* MuscleName(uint32_t muscle)
{
    return kHumanMuscleNames[muscle];
}

int MuscleFromBone(int bone, int axis)
{
    if (uint32_t(bone) >= uint32_t(kLastBone) || uint32_t(axis) >= 3u)
        return -1;
    return kHumanBoneRows[bone].muscle[axis];
}

int BoneFromMuscle(int muscle)
{
    const int axis = AxisFromMuscle(muscle);
    if (axis == -1)
        return -1;
    for (int bone = 0; bone < kLastBone; ++bone)
        if (kHumanBoneRows[bone].muscle[axis] == muscle)
            return bone;
    return -1;
}

int AxisFromMuscle(int muscle)
{
    if (uint32_t(muscle) >= uint32_t(kLastDoF))
        return -1;
    for (int bone = 0; bone < kLastBone; ++bone)
        for (int axis = 0; axis < 3; ++axis)
            if (kHumanBoneRows[bone].muscle[axis] == muscle)
                return axis;
    return -1;
}

int BoneFromTDoF(int tdof)
{
    return uint32_t(tdof) < uint32_t(kLastTDoF) ? kHumanTDoFBones[tdof][0] : -1;
}
int BoneParentFromTDoF(int tdof)
{
    return uint32_t(tdof) < uint32_t(kLastTDoF) ? kHumanTDoFBones[tdof][1] : -1;
}
const GoalBones& GetGoalBones(int goal)
{
    return kHumanGoalBones[goal];
}
float BoneMassWeight(uint32_t bone)
{
    return bone < kLastBone ? kHumanBoneRows[bone].massWeight : 0.0f;
}

HumanPoseMask FullBodyMask()
{
    return HumanPoseMask().set();
}
bool MaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    return mask.test(kMaskGoalStartIndex + kLeftFootGoal);
}
bool MaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return mask.test(kMaskGoalStartIndex + kRightFootGoal);
}

const skeleton::SetupAxesInfo& GetAxeInfo(uint32_t bone)
{
    return kHumanAxesInfo[bone];
}
} // namespace human
} // namespace kelvora
