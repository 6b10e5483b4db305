// Entry point of the animation module.
#include "Modules/Animation/RegisterModule_Animation.h"
#include "AnimationClipPlayableBindings.gen.h"
#include "AnimationMixerPlayableBindings.gen.h"
#include "AnimationPlayableBindings.gen.h"
#include "AnimationsBindings.gen.h"
#include "AnimatorBindings.gen.h"
#include "AnimatorControllerPlayableBindings.gen.h"
#include "AnimatorOverrideControllerBindings.gen.h"
#include "AnimatorUtilityBindings.gen.h"
#include "AvatarBindings.gen.h"
#include "AvatarBuilderBindings.gen.h"
#include "HumanPoseHandlerBindings.gen.h"
#include "RuntimeAnimatorControllerBindings.gen.h"

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorOverrideController.h"
#include "Modules/Animation/Animator/AnimatorSkinMatrices.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/KelvoraAnimation.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Meshes/Skinning/AnimatorSkinMatrices.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Each animation issue fills its rows in place as its classes and binding groups are built.
const AnimationModuleRow kAnimationClassRows[] = {
    { "RegisterClass_Animation", &RegisterClass_Animation },
    { "RegisterClass_AnimationClip", &RegisterClass_AnimationClip },
    { "RegisterClass_RuntimeAnimatorController", &RegisterClass_RuntimeAnimatorController },
    { "RegisterClass_AnimatorController", &RegisterClass_AnimatorController },
    { "RegisterClass_Animator", &RegisterClass_Animator },
    { "RegisterClass_Avatar", &RegisterClass_Avatar },
    { "RegisterClass_Motion", &RegisterClass_Motion },
    { "RegisterClass_AnimatorOverrideController", &RegisterClass_AnimatorOverrideController },
};

const AnimationModuleRow kAnimationExportRows[] = {
    { "ExportRuntimeAnimatorControllerBindings", &ExportRuntimeAnimatorControllerBindings },
    { "ExportAnimatorBindings", &ExportAnimatorBindings },
    { "ExportAnimatorUtilityBindings", &ExportAnimatorUtilityBindings },
    { "ExportAnimatorControllerParameterBindings", nullptr },
    { "ExportAnimationsBindings", &ExportAnimationsBindings },
    { "ExportAvatarBuilderBindings", &ExportAvatarBuilderBindings },
    { "ExportAvatarBindings", &ExportAvatarBindings },
    { "ExportAnimatorOverrideControllerBindings", &ExportAnimatorOverrideControllerBindings },
    { "ExportAnimationPlayableBindings", &ExportAnimationPlayableBindings },
    { "ExportAnimationMixerPlayableBindings", &ExportAnimationMixerPlayableBindings },
    { "ExportAnimationClipPlayableBindings", &ExportAnimationClipPlayableBindings },
    { "ExportAnimatorControllerPlayableBindings", &ExportAnimatorControllerPlayableBindings },
    { "ExportHumanPoseHandlerBindings", &ExportHumanPoseHandlerBindings },
};

template<int N>
void CallAnimationModuleRows(const AnimationModuleRow (&rows)[N])
{
    for (const AnimationModuleRow& row : rows)
        if (row.function != nullptr)
            row.function();
}

void RegisterAnimationClasses(ClassRegistrationContext*)
{
    CallAnimationModuleRows(kAnimationClassRows);
}

void RegisterAnimationInternalCalls()
{
    CallAnimationModuleRows(kAnimationExportRows);
}

KelvoraAnimation* s_KelvoraAnimation = nullptr;
} // namespace

const AnimationModuleRow* GetAnimationClassRows(int& count)
{
    count = static_cast<int>(sizeof(kAnimationClassRows) / sizeof(kAnimationClassRows[0]));
    return kAnimationClassRows;
}

const AnimationModuleRow* GetAnimationExportRows(int& count)
{
    count = static_cast<int>(sizeof(kAnimationExportRows) / sizeof(kAnimationExportRows[0]));
    return kAnimationExportRows;
}

// Runs before class initialisation, so bindings that classes register there find IAnimation.
void InitializeAnimationModule()
{
    gCalculateAnimatorSkinMatricesFunc = &DoCalculateAnimatorSkinMatrices;
    VeltoEngine::Animation::InitializeGenericAnimationBindingCache();
    if (s_KelvoraAnimation == nullptr)
        s_KelvoraAnimation = VELTO_NEW_ALIGNED(KelvoraAnimation, kMemAnimation, 16)();
    SetIAnimation(s_KelvoraAnimation);
}

void CleanupAnimationModule()
{
    gCalculateAnimatorSkinMatricesFunc = nullptr;
    // Freed as its own type: the interface has no virtual destructor.
    VELTO_DELETE(s_KelvoraAnimation, kMemAnimation);
    SetIAnimation(nullptr);
    VeltoEngine::Animation::CleanupGenericAnimationBindingCache();
}

void RegisterModule_Animation()
{
    ModuleManager::Get().RegisterModule(&RegisterAnimationClasses, &RegisterAnimationInternalCalls,
        &InitializeAnimationModule, &CleanupAnimationModule);
}
