#include "Modules/Animation/Avatar/HumanTrait.h"

#include <gtest/gtest.h>

TEST(HumanTraitTest, NumberingMapsBonesAndMusclesAcrossBodyAndHands)
{
    struct MuscleRow
    {
        int muscle, bone;
    };
    const MuscleRow toBone[] = { { 52, 24 }, { 53, 24 }, { 54, 25 }, { 91, 53 }, { 92, -1 }, { -1, -1 } };
    for (const MuscleRow& row : toBone)
        EXPECT_EQ(row.bone, HumanTrait::BoneFromMuscle(row.muscle)) << row.muscle;
    struct BoneRow
    {
        int bone, axis, muscle;
    };
    const BoneRow toMuscle[] = { { 24, 2, 52 }, { 24, 1, 53 }, { 24, 0, -1 }, { 25, 2, 54 }, { 39, 2, 72 },
        { 0, 0, -1 }, { 0, 1, -1 }, { 0, 2, -1 }, { 54, 2, -1 }, { -3, 2, -1 } };
    for (const BoneRow& row : toMuscle)
        EXPECT_EQ(row.muscle, HumanTrait::MuscleFromBone(row.bone, row.axis)) << row.bone << " " << row.axis;
    for (int muscle = 0; muscle < HumanTrait::kMuscleCount; ++muscle)
    {
        const int bone = HumanTrait::BoneFromMuscle(muscle);
        bool found = false;
        for (int axis = 0; axis < 3; ++axis)
            found = found || HumanTrait::MuscleFromBone(bone, axis) == muscle;
        EXPECT_TRUE(found) << "muscle " << muscle << " lies on an axis of its own bone";
    }

    const int parents[][2] = { { 27, 17 }, { 28, 27 }, { 42, 18 }, { 0, -1 }, { 54, -1 }, { 23, 10 } };
    for (const auto& row : parents)
        EXPECT_EQ(row[1], HumanTrait::GetParent(row[0])) << row[0];
    EXPECT_FALSE(HumanTrait::RequiredBone(8));
    EXPECT_FALSE(HumanTrait::RequiredBone(24));
    EXPECT_TRUE(HumanTrait::RequiredBone(10));
    EXPECT_EQ(15, HumanTrait::RequiredBoneCount());
}

TEST(HumanTraitTest, DefaultLimitsComeFromTheJointFrames)
{
    struct Row
    {
        int muscle;
        float min, max;
    };
    const Row rows[] = { { 0, -40, 40 }, { 18, -90, 50 }, { 36, -60, 100 }, { 12, -10, 15 }, { 52, -20, 20 },
        { 54, -40, 35 }, { 61, -7.5f, 7.5f }, { 73, -25, 25 }, { 91, -45, 45 }, { 92, 0, 0 }, { -1, 0, 0 } };
    for (const Row& row : rows)
    {
        EXPECT_FLOAT_EQ(row.min, HumanTrait::GetMuscleDefaultMin(row.muscle)) << row.muscle;
        EXPECT_FLOAT_EQ(row.max, HumanTrait::GetMuscleDefaultMax(row.muscle)) << row.muscle;
    }
}

TEST(HumanTraitTest, NameTablesLiveBetweenInitialiseAndCleanUp)
{
    EXPECT_TRUE(HumanTrait::GetBoneName().empty());
    for (int round = 0; round < 2; ++round)
    {
        HumanTrait::InitializeClass();
        const std::vector<VeltoStr> bones = HumanTrait::GetBoneName();
        const std::vector<VeltoStr> muscles = HumanTrait::GetMuscleName();
        ASSERT_EQ(54u, bones.size());
        ASSERT_EQ(92u, muscles.size());
        EXPECT_STREQ("Hips", bones[0].c_str());
        EXPECT_STREQ("Left Thumb Proximal", bones[24].c_str());
        EXPECT_STREQ("Right Little Distal", bones[53].c_str());
        EXPECT_STREQ("Spine Front-Back", muscles[0].c_str());
        EXPECT_STREQ("Left Thumb 1 Stretched", muscles[52].c_str());
        EXPECT_STREQ("Left Thumb Spread", muscles[53].c_str());
        EXPECT_STREQ("Right Little 3 Stretched", muscles[91].c_str());
        HumanTrait::CleanupClass();
    }
    EXPECT_TRUE(HumanTrait::GetMuscleName().empty());
    EXPECT_STREQ("Left ", HumanTrait::GetFingerName(15, true).c_str());
    EXPECT_STREQ("Right ", HumanTrait::GetFingerMuscleName(-1, false).c_str());
}
