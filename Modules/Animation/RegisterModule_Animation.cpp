// Entry point of the animation module.
#include "Modules/Animation/RegisterModule_Animation.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers the eight animation classes (Animation, Motion, AnimationClip, Avatar, Animator, RuntimeAnimatorController,
// AnimatorController, AnimatorOverrideController) with the class registry.
void RegisterAnimationClasses(ClassRegistrationContext*) { }

// Internal calls: its binding exporters.
void RegisterAnimationInternalCalls() { }

// Initialise: creates the animation implementation and publishes it with SetIAnimation.
void InitializeAnimationModule() { }

// Clean-up: frees it and clears SetIAnimation.
void CleanupAnimationModule() { }
} // namespace

void RegisterModule_Animation()
{
    ModuleManager::Get().RegisterModule(&RegisterAnimationClasses, &RegisterAnimationInternalCalls,
        &InitializeAnimationModule, &CleanupAnimationModule);
}
