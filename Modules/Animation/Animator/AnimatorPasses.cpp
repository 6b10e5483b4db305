#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Binding/AnimatorGenericBindings.h"
#include "Modules/Animation/Binding/AvatarBindingConstant.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Director/PlayableController.h"
#include "Modules/Animation/Humanoid/Human.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/ControllerConstant.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/StateMachineEvaluation.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/RootMotionData.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace anim = kelvora::animation;
namespace sm = kelvora::statemachine;

namespace
{
// The supported-message bits of scripts implementing "OnAnimatorMove" and "OnAnimatorIK".
const uint32_t kSupportsOnAnimatorMove = 64;
const uint32_t kSupportsOnAnimatorIK = 128;
const uint32_t kFKMessages
    = sm::kStateMachineMessageStateEnter | sm::kStateMachineMessageStateExit | sm::kStateMachineMessageStateUpdate;

// Refuses immediate destruction while scripts and behaviours run from a pass.
class ScopedRefuseImmediateDestruction
{
public:
    ScopedRefuseImmediateDestruction()
        : m_Previous(GetDisableImmediateDestruction())
    {
        SetDisableImmediateDestruction(true);
    }
    ~ScopedRefuseImmediateDestruction() { SetDisableImmediateDestruction(m_Previous); }
    ScopedRefuseImmediateDestruction(const ScopedRefuseImmediateDestruction&) = delete;
    ScopedRefuseImmediateDestruction& operator=(const ScopedRefuseImmediateDestruction&) = delete;

private:
    bool m_Previous;
};

Vector3f RotateAndScale(const math::_float4& rotation, const math::_float4& vector, const math::_float4& scale)
{
    return AvatarVector3(math::quatMulVec(rotation, vector * scale));
}

float FrameDelta(const dynamic_array<DirectorJob>& jobs)
{
    if (jobs.empty() || jobs[0].controller == nullptr)
        return 0.0f;
    const FrameData& frame = jobs[0].controller->GetFrameData();
    return static_cast<float>(frame.m_CurrentTime.time - frame.m_LastTime.time);
}
} // namespace

void Animator::BatchedFKPass(const dynamic_array<DirectorJob>& jobs)
{
    UpdateAvatars(jobs, true, false, false);
}

void Animator::BatchedIKPass(const dynamic_array<DirectorJob>& jobs)
{
    UpdateAvatars(jobs, false, true, false);
}

void Animator::RunJobs(const dynamic_array<Animator*>& animators, void (*job)(void*))
{
    // Most frames have no humanoid: their passes get here with nobody, and need no list.
    if (animators.empty())
        return;
    dynamic_array<Job> list(kMemTempAlloc);
    list.reserve(animators.size() + 2);
    for (Animator* animator : animators)
        if (animator->IsInitialized())
            list.push_back(Job { job, animator });
    if (list.empty())
        return;
    JobFence fence;
    ScheduleDifferentJobsConcurrent(fence, list.data(), static_cast<unsigned>(list.size()), 1);
    SyncFence(fence);
}

void Animator::ProcessAnimationsJob(void* animator)
{
    Animator& self = *static_cast<Animator*>(animator);
    self.ProcessAnimationsStep();
    self.PrepareAnimationEvents();
}

void Animator::RetargeterJob(void* animator)
{
    static_cast<Animator*>(animator)->RetargetStep();
}

void Animator::IKJob(void* animator)
{
    static_cast<Animator*>(animator)->IKStep();
}

void Animator::WriteJob(void* animator)
{
    static_cast<Animator*>(animator)->WriteStep();
}

void Animator::UpdateAvatars(const dynamic_array<DirectorJob>& jobs, bool fk, bool ik, bool manual)
{
    const float frameDelta = FrameDelta(jobs);
    const bool playing = IsWorldPlaying();
    auto deltaOf = [&](const Animator& animator)
    {
        if (animator.m_UpdateMode == kUpdateModeUnscaledTime && playing && GetTimeManagerPtr() != nullptr)
            return static_cast<float>(GetTimeManager().GetUnscaledDeltaTime());
        return frameDelta;
    };

    if (fk)
    {
        dynamic_array<Animator*> kept(kMemTempAlloc);
        kept.reserve(jobs.size());
        for (const DirectorJob& job : jobs)
        {
            if (job.root == nullptr)
                continue;
            Animator* animator = static_cast<Animator*>(job.player);
            AnimationPlayable* root = job.root->AsAnimationPlayable();
            if (root == nullptr)
                continue;
            animator->SetPlayable(root);
            if ((animator->GetEnabled() || manual) && animator->Prepare()
                && (animator->m_CullingMode != kCullingSkipAll || animator->m_AvatarDataSet.m_AvatarMemory->m_FirstEval
                    || animator->m_RenderersVisible))
                kept.push_back(animator);
        }
        for (Animator* animator : kept)
        {
            if (!animator->IsInitialized())
                continue;
            animator->InitStep(deltaOf(*animator));
            SyncFence(animator->m_BindingsFence);
            animator->m_AvatarDataSet.m_AvatarMemory->m_SkeletonPoseOutputReady = 0;
            if (manual)
                animator->EvaluateController(animator->m_AvatarDataSet.m_AvatarInput->m_DeltaTime);
        }
        RunJobs(kept, &Animator::ProcessAnimationsJob);
        {
            ScopedRefuseImmediateDestruction refuse;
            for (Animator* animator : kept)
            {
                if (animator->IsInitialized())
                    animator->FireAnimationEvents();
                if (animator->IsInitialized())
                    animator->FireBehaviours(kFKMessages);
            }
        }
        for (Animator* animator : kept)
        {
            // Records nobody fired do not pile up from frame to frame.
            animator->DiscardAnimationEvents();
            if (!animator->IsInitialized())
                continue;
            animator->ApplyOnAnimatorMove();
            for (AnimatorControllerPlayable* playable : animator->m_ControllerPlayableCache)
                playable->ClearFirstEvaluationFlag();
        }
    }

    if (!ik)
        return;
    dynamic_array<Animator*> all(kMemTempAlloc);
    dynamic_array<Animator*> humans(kMemTempAlloc);
    all.reserve(jobs.size());
    int layerCount = 0;
    for (const DirectorJob& job : jobs)
    {
        Animator* animator = static_cast<Animator*>(job.player);
        if (!(animator->GetEnabled() || manual) || !animator->Prepare() || !animator->m_RenderersVisible)
            continue;
        all.push_back(animator);
        anim::AvatarWorkspace& workspace = *animator->m_AvatarDataSet.m_AvatarWorkspace;
        if (animator->IsHuman())
        {
            humans.push_back(animator);
            workspace.m_UpdateHints = true;
            workspace.m_EvaluateIK = true;
        }
        workspace.m_WriteOutput = true;
    }
    // The layers' IK passes walk the humans only: without one there is no layer to count.
    if (!humans.empty())
        for (const Animator* animator : all)
            for (const AnimatorControllerPlayable* playable : animator->m_ControllerPlayableCache)
                layerCount = std::max(layerCount, playable->GetLayerCount());
    RunJobs(humans, &Animator::RetargeterJob);
    RunJobs(humans, &Animator::IKJob);
    RunJobs(humans, &Animator::WriteJob);
    for (int layer = 0; layer < layerCount; ++layer)
    {
        for (Animator* animator : humans)
        {
            bool wanted = false;
            for (AnimatorControllerPlayable* playable : animator->m_ControllerPlayableCache)
            {
                if (!animator->IsInitialized())
                    break;
                if (!playable->IsInitialized() || layer >= playable->GetLayerCount())
                    continue;
                const anim::ControllerConstant* constant = playable->GetMemory().m_ControllerConstant;
                wanted = wanted || constant->m_LayerArray[layer]->m_IKPass;
            }
            if (wanted)
                animator->ApplyOnAnimatorIK(layer);
            if (!animator->IsInitialized())
                continue;
            anim::AvatarWorkspace& workspace = *animator->m_AvatarDataSet.m_AvatarWorkspace;
            workspace.m_UpdateHints = false;
            workspace.m_EvaluateIK = wanted;
            workspace.m_WriteOutput = wanted;
        }
        RunJobs(humans, &Animator::IKJob);
        RunJobs(humans, &Animator::WriteJob);
    }
    RunJobs(all, &Animator::WriteJob);

    ScopedRefuseImmediateDestruction refuse;
    for (Animator* animator : all)
    {
        if (!animator->IsActive() || !animator->IsInitialized())
            continue;
        animator->ApplyMainThreadWrites();
        if (frameDelta != 0.0f)
            animator->m_AvatarDataSet.m_AvatarMemory->m_FirstEval = 0;
        // The recorder keeps the records the next frame starts from.
        animator->Record(animator->m_AvatarDataSet.m_AvatarInput->m_DeltaTime);
    }
}

void Animator::UpdateWithDelta(float deltaTime)
{
    Prepare();
    PlayableController controller;
    controller.Tick(deltaTime);
    dynamic_array<DirectorJob> jobs(kMemTempAlloc);
    jobs.push_back(DirectorJob { &controller, this, -1, m_CurrentPlayable, 0 });
    UpdateAvatars(jobs, true, true, true);
}

void Animator::InitStep(float deltaTime)
{
    anim::AvatarInput& input = *m_AvatarDataSet.m_AvatarInput;
    input.m_DeltaTime = deltaTime;
    input.m_LinearVelocityBlending = m_LinearVelocityBlending;
}

void Animator::EvaluateController(float deltaTime)
{
    AnimatorControllerPlayable* owned = m_OwnedControllerPlayable;
    if (owned == nullptr || owned->GetMemory().m_ControllerMemory == nullptr)
        return;
    anim::ControllerMemory& memory = *owned->GetMemory().m_ControllerMemory;
    if (memory.m_FirstEval == anim::kControllerNotEvaluated && (deltaTime != 0.0f || !GetEnabled()))
        memory.m_FirstEval = anim::kControllerInFirstEvaluation;
    owned->UpdateGraph(deltaTime);
    owned->AnimationPlayableAllocateRecursive(m_EvaluationConstant);
}

bool Animator::HasRootMotion() const
{
    const anim::AvatarConstant* avatar = m_AvatarDataSet.m_AvatarConstant;
    const VeltoEngine::Animation::AnimationSetBindings* set = m_BindingsDataSet.m_AnimationSetBindings;
    // Scripts may ask before anything is bound.
    if (avatar == nullptr)
        return false;
    return avatar->isHuman() || avatar->m_RootMotionBoneIndex != -1
        || (set != nullptr && set->animationSet != nullptr && set->animationSet->m_HasMotionCurves);
}

void Animator::ProcessAnimationsStep()
{
    m_DeltaPosition = Vector3f::zero;
    m_Velocity = Vector3f::zero;
    m_AngularVelocity = Vector3f::zero;
    m_DeltaRotation = Quaternionf::identity();

    AvatarDataSet& avatar = m_AvatarDataSet;
    const anim::ControllerWorkspace* controllerWorkspace = GetControllerWorkspace();
    avatar.m_AvatarInput->m_IKOnFeet = controllerWorkspace != nullptr && controllerWorkspace->m_IKOnFeet;

    static const kelvora::human::HumanPoseMask s_FullBody = kelvora::human::FullBodyMask();
    AnimationPlayableEvaluationInput input;
    input.m_AvatarInput = *avatar.m_AvatarInput;
    input.m_HumanMask = &s_FullBody;
    anim::AvatarOutput& output = *avatar.m_AvatarOutput;
    anim::AnimationNodeState state;
    state.m_DynamicValues = output.m_DynamicValuesOutput;
    state.m_DynamicValuesMask = output.m_DynamicValuesMaskOutput;
    state.m_MotionOutput = output.m_MotionOutput;
    state.m_HumanPose = output.m_HumanPoseOutput;
    if (!avatar.m_AvatarInput->m_LayersAffectMassCenter)
        state.m_HumanPoseBase = output.m_HumanPoseBaseOutput;
    AnimationPlayableEvaluationOutput evaluation;
    evaluation.m_NodeState = &state;

    AnimationPlayable* playable = m_OwnedControllerPlayable != nullptr ? m_OwnedControllerPlayable : m_CurrentPlayable;
    if (playable != nullptr)
    {
        playable->PreProcessAnimation(m_EvaluationConstant, nullptr);
        AnimationPlayableEvaluateBegin(m_EvaluationConstant, input, evaluation);
        playable->ProcessAnimation(m_EvaluationConstant, input, evaluation);
        AnimationPlayableEvaluateEnd(m_EvaluationConstant, input, evaluation);
    }

    const anim::AvatarConstant* constant = avatar.m_AvatarConstant;
    anim::AvatarMemory& memory = *avatar.m_AvatarMemory;
    if (output.m_MotionOutput != nullptr && constant->isHuman())
        anim::EvaluateAvatarDX(
            constant, avatar.m_AvatarInput, avatar.m_AvatarMemory, avatar.m_AvatarWorkspace, &output);

    if (output.m_MotionOutput != nullptr && HasRootMotion())
    {
        anim::MotionOutput& motion = *output.m_MotionOutput;
        const math::_float4 rotation = memory.m_AvatarX.q;
        math::_float4 scale = memory.m_AvatarX.s;
        if (constant->isHuman())
        {
            const float h = constant->m_Human->m_Scale;
            motion.m_TargetX.t = motion.m_TargetX.t * math::_float1(h);
            scale = scale * math::_float1(h);
        }
        // Matching bends this frame's motion before the root-motion results are read from it; a
        // completed match is consumed by it.
        TargetMatch();
        if (constant->isHuman())
            m_MatchComplete = false;
        m_DeltaPosition = RotateAndScale(rotation, anim::MotionOutputGetDeltaPosition(motion), scale);
        m_DeltaRotation = AvatarQuaternion(math::normalize(anim::MotionOutputGetDeltaRotation(motion)));
        m_Velocity = RotateAndScale(rotation, motion.m_Velocity, scale);
        m_AngularVelocity = AvatarVector3(math::quatMulVec(rotation, motion.m_AngularVelocity));
        anim::EvaluateAvatarX(constant, avatar.m_AvatarInput, &output, avatar.m_AvatarMemory, avatar.m_AvatarWorkspace);
        if (constant->isHuman())
        {
            const float h = constant->m_Human->m_Scale;
            m_TargetPosition = AvatarVector3(math::xformMulVec(memory.m_AvatarX, motion.m_TargetX.t));
            m_TargetRotation = AvatarQuaternion(math::normalize(math::quatMul(memory.m_AvatarX.q, motion.m_TargetX.q)));
            m_PivotPosition = AvatarVector3(math::xformMulVec(memory.m_AvatarX, memory.m_Pivot * math::_float1(h)));
        }
    }
}

void Animator::PrepareAnimationEvents()
{
    if (m_CurrentPlayable != nullptr && (m_PassFlags & kPassFiringEvents) == 0)
        m_CurrentPlayable->PrepareAnimationEvents(1.0f, m_AnimationEventInfos);
}

void Animator::FireAnimationEvents()
{
    // Without records there is nothing to fire, nor to clear.
    if (!m_FireEvents || m_CurrentPlayable == nullptr || (m_PassFlags & kPassFiringEvents) != 0
        || m_AnimationEventInfos.empty())
        return;
    ScopedAnimatorPass pass(*this, kPassFiringEvents);
    for (size_t i = 0; i < m_AnimationEventInfos.size() && IsInitialized(); ++i)
    {
        const AnimationClipEventInfo& record = m_AnimationEventInfos[i];
        if (record.clip == nullptr)
            continue;
        AnimatorStateInfo info;
        info.m_NameHash = record.stateNameHash;
        info.m_PathHash = record.statePathHash;
        info.m_FullPathHash = record.stateFullPathHash;
        info.m_NormalizedTime = record.normalizedTime;
        info.m_Length = record.duration;
        info.m_Speed = record.stateSpeed;
        info.m_SpeedMultiplier = record.speedMultiplier;
        info.m_TagHash = record.tagHash;
        info.m_Loop = record.loop;
        AnimatorClipInfo clipInfo { record.clipInstanceID, record.weight };
        record.clip->FireAnimationEvents(
            record.previousTime, record.time, *this, &info, &clipInfo, record.speed < 0.0f);
    }
    m_AnimationEventInfos.clear();
}

void Animator::DiscardAnimationEvents()
{
    if ((m_PassFlags & kPassFiringEvents) == 0 && !m_AnimationEventInfos.empty())
        m_AnimationEventInfos.clear();
}

bool Animator::HasBehavioursToFire() const
{
    if (m_CurrentPlayable == nullptr)
        return false;
    for (const AnimatorControllerPlayable* playable : m_ControllerPlayableCache)
        if (playable->HasStateMachineBehaviour())
            return true;
    return false;
}

bool Animator::FireBehaviours(uint32_t message)
{
    // Most controllers carry no behaviours: those answer without the copy below, which would cost
    // every Animator an allocation on each of its passes.
    if (!HasBehavioursToFire())
        return false;
    bool taken = false;
    // A behaviour may rebuild the cache: walk a copy.
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    playables.assign(m_ControllerPlayableCache.begin(), m_ControllerPlayableCache.end());
    for (AnimatorControllerPlayable* playable : playables)
    {
        const AnimatorControllerPlayable::Memory& records = playable->GetMemory();
        if (records.m_ControllerConstant == nullptr || !playable->HasStateMachineBehaviour()
            || records.m_ControllerMemory == nullptr || records.m_ControllerMemory->m_FirstEval == 0)
            continue;
        const anim::ControllerConstant& constant = *records.m_ControllerConstant;
        for (uint32_t machine = 0; machine < constant.m_StateMachineCount && IsInitialized(); ++machine)
        {
            const sm::StateMachineOutput& output = *records.m_ControllerWorkspace->m_StateMachineOutputs[machine];
            const sm::StateMachineMemory& memory = *records.m_ControllerMemory->m_StateMachineMemory[machine];
            for (uint32_t layer = 0; layer < constant.m_LayerCount && IsInitialized(); ++layer)
            {
                if (constant.m_LayerArray[layer]->m_StateMachineIndex != machine)
                    continue;
                const bool exiting = (output.m_CurrentMessage & sm::kStateMachineMessageStateExit) != 0;
                const uint32_t first = exiting ? memory.m_ExitStateIndex : memory.m_CurrentStateIndex;
                const uint32_t second = exiting ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
                AnimatorStateInfo info;
                const uint32_t firstMessage = message & output.m_CurrentMessage;
                if (firstMessage != 0 && playable->GetAnimatorStateInfoFromStateIndex(int(layer), first, info))
                    taken = playable->GetBehaviourPlayer().FireStateBehaviour(info, int(layer), firstMessage) || taken;
                const uint32_t secondMessage = message & output.m_NextMessage;
                if (IsInitialized() && secondMessage != 0
                    && playable->GetAnimatorStateInfoFromStateIndex(int(layer), second, info))
                    taken = playable->GetBehaviourPlayer().FireStateBehaviour(info, int(layer), secondMessage) || taken;
            }
        }
    }
    return taken;
}

bool Animator::SupportsOnAnimatorMove() const
{
    const Velto::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && (gameObject->GetSupportedMessages() & kSupportsOnAnimatorMove) != 0;
}

void Animator::ApplyOnAnimatorMove()
{
    ScopedAnimatorPass pass(*this, kPassOnAnimatorMove);
    bool taken = false;
    if (SupportsOnAnimatorMove())
    {
        MessageData data;
        GetGameObject().SendMessageAny(kAnimatorMove, data);
        taken = true;
    }
    if (HasBehavioursToFire())
    {
        ScopedRefuseImmediateDestruction refuse;
        taken = FireBehaviours(sm::kStateMachineMessageStateMove) || taken;
    }
    if (!IsInitialized())
        return;
    Velto::Transform* own = GetGameObject().QueryComponentTransform();
    if (!taken)
    {
        if (m_ApplyRootMotion)
            ApplyBuiltinRootMotion();
        const VeltoEngine::Animation::AnimatorGenericBindingConstant* generic
            = m_BindingsDataSet.m_GenericBindingConstant;
        if (generic != nullptr && own != nullptr
            && VeltoEngine::Animation::HasGenericRootTransformPropertyValues(*generic, m_ApplyRootMotion))
            VeltoEngine::Animation::SetGenericRootTransformPropertyValues(
                *generic, *m_AvatarDataSet.m_AvatarOutput->m_DynamicValuesOutput, *own, m_ApplyRootMotion);
    }
    if (own != nullptr && m_AvatarDataSet.m_AvatarMemory != nullptr)
    {
        Vector3f position;
        Quaternionf rotation;
        own->GetPositionAndRotation(position, rotation);
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.t = AvatarFloat4(position, 0.0f);
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.q = AvatarFloat4(rotation);
    }
}

float Animator::GetGravityWeight() const
{
    const anim::AvatarOutput* output = m_AvatarDataSet.m_AvatarOutput;
    return output != nullptr && output->m_MotionOutput != nullptr ? output->m_MotionOutput->m_GravityWeight : 0.0f;
}

void Animator::ApplyBuiltinRootMotion()
{
    // Only the move callback may apply it; anywhere else the call is a no-op (the warning hook
    // stays silent).
    if ((m_PassFlags & kPassOnAnimatorMove) == 0 || !m_AvatarDataSet.m_IsInitialized)
        return;
    const math::trsX& root = m_AvatarDataSet.m_AvatarMemory->m_AvatarX;
    RootMotionData motion { m_DeltaPosition, AvatarQuaternion(root.q), GetGravityWeight(), false };
    MessageData data;
    data.SetData(&motion, MessageIdentifier::kRootMotionParameter);
    GetGameObject().SendMessageAny(kAnimatorMoveBuiltin, data);
    if (motion.didApply)
        return;
    const VeltoEngine::Animation::AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (generic != nullptr && generic->hasRectTransform && m_Velocity == Vector3f::zero
        && m_AngularVelocity == Vector3f::zero)
        return;
    if (Velto::Transform* own = GetGameObject().QueryComponentTransform())
        own->SetPositionAndRotationSafe(AvatarVector3(root.t), motion.targetRotation);
}

void Animator::ApplyOnAnimatorIK(int layer)
{
    ScopedAnimatorPass pass(*this, kPassOnAnimatorIK);
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && (gameObject->GetSupportedMessages() & kSupportsOnAnimatorIK) != 0)
    {
        MessageData data;
        data.SetData(layer, MessageIdentifier::kIntParameter);
        gameObject->SendMessageAny(kAnimatorIK, data);
    }
    if (!HasBehavioursToFire())
        return;
    ScopedRefuseImmediateDestruction refuse;
    FireBehaviours(sm::kStateMachineMessageStateIK);
}

void Animator::RetargetStep()
{
    const AnimatorControllerPlayable* owned = m_OwnedControllerPlayable;
    const anim::ControllerConstant* controller = owned != nullptr ? owned->GetMemory().m_ControllerConstant : nullptr;
    bool fullPose = true;
    if (!m_AvatarDataSet.m_AvatarInput->m_LayersAffectMassCenter && controller != nullptr)
        fullPose = controller->m_LayerCount == 1;
    anim::EvaluateAvatarRetarget(m_AvatarDataSet.m_AvatarConstant, m_AvatarDataSet.m_AvatarInput,
        m_AvatarDataSet.m_AvatarOutput, m_AvatarDataSet.m_AvatarMemory, m_AvatarDataSet.m_AvatarWorkspace, fullPose);
}

void Animator::IKStep()
{
    AvatarDataSet& set = m_AvatarDataSet;
    if (!set.m_AvatarWorkspace->m_EvaluateIK)
        return;
    anim::EvaluateAvatarIK(set.m_AvatarConstant, set.m_AvatarInput, set.m_AvatarOutput, set.m_AvatarMemory,
        set.m_AvatarWorkspace, set.m_AvatarWorkspace->m_UpdateHints);
    anim::EvaluateAvatarEnd(
        set.m_AvatarConstant, set.m_AvatarInput, set.m_AvatarOutput, set.m_AvatarMemory, set.m_AvatarWorkspace);
}

void Animator::WriteStep()
{
    AvatarDataSet& set = m_AvatarDataSet;
    if (!set.m_AvatarWorkspace->m_WriteOutput)
        return;
    set.m_AvatarWorkspace->m_WriteOutput = false;
    const VeltoEngine::Animation::AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (generic == nullptr)
        return;
    if (!m_HasTransformHierarchy)
    {
        WriteOptimizedSkeleton();
        return;
    }
    if (IsHuman() && set.m_AvatarOutput->m_SkeletonPoseOutput != nullptr)
        VeltoEngine::Animation::SetHumanTransformPropertyValues(
            *set.m_AvatarBindingConstant, *set.m_AvatarOutput->m_SkeletonPoseOutput, true);
    VeltoEngine::Animation::SetGenericTransformPropertyValues(
        *generic, *set.m_AvatarOutput->m_DynamicValuesOutput, GetGameObject().QueryComponentTransform());
}

void Animator::ApplyMainThreadWrites()
{
    const VeltoEngine::Animation::AnimatorGenericBindingConstant& generic = *m_BindingsDataSet.m_GenericBindingConstant;
    const kelvora::ValueArray& values = *m_AvatarDataSet.m_AvatarOutput->m_DynamicValuesOutput;
    // Most Animators bind transforms only: they skip the calls.
    if (generic.genericBindingsSize != 0)
        VeltoEngine::Animation::SetGenericFloatPropertyValues(generic, values);
    if (generic.genericPPtrBindingsSize != 0)
        VeltoEngine::Animation::SetGenericPPtrPropertyValues(generic, values);
    Velto::Transform* own = GetGameObject().QueryComponentTransform();
    if (own == nullptr)
        return;
    if (m_HasTransformHierarchy)
        VeltoEngine::Animation::SetTransformPropertyApplyMainThread(
            *own, generic, *m_AvatarDataSet.m_AvatarBindingConstant);
    else if (m_AvatarDataSet.m_AvatarConstant != nullptr)
        VeltoEngine::Animation::SetFlattenedSkeletonTransformsMainThread(
            *own, *m_AvatarDataSet.m_AvatarBindingConstant);
}
