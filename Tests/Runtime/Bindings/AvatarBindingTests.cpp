// The internal calls of Avatar, HumanTrait, AvatarBuilder and HumanPoseHandler, called from C# on a
// humanoid the script builds.
#include "AvatarBindings.gen.h"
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
