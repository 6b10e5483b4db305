#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"
#include "Modules/Animation/RegisterModule_Animation.h"
#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Meshes/Skinning/AnimatorSkinMatrices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> AnimationRowNames(const AnimationModuleRow* rows, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(rows[i].name);
    return names;
}
} // namespace

TEST(RegisterModuleAnimationTest, ClassAndExportRowsKeepTheirCallingOrder)
{
    int count = 0;
    const AnimationModuleRow* classes = GetAnimationClassRows(count);
    EXPECT_EQ(
        (std::vector<std::string> { "RegisterClass_Animation", "RegisterClass_AnimationClip",
            "RegisterClass_RuntimeAnimatorController", "RegisterClass_AnimatorController", "RegisterClass_Animator",
            "RegisterClass_Avatar", "RegisterClass_Motion", "RegisterClass_AnimatorOverrideController" }),
        AnimationRowNames(classes, count));
    const AnimationModuleRow* exports = GetAnimationExportRows(count);
    EXPECT_EQ((std::vector<std::string> { "ExportRuntimeAnimatorControllerBindings", "ExportAnimatorBindings",
                  "ExportAnimatorUtilityBindings", "ExportAnimatorControllerParameterBindings",
                  "ExportAnimationsBindings", "ExportAvatarBuilderBindings", "ExportAvatarBindings",
                  "ExportAnimatorOverrideControllerBindings", "ExportAnimationPlayableBindings",
                  "ExportAnimationMixerPlayableBindings", "ExportAnimationClipPlayableBindings",
                  "ExportAnimatorControllerPlayableBindings", "ExportHumanPoseHandlerBindings" }),
        AnimationRowNames(exports, count));
}

TEST(RegisterModuleAnimationTest, InitialisePublishesTheInterfaceAndCleanUpClearsIt)
{
    ASSERT_EQ(nullptr, GetIAnimation()) << "the test program does not start the animation module";
    InitializeAnimationModule();
    IAnimation* animation = GetIAnimation();
    ASSERT_NE(nullptr, animation);
    EXPECT_NE(nullptr, gCalculateAnimatorSkinMatricesFunc);
    ASSERT_NE(nullptr, VeltoEngine::Animation::GetGenericAnimationBindingCachePtr());

    animation->RegisterIAnimationBinding(114, 24, nullptr);
    const auto& records = VeltoEngine::Animation::GetGenericAnimationBindingCache().GetCustomBindings();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(114, records[0].classID);
    EXPECT_EQ(24, records[0].customType);

    CleanupAnimationModule();
    EXPECT_EQ(nullptr, GetIAnimation());
    EXPECT_EQ(nullptr, gCalculateAnimatorSkinMatricesFunc);
    EXPECT_EQ(nullptr, VeltoEngine::Animation::GetGenericAnimationBindingCachePtr());
}
