#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Animator/RuntimeAnimatorController.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Binding/AnimatorGenericBindings.h"
#include "Modules/Animation/Binding/AvatarBindingConstant.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Humanoid/Human.h"
#include "Modules/Animation/Humanoid/HumanPose.h"
#include "Modules/Animation/Humanoid/Retarget.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/ClipValues.h"
#include "Modules/Animation/Runtime/ControllerConstant.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

// One-shot sampling: the clip is bound as the only clip of a one-state controller made from the
// Animator's controller, evaluated once at the time asked and written straight into the hierarchy.
// Nothing is kept: the records live for the call.
namespace
{
struct AnimatorSampleRecords
{
    AnimatorSampleRecords() = default;
    AnimatorSampleRecords(const AnimatorSampleRecords&) = delete;
    AnimatorSampleRecords& operator=(const AnimatorSampleRecords&) = delete;
    ~AnimatorSampleRecords()
    {
        bindings.Reset();
        RuntimeAnimatorController::DestroyCustomController(controller, avatar.m_Allocator);
        VeltoEngine::Animation::DestroyAnimationSetBindings(setBindings, avatar.m_Allocator);
        avatar.Reset();
    }

    Animator::AvatarDataSet avatar;
    Animator::BindingsDataSet bindings;
    kelvora::animation::ControllerConstant* controller = nullptr;
    VeltoEngine::Animation::AnimationSetBindings* setBindings = nullptr;
};

// The time in the clip the Animator's clip playable would sample: looping clips wrap, others clamp.
float AnimatorSampleClipTime(const kelvora::animation::ClipMuscleConstant& clip, float time)
{
    const float duration = clip.m_StopTime - clip.m_StartTime;
    const float fromStart = time - clip.m_StartTime;
    float normalized = 0.0f;
    float cycle = 0.0f;
    return kelvora::animation::ComputeClipTime(duration != 0.0f ? fromStart / duration : 0.0f, clip.m_StartTime,
        clip.m_StopTime, clip.m_CycleOffset, clip.m_LoopTime, 1.0f, normalized, cycle, fromStart < 0.0f);
}
} // namespace

bool Animator::Sample(AnimationClip& clip, float time)
{
    namespace anim = kelvora::animation;
    namespace binding = VeltoEngine::Animation;
    RuntimeAnimatorController* controller = clip.IsLegacy() ? nullptr : GetRuntimeAnimatorController();
    const anim::ControllerConstant* controllerConstant = controller != nullptr ? controller->GetAsset() : nullptr;
    Velto::Transform* own = GetGameObject().QueryComponentTransform();
    if (controllerConstant == nullptr || own == nullptr)
        return false;

    AnimatorSampleRecords records;
    const Avatar* avatar = m_Avatar;
    SetupAvatarDataSet(avatar != nullptr ? avatar->GetAsset() : nullptr, records.avatar, true);
    if (!records.avatar.m_IsInitialized)
        return false;
    kelvora::memory::Allocator& allocator = records.avatar.m_Allocator;
    records.controller = RuntimeAnimatorController::BuildCustomController(clip, *controllerConstant, allocator);
    if (records.controller == nullptr)
        return false;
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    clips.push_back(&clip);
    records.setBindings = binding::CreateAnimationSetBindings(*records.controller, clips, allocator);
    if (records.setBindings == nullptr || records.setBindings->animationSet == nullptr)
        return false;
    SetupBindingsDataSet(records.controller, records.setBindings, records.bindings, records.avatar);
    const binding::AnimatorGenericBindingConstant* generic = records.bindings.m_GenericBindingConstant;
    if (generic == nullptr)
        return false;

    Animator::AvatarDataSet& set = records.avatar;
    anim::AvatarOutput& output = *set.m_AvatarOutput;
    const binding::AvatarBindingConstant& avatarBinding = *set.m_AvatarBindingConstant;
    const bool human = set.m_AvatarConstant->isHuman() && output.m_HumanPoseOutput != nullptr;
    const anim::ClipMuscleConstant* muscle = clip.GetRuntimeAsset();
    const anim::AnimationSetMemory* setMemory = records.bindings.m_AnimationSetMemory;
    if (muscle == nullptr || muscle->m_Clip.IsNull() || setMemory == nullptr || setMemory->m_ClipMemory[0] == nullptr)
    {
        // Nothing to sample: a humanoid still shows its default pose.
        if (human && output.m_SkeletonPoseOutput != nullptr)
        {
            kelvora::human::HumanPose pose;
            pose.m_RootX = math::trsIdentity();
            kelvora::human::RetargetTo(set.m_AvatarConstant->m_Human.Get(), &pose, nullptr, math::trsIdentity(),
                output.m_HumanPoseOutput, set.m_AvatarWorkspace->m_BodySkeletonPoseLocal,
                set.m_AvatarWorkspace->m_BodySkeletonPoseGlobal);
            anim::EvaluateAvatarEnd(
                set.m_AvatarConstant, set.m_AvatarInput, &output, set.m_AvatarMemory, set.m_AvatarWorkspace);
            binding::SetHumanTransformPropertyValues(avatarBinding, *output.m_SkeletonPoseOutput, true);
            binding::SetTransformPropertyApplyMainThread(*own, *generic, avatarBinding);
        }
        return false;
    }

    anim::ClipInput input;
    input.m_Time = AnimatorSampleClipTime(*muscle, time);
    anim::EvaluateClip(*muscle->m_Clip, input, *setMemory->m_ClipMemory[0], *setMemory->m_ClipOutput);
    kelvora::SetValueMask(output.m_DynamicValuesMaskOutput, false);
    const anim::AnimationSet& animationSet = *records.setBindings->animationSet;
    kelvora::ValueArray& values = *output.m_DynamicValuesOutput;
    anim::ValuesFromClip(*generic->controllerBindingConstant->m_DynamicValuesDefault, *muscle, *setMemory->m_ClipOutput,
        animationSet.m_ClipEntries[0].m_Bindings, animationSet.m_IntegerRemapStride, values,
        *output.m_DynamicValuesMaskOutput, false);
    if (human)
    {
        anim::GetHumanPose(*muscle, setMemory->m_ClipOutput->m_Values.Get(), *output.m_HumanPoseOutput);
        anim::EvaluateAvatarRetarget(
            set.m_AvatarConstant, set.m_AvatarInput, &output, set.m_AvatarMemory, set.m_AvatarWorkspace, true);
        anim::EvaluateAvatarEnd(
            set.m_AvatarConstant, set.m_AvatarInput, &output, set.m_AvatarMemory, set.m_AvatarWorkspace);
    }

    binding::SetGenericFloatPropertyValues(*generic, values);
    binding::SetGenericPPtrPropertyValues(*generic, values);
    if (human && output.m_SkeletonPoseOutput != nullptr)
        binding::SetHumanTransformPropertyValues(avatarBinding, *output.m_SkeletonPoseOutput, true);
    binding::SetGenericTransformPropertyValues(*generic, values, nullptr);
    binding::SetTransformPropertyApplyMainThread(*own, *generic, avatarBinding);
    return true;
}
