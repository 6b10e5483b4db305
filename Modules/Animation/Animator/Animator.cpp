#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorOverrideController.h"
#include "Modules/Animation/Animator/RuntimeAnimatorController.h"
#include "Modules/Animation/Animator/StateMachineBehaviourMethods.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Director/PlayableController.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

IMPLEMENT_OBJECT_CLASS(Animator)
IMPLEMENT_OBJECT_SERIALIZE(Animator)

void RegisterClass_Animator()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAnimator, &Animator::RegisterClass, &Animator::InitializeClass, nullptr, &Animator::CleanupClass);
}

void Animator::InitializeClass()
{
    RegisterStateMachineBehaviourMethods();
}

void Animator::CleanupClass()
{
    UnregisterStateMachineBehaviourMethods();
}

Animator::Animator(MemLabelIdentifier label, ObjectCreationMode mode)
    : DirectorPlayer(label, mode)
    , m_CullingMode(kCullingNone)
    , m_UpdateMode(kUpdateModeNormal)
    , m_ApplyRootMotion(false)
    , m_LinearVelocityBlending(false)
    , m_HasTransformHierarchy(true)
    , m_AllowConstantClipSamplingOptimization(true)
    , m_Speed(1.0f)
    , m_CurrentPlayable(nullptr)
{
}

Animator::~Animator() = default;

// Only the three known modes are kept: any other stored value would select no defined stages.
Animator::UpdateMode Animator::StoredUpdateMode(int32_t mode)
{
    return mode >= kUpdateModeNormal && mode <= kUpdateModeUnscaledTime ? static_cast<UpdateMode>(mode)
                                                                        : kUpdateModeNormal;
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    int32_t culling = m_CullingMode;
    transfer.Transfer(culling, "m_CullingMode");
    int32_t update = m_UpdateMode;
    transfer.Transfer(update, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", 0x800000);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", 0x800000);
    // Older files chose the fixed step with a flag instead of the update mode.
    if (transfer.IsVersionSmallerOrEqual(2))
    {
        bool animatePhysics = false;
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        update = animatePhysics ? kUpdateModeAnimatePhysics : kUpdateModeNormal;
    }
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", 0x800000);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", 0x800000);
    transfer.Align();
    if (transfer.IsReading())
    {
        m_CullingMode = static_cast<CullingMode>(culling);
        m_UpdateMode = StoredUpdateMode(update);
    }
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullingNone;
    m_ApplyRootMotion = false;
    m_UpdateMode = kUpdateModeNormal;
    m_HasTransformHierarchy = true;
}

void Animator::GetStages(dynamic_array<StageDesc>& stages)
{
    const bool physics = m_UpdateMode == kUpdateModeAnimatePhysics;
    stages.push_back(
        StageDesc { &Animator::BatchedFKPass, physics ? kDirectorStageFixedUpdate : kDirectorStageAnimation });
    stages.push_back(StageDesc {
        &Animator::BatchedIKPass, physics ? kDirectorStageFixedUpdatePostPhysics : kDirectorStagePostAnimation });
}

void Animator::SetPrepareStage()
{
    // The state machines advance in the stage whose callbacks then run the forward pass.
    if (PlayableController* controller = GetController())
        controller->SetPrepareStage(
            m_UpdateMode == kUpdateModeAnimatePhysics ? kDirectorStageFixedUpdate : kDirectorStageAnimation);
}

DirectorUpdateMode Animator::GetTimeUpdateMode() const
{
    return m_UpdateMode == kUpdateModeUnscaledTime ? kDirectorUpdateModeUnscaledGameTime : kDirectorUpdateModeGameTime;
}

bool Animator::Prepare()
{
    return IsInitialized();
}

void Animator::BatchedFKPass(const dynamic_array<DirectorJob>& jobs)
{
    for (const DirectorJob& job : jobs)
        if (job.root != nullptr)
            static_cast<Animator*>(job.player)->Prepare();
}

void Animator::BatchedIKPass(const dynamic_array<DirectorJob>& jobs)
{
    for (const DirectorJob& job : jobs)
        static_cast<Animator*>(job.player)->Prepare();
}

void Animator::SetUpdateMode(UpdateMode mode)
{
    mode = StoredUpdateMode(mode);
    if (mode == m_UpdateMode)
        return;
    m_UpdateMode = mode;
    // A playing Animator is registered for the old mode's stages and clock: start it again.
    if (IsWorldPlaying() && IsAddedToManager() && GetController() != nullptr)
    {
        Stop();
        Play(reinterpret_cast<Playable*>(m_CurrentPlayable), nullptr);
    }
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    const int32_t id = controller != nullptr ? controller->GetInstanceID() : 0;
    if (id == m_Controller.GetInstanceID())
        return;
    if (AnimatorOverrideController* overrides = dynamic_cast<AnimatorOverrideController*>(controller))
    {
        if (overrides->GetAsset() == nullptr)
        {
            ErrorStringMsg("Could not set Runtime Animator Controller. The controller %s is an "
                           "AnimatorOverrideController with no AnimatorController to override.",
                overrides->GetName());
            return;
        }
    }
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller;
}

AnimatorController* Animator::GetAnimatorController() const
{
    return dynamic_cast<AnimatorController*>(GetRuntimeAnimatorController());
}

AnimatorOverrideController* Animator::GetAnimatorOverrideController() const
{
    return dynamic_cast<AnimatorOverrideController*>(GetRuntimeAnimatorController());
}

void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar = PPtr<Avatar>(avatar);
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar;
}

VeltoStr Animator::GetStats()
{
    // Until the generic bindings are built no Animator is bound, so there are no clips to count.
    Prepare();
    return VeltoStr("Not initialized");
}
