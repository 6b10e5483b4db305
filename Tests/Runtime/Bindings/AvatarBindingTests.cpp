// The internal calls of Avatar, HumanTrait, AvatarBuilder and HumanPoseHandler, called from C# on a
// humanoid the script builds.
#include "AvatarBindings.gen.h"
#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Modules/Animation/Avatar/AvatarBuilderConversion.h"
#include "Modules/Animation/Humanoid/Human.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class AvatarBindingTest : public ScriptComponentTest
{
protected:
    static std::string CallAvatar(const char* method)
    {
        return CallTestScriptForString("AvatarBindings", method, nullptr);
    }
};
} // namespace

TEST_F(AvatarBindingTest, EveryAvatarCallIsBoundAndEachClassHasItsCount)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        const char* className;
        int calls;
    } classes[] = { { "Avatar", 10 }, { "HumanTrait", 12 }, { "AvatarBuilder", 2 }, { "HumanPoseHandler", 4 } };
    int total = 0;
    for (const auto& entry : classes)
    {
        MonoClass* klass = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", entry.className);
        ASSERT_NE(nullptr, klass) << entry.className;
        const InternalCallCount count = CountInternalCalls(klass);
        EXPECT_TRUE(count.unbound.empty()) << entry.className << ": " << JoinNames(count.unbound);
        EXPECT_EQ(entry.calls, count.declared) << entry.className;
        total += count.declared;
    }
    EXPECT_EQ(28, total);
    EXPECT_EQ("92,54,15,54,92,True,Hips", CallAvatar("Traits"));
}

TEST_F(AvatarBindingTest, ABuiltHumanoidIsValidAndBadDescriptionsLogTheirErrorAndGiveAnInvalidAvatar)
{
    ASSERT_TRUE(MonoStarted());
    {
        ConsoleCapture console;
        EXPECT_EQ("True,True", CallAvatar("BuildHumanoid"));
        EXPECT_TRUE(console.Logged(kNothingLogged));
    }
    const struct
    {
        const char* method;
        const char* error;
    } cases[] = {
        { "DuplicateSpine", "AvatarBuilder 'Twice': Found duplicate human bone 'Spine' with transform 'B' and 'A'" },
        { "HipsAtTheTop", "AvatarBuilder 'Hips': Hips bone 'Hips' must have a parent" },
        { "WithoutHips", "AvatarBuilder 'NoHips': Required human bone 'Hips' not found" },
    };
    for (const auto& c : cases)
    {
        ConsoleCapture console;
        EXPECT_EQ("False", CallAvatar(c.method)) << c.method;
        EXPECT_TRUE(console.Logged(c.error)) << c.method;
    }
}

TEST_F(AvatarBindingTest, GenericAvatarsNeedAGameObject)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("NullReferenceException:go is null|True,False", CallAvatar("Generic"));
}

TEST_F(AvatarBindingTest, APoseHandlerRoundTripsThePoseAndRefusesShortMuscleArraysWhole)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("True,7", CallAvatar("PoseRoundTrip"));
    // Null and 59-float arrays: set and get each raise and leave the pose and the bones alone; a
    // disposed handler (twice) does nothing; a generic avatar is refused.
    EXPECT_EQ("ArgumentException|ArgumentException|ArgumentException|ArgumentException|True,True,5,ArgumentException",
        CallAvatar("BadMuscleArrays"));
}

TEST_F(AvatarBindingTest, AManagedLimitAppliesOnlyWithoutItsDefaults)
{
    ASSERT_TRUE(MonoStarted());
    const int id = std::stoi(CallAvatar("BuildWithLimits"));
    const Avatar* avatar = dynamic_cast<Avatar*>(Object::IDToPointer(id));
    ASSERT_NE(nullptr, avatar);
    ASSERT_TRUE(avatar->IsHuman());
    const math::Axes* spine = avatar->GetBoneAxes(kelvora::human::kSpine);
    const math::Axes* chest = avatar->GetBoneAxes(kelvora::human::kChest);
    ASSERT_NE(nullptr, spine);
    ASSERT_NE(nullptr, chest);
    EXPECT_NEAR(-30.0f * 0.017453292f, spine->m_Limit.m_Min.z, 1e-6);
    EXPECT_NEAR(20.0f * 0.017453292f, spine->m_Limit.m_Max.y, 1e-6);
    EXPECT_GT(chest->m_Limit.m_Min.x, -99.0f * 0.017453292f);
    CallAvatar("DestroyLimited");
}

namespace
{
HumanBone DescribedHumanBone(const char* boneName, const char* humanName, bool modified, float seed)
{
    HumanBone bone(humanName);
    bone.m_BoneName = boneName;
    bone.m_Limit.m_Min = Vector3f(-seed, -2.0f * seed, -3.0f * seed);
    bone.m_Limit.m_Max = Vector3f(seed, 2.0f * seed, 3.0f * seed);
    bone.m_Limit.m_Value = Vector3f(0.25f * seed, 0.5f, -0.75f);
    bone.m_Limit.m_Length = 0.1f * seed;
    bone.m_Limit.m_Modified = modified;
    return bone;
}

SkeletonBone DescribedSkeletonBone(const char* name, bool modified, float seed)
{
    SkeletonBone bone;
    bone.m_Name = name;
    bone.m_Position = Vector3f(0.1f * seed, 0.2f * seed, 0.3f * seed);
    bone.m_Rotation = Quaternionf(0.1f, 0.2f, 0.3f, 0.9273618f);
    bone.m_Scale = Vector3f(seed, 1.5f, 0.5f);
    bone.m_TransformModified = modified;
    return bone;
}

void ExpectSameLimits(const SkeletonBoneLimit& expected, const SkeletonBoneLimit& actual)
{
    // Copied bit for bit both ways: no tolerance.
    EXPECT_EQ(expected.m_Min, actual.m_Min);
    EXPECT_EQ(expected.m_Max, actual.m_Max);
    EXPECT_EQ(expected.m_Value, actual.m_Value);
    EXPECT_EQ(expected.m_Length, actual.m_Length);
    EXPECT_EQ(expected.m_Modified, actual.m_Modified);
}
} // namespace

TEST_F(AvatarBindingTest, AHumanDescriptionRoundTripsExactlyThroughItsManagedForm)
{
    ASSERT_TRUE(MonoStarted());
    HumanDescription native;
    native.m_HumanBones
        = { DescribedHumanBone("pelvis", "Hips", true, 0.3f), DescribedHumanBone("spine_01", "Spine", false, 1.7f) };
    native.m_SkeletonBones
        = { DescribedSkeletonBone("root", false, 1.0f), DescribedSkeletonBone("pelvis", true, 2.5f) };
    native.m_ArmTwist = 0.1f;
    native.m_ForeArmTwist = 0.2f;
    native.m_UpperLegTwist = 0.3f;
    native.m_LegTwist = 0.4f;
    native.m_ArmStretch = 0.06f;
    native.m_LegStretch = 0.07f;
    native.m_FeetSpacing = 0.08f;
    native.m_HasTDoF = true;

    MonoClass* klass = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", "HumanDescription");
    ASSERT_NE(nullptr, klass);
    MonoObject* box = mono_object_new(mono_domain_get(), klass);
    const uint32_t pin = mono_gchandle_new(box, true);
    MonoHumanDescription& managed = *static_cast<MonoHumanDescription*>(mono_object_unbox(box));
    HumanDescriptionToMono(native, managed);

    // Scripts read it as it was given: a limit without the defaults, a modified transform.
    void* arguments[] = { &managed };
    EXPECT_EQ("pelvis>Hips False -0.9 0.075 0.03|spine_01>Spine True -5.1 0.425 0.17|root 0.2 0.9273618 1 0|"
              "pelvis 0.5 0.9273618 2.5 1|0.1 0.2 0.3 0.4 0.06 0.07 0.08 True",
        CallTestScriptForString("AvatarBindings", "DescribeDescription", arguments));

    HumanDescription back;
    back.m_RootMotionBoneName = "kept";
    HumanDescriptionFromMono(managed, back);
    mono_gchandle_free(pin);
    ASSERT_EQ(native.m_HumanBones.size(), back.m_HumanBones.size());
    for (size_t i = 0; i < native.m_HumanBones.size(); ++i)
    {
        EXPECT_EQ(native.m_HumanBones[i].m_BoneName, back.m_HumanBones[i].m_BoneName);
        EXPECT_EQ(native.m_HumanBones[i].m_HumanName, back.m_HumanBones[i].m_HumanName);
        ExpectSameLimits(native.m_HumanBones[i].m_Limit, back.m_HumanBones[i].m_Limit);
    }
    ASSERT_EQ(native.m_SkeletonBones.size(), back.m_SkeletonBones.size());
    for (size_t i = 0; i < native.m_SkeletonBones.size(); ++i)
    {
        const SkeletonBone& expected = native.m_SkeletonBones[i];
        const SkeletonBone& actual = back.m_SkeletonBones[i];
        EXPECT_EQ(expected.m_Name, actual.m_Name);
        EXPECT_EQ(expected.m_Position, actual.m_Position);
        EXPECT_TRUE(expected.m_Rotation == actual.m_Rotation);
        EXPECT_EQ(expected.m_Scale, actual.m_Scale);
        EXPECT_EQ(expected.m_TransformModified, actual.m_TransformModified);
    }
    const float HumanDescription::*floats[] = { &HumanDescription::m_ArmTwist, &HumanDescription::m_ForeArmTwist,
        &HumanDescription::m_UpperLegTwist, &HumanDescription::m_LegTwist, &HumanDescription::m_ArmStretch,
        &HumanDescription::m_LegStretch, &HumanDescription::m_FeetSpacing };
    for (const float HumanDescription::*field : floats)
        EXPECT_EQ(native.*field, back.*field);
    EXPECT_TRUE(back.m_HasTDoF);
    // The managed form has no root-motion name: the one the description had stays.
    EXPECT_EQ(VeltoStr("kept"), back.m_RootMotionBoneName);
}
