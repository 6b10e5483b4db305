// The internal calls of Avatar, HumanTrait, AvatarBuilder and HumanPoseHandler, called from C# on a
// humanoid the script builds.
#include "AvatarBindings.gen.h"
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
