#include "Modules/Animation/Avatar/HumanTrait.h"

#include "Modules/Animation/Humanoid/Hand.h"
#include "Modules/Animation/Humanoid/HumanTables.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

std::vector<VeltoStr>* HumanTrait::s_BoneName = nullptr;
std::vector<VeltoStr>* HumanTrait::s_MuscleName = nullptr;

namespace
{
const int kHumanTraitParents[HumanTrait::kBoneCount]
    = { -1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8, 8, 11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10,
          // Left hand: per finger proximal, intermediate, distal.
          17, 24, 25, 17, 27, 28, 17, 30, 31, 17, 33, 34, 17, 36, 37,
          // Right hand.
          18, 39, 40, 18, 42, 43, 18, 45, 46, 18, 48, 49, 18, 51, 52 };

// The limit component of the first axis of the muscle's bone that carries it.
float HumanTraitMuscleLimit(int muscle, bool upper)
{
    if (muscle < 0 || muscle >= HumanTrait::kMuscleCount)
        return 0.0f;
    const int bone = HumanTrait::BoneFromMuscle(muscle);
    if (bone < 0)
        return 0.0f;
    const kelvora::skeleton::SetupAxesInfo& row = muscle <= 51
        ? kelvora::human::GetAxeInfo(uint32_t(bone))
        : kelvora::hand::GetAxeInfo(uint32_t(bone - (muscle <= 71 ? 24 : 39)));
    for (int axis = 0; axis < 3; ++axis)
        if (HumanTrait::MuscleFromBone(bone, axis) == muscle)
            return upper ? row.m_MaxDegrees[axis] : row.m_MinDegrees[axis];
    return 0.0f;
}
} // namespace

VeltoStr HumanTrait::Body::GetBoneName(int i)
{
    return kelvora::human::BoneName(uint32_t(i));
}

VeltoStr HumanTrait::Body::GetMuscleName(int i)
{
    return kelvora::human::MuscleName(uint32_t(i));
}

VeltoStr HumanTrait::GetFingerName(int i, bool left)
{
    VeltoStr name = left ? "Left " : "Right ";
    if (i >= 0 && i < 15)
    {
        name += kelvora::hand::FingerName(uint32_t(i / 3));
        name += " ";
        name += kelvora::hand::PhalangeName(uint32_t(i % 3));
    }
    return name;
}

VeltoStr HumanTrait::GetFingerMuscleName(int i, bool left)
{
    VeltoStr name = left ? "Left " : "Right ";
    if (i >= 0 && i < 20)
    {
        name += kelvora::hand::FingerName(uint32_t(i / 4));
        name += " ";
        name += kelvora::hand::FingerDoFName(uint32_t(i % 4));
    }
    return name;
}

int HumanTrait::MuscleFromBone(int bone, int axis)
{
    int muscle = -1;
    int offset = 0;
    if (bone >= 0 && bone < 24)
        return kelvora::human::MuscleFromBone(bone, axis);
    if (bone >= 24 && bone < 39)
    {
        muscle = kelvora::hand::MuscleFromBone(bone - 24, axis);
        offset = 52;
    }
    else if (bone >= 39 && bone < kBoneCount)
    {
        muscle = kelvora::hand::MuscleFromBone(bone - 39, axis);
        offset = 72;
    }
    return muscle == -1 ? -1 : muscle + offset;
}

int HumanTrait::BoneFromMuscle(int muscle)
{
    if (muscle >= 0 && muscle < 52)
        return kelvora::human::BoneFromMuscle(muscle);
    if (muscle >= 52 && muscle < 72)
        return kelvora::hand::BoneFromMuscle(muscle - 52) + 24;
    if (muscle >= 72 && muscle < kMuscleCount)
        return kelvora::hand::BoneFromMuscle(muscle - 72) + 39;
    return -1;
}

int HumanTrait::GetParent(int bone)
{
    return bone >= 0 && bone < kBoneCount ? kHumanTraitParents[bone] : -1;
}

bool HumanTrait::RequiredBone(int bone)
{
    return bone >= 0 && bone < 24 && kelvora::human::RequiredBone(uint32_t(bone)) != 0;
}

int HumanTrait::RequiredBoneCount()
{
    int count = 0;
    for (int bone = 0; bone < 24; ++bone)
        count += RequiredBone(bone) ? 1 : 0;
    return count;
}

float HumanTrait::GetMuscleDefaultMin(int muscle)
{
    return HumanTraitMuscleLimit(muscle, false);
}

float HumanTrait::GetMuscleDefaultMax(int muscle)
{
    return HumanTraitMuscleLimit(muscle, true);
}

std::vector<VeltoStr> HumanTrait::GetBoneName()
{
    return s_BoneName != nullptr ? *s_BoneName : std::vector<VeltoStr>();
}

std::vector<VeltoStr> HumanTrait::GetMuscleName()
{
    return s_MuscleName != nullptr ? *s_MuscleName : std::vector<VeltoStr>();
}

void HumanTrait::InitializeClass()
{
    CleanupClass();
    s_MuscleName = VELTO_NEW(std::vector<VeltoStr>, kMemAnimation)();
    s_MuscleName->reserve(kMuscleCount);
    for (int i = 0; i < kMuscleCount; ++i)
        s_MuscleName->push_back(GetMuscleNameOf(i));
    s_BoneName = VELTO_NEW(std::vector<VeltoStr>, kMemAnimation)();
    s_BoneName->reserve(kBoneCount);
    for (int i = 0; i < kBoneCount; ++i)
        s_BoneName->push_back(GetBoneNameOf(i));
}

VeltoStr HumanTrait::GetMuscleNameOf(int muscle)
{
    return muscle <= 51
        ? Body::GetMuscleName(muscle)
        : (muscle <= 71 ? LeftFinger::GetMuscleName(muscle - 52) : RightFinger::GetMuscleName(muscle - 72));
}

VeltoStr HumanTrait::GetBoneNameOf(int bone)
{
    return bone < 24 ? Body::GetBoneName(bone)
                     : (bone < 39 ? LeftFinger::GetBoneName(bone - 24) : RightFinger::GetBoneName(bone - 39));
}

void HumanTrait::CleanupClass()
{
    VELTO_DELETE(s_BoneName, kMemAnimation);
    VELTO_DELETE(s_MuscleName, kMemAnimation);
}
