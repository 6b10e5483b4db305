#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Animator/AnimationLayerMixerPlayable.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Animator/AnimatorOverrideController.h"
#include "Modules/Animation/Animator/RuntimeAnimatorController.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Binding/AnimatorGenericBindings.h"
#include "Modules/Animation/Binding/AvatarBindingConstant.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Director/PlayableController.h"
#include "Modules/Animation/Legacy/HierarchyMatching.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/ControllerConstant.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

IMPLEMENT_OBJECT_CLASS(Animator)

namespace
{
// Told to the Animator's listeners (skinned renderers) when its bindings go.
const int kAnimatorModifiedEvent = 3;
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Animator)

void RegisterClass_Animator()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAnimator, &Animator::RegisterClass, &Animator::InitializeClass, nullptr, &Animator::CleanupClass);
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
    , m_RenderersVisible(false)
    , m_PassFlags(0)
    , m_Allocator(kMemAnimation)
    , m_DeltaPosition(Vector3f::zero)
    , m_DeltaRotation(Quaternionf::identity())
    , m_Velocity(Vector3f::zero)
    , m_AngularVelocity(Vector3f::zero)
    , m_PivotPosition(Vector3f::zero)
    , m_TargetPosition(Vector3f::zero)
    , m_TargetRotation(Quaternionf::identity())
    , m_MatchStartTime(-1.0f)
    , m_MatchStateID(-1)
    , m_MatchPosition(Vector3f::zero)
    , m_MatchRotation(Quaternionf::identity())
    , m_MatchPositionWeight(1.0f, 1.0f, 1.0f)
    , m_MatchRotationWeight(0.0f)
    , m_MatchComplete(false)
    , m_LogWarnings(true)
    , m_FireEvents(true)
    , m_ContainedRenderers(kMemDynamicArray)
    , m_AnimatedRenderers(kMemDynamicArray)
    , m_AvatarUserNode(this)
    , m_DependencyUsers(this, kMemAnimation)
    , m_AnimationEventInfos(kMemTempJobAlloc)
    , m_ControllerPlayableCache(kMemAnimation)
    , m_ClipCache(kMemDynamicArray)
    , m_OwnedControllerPlayable(nullptr)
    , m_OwnedSetBindings(nullptr)
{
}

Animator::~Animator()
{
    ClearObject();
    DestroyOwnedControllerPlayable();
}

Animator::CullingMode Animator::StoredCullingMode(int32_t mode)
{
    return StoredInRangeOr(mode, kCullingNone, kCullingSkipAll, kCullingNone, "Animator culling mode");
}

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
        m_CullingMode = StoredCullingMode(culling);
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

// --- Data sets ------------------------------------------------------------------------------------

Animator::AvatarDataSet::AvatarDataSet()
    : m_Allocator(kMemAnimation)
{
}

Animator::AvatarDataSet::~AvatarDataSet()
{
    Reset();
}

void Animator::AvatarDataSet::Reset()
{
    namespace anim = kelvora::animation;
    if (m_OwnsAvatarConstant)
        anim::DestroyAvatarConstant(const_cast<anim::AvatarConstant*>(m_AvatarConstant), m_Allocator);
    anim::DestroyAvatarInput(m_AvatarInput, m_Allocator);
    anim::DestroyAvatarOutput(m_AvatarOutput, m_Allocator);
    ReplaceAvatarMemory(nullptr, 0);
    anim::DestroyAvatarWorkspace(m_AvatarWorkspace, m_Allocator);
    VeltoEngine::Animation::DestroyAvatarBindingConstant(m_AvatarBindingConstant, m_Allocator);
    m_AvatarConstant = nullptr;
    m_AvatarInput = nullptr;
    m_AvatarOutput = nullptr;
    m_AvatarWorkspace = nullptr;
    m_AvatarBindingConstant = nullptr;
    m_OwnsAvatarConstant = false;
    m_IsInitialized = false;
}

void Animator::AvatarDataSet::ReplaceAvatarMemory(kelvora::animation::AvatarMemory* memory, size_t blockSize)
{
    // A memory copied from a recording is one block.
    if (m_AvatarMemorySize != 0)
        m_Allocator.Deallocate(m_AvatarMemory);
    else
        kelvora::animation::DestroyAvatarMemory(m_AvatarMemory, m_Allocator);
    m_AvatarMemory = memory;
    m_AvatarMemorySize = blockSize;
}

Animator::BindingsDataSet::BindingsDataSet()
    : m_Allocator(kMemAnimation)
{
}

Animator::BindingsDataSet::~BindingsDataSet()
{
    Reset();
}

void Animator::BindingsDataSet::Reset()
{
    kelvora::animation::DestroyAnimationSetMemory(m_AnimationSetMemory, m_Allocator);
    VeltoEngine::Animation::DestroyAnimatorGenericBindings(m_GenericBindingConstant, m_Allocator);
    m_AnimationSetMemory = nullptr;
    m_GenericBindingConstant = nullptr;
    m_AnimationSetBindings = nullptr;
}

// --- Binding -------------------------------------------------------------------------------------

bool Animator::Prepare()
{
    if (!IsInitialized())
        CreateObject();
    if (kelvora::animation::ControllerInput* input = GetControllerInput())
        input->m_AnimatorSpeed = m_Speed;
    return IsInitialized();
}

void Animator::CreateObject()
{
    if (!IsActive())
        return;
    ClearObject();
    const kelvora::animation::AvatarConstant* constant = nullptr;
    if (Avatar* avatar = m_Avatar)
    {
        constant = avatar->GetAsset();
        avatar->AddObjectUser(m_DependencyUsers);
    }
    SetupAvatarDataSet(constant, m_AvatarDataSet, false);
    CreateBindings();
    CreatePlayableMemory();
    CollectAnimatedRenderers(m_BindingsDataSet);
}

void Animator::SetupAvatarDataSet(
    const kelvora::animation::AvatarConstant* constant, AvatarDataSet& set, bool fullOutput)
{
    namespace anim = kelvora::animation;
    set.m_AvatarConstant = constant;
    if (constant == nullptr)
    {
        // Without an avatar a generic hierarchy still animates: an empty constant stands in.
        set.m_AvatarConstant = anim::CreateAvatarConstant(
            nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::trsX(), set.m_Allocator);
        set.m_OwnsAvatarConstant = set.m_AvatarConstant != nullptr;
        if (set.m_AvatarConstant == nullptr)
            return;
    }
    set.m_AvatarMemorySize = 0;
    set.m_AvatarMemory = anim::CreateAvatarMemory(set.m_AvatarConstant, set.m_Allocator);
    set.m_AvatarInput = anim::CreateAvatarInput(set.m_AvatarConstant, set.m_Allocator);
    set.m_AvatarWorkspace = anim::CreateAvatarWorkspace(set.m_AvatarConstant, set.m_Allocator);
    set.m_AvatarOutput = anim::CreateAvatarOutput(
        set.m_AvatarConstant, fullOutput || m_HasTransformHierarchy, m_ApplyRootMotion, set.m_Allocator);
    Velto::Transform& root = GetAvatarRoot();
    set.m_AvatarBindingConstant = m_HasTransformHierarchy
        ? VeltoEngine::Animation::CreateAvatarBindingConstant(root, set.m_AvatarConstant, set.m_Allocator)
        : VeltoEngine::Animation::CreateAvatarBindingConstantOpt(root, set.m_AvatarConstant, set.m_Allocator);
    if (set.m_AvatarMemory == nullptr || set.m_AvatarInput == nullptr || set.m_AvatarWorkspace == nullptr
        || set.m_AvatarOutput == nullptr || set.m_AvatarBindingConstant == nullptr)
    {
        set.Reset();
        return;
    }
    if (Velto::Transform* own = GetGameObject().QueryComponentTransform())
    {
        Vector3f position;
        Quaternionf rotation;
        own->GetPositionAndRotation(position, rotation);
        set.m_AvatarMemory->m_AvatarX = math::trsX(
            AvatarFloat4(position, 0.0f), AvatarFloat4(rotation), AvatarFloat4(own->GetWorldScaleLossy(), 1.0f));
    }
    set.m_IsInitialized = true;
}

Velto::Transform& Animator::GetAvatarRoot()
{
    // The avatar's root may sit below the Animator: the transform that matches the skeleton best, by
    // paths in a full hierarchy, by the names of its direct children in an optimised one.
    Velto::Transform& own = *GetGameObject().QueryComponentTransform();
    const Avatar* avatar = m_Avatar;
    const kelvora::animation::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || constant->m_AvatarSkeleton->m_Count == 0)
        return own;
    const kelvora::skeleton::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    const uint32_t* names
        = constant->m_SkeletonNameIDCount >= skeleton.m_Count && !constant->m_SkeletonNameIDArray.IsNull()
        ? constant->m_SkeletonNameIDArray.Get()
        : nullptr;
    Velto::Transform* found = FindAvatarRoot(skeleton, names, own, m_HasTransformHierarchy);
    return found != nullptr ? *found : own;
}

void Animator::CreateBindings()
{
    SetupAnimationClipsCache();
    const kelvora::animation::ControllerConstant* controllerConstant = nullptr;
    const VeltoEngine::Animation::AnimationSetBindings* setBindings = nullptr;
    if (RuntimeAnimatorController* controller = m_Controller)
    {
        controllerConstant = controller->GetAsset();
        controller->GetObjectUsers().AddUser(m_DependencyUsers);
        setBindings = controller->GetAnimationSetBindings();
    }
    else if (m_Controller.GetInstanceID() != 0)
        return;
    else if (m_CurrentPlayable == nullptr)
        return;
    else
    {
        ReleaseOwnedSetBindings();
        m_OwnedSetBindings = VeltoEngine::Animation::CreateAnimationSetBindings(m_ClipCache, m_Allocator);
        setBindings = m_OwnedSetBindings;
        m_CurrentPlayable->AddObjectUser(m_DependencyUsers);
    }
    if (setBindings == nullptr)
        return;
    m_BindingsDataSet.Reset();
    SetupBindingsDataSet(controllerConstant, setBindings, m_BindingsDataSet, m_AvatarDataSet);
    SetupPlayableConstant();
}

void Animator::SetupBindingsDataSet(const kelvora::animation::ControllerConstant* controllerConstant,
    const VeltoEngine::Animation::AnimationSetBindings* setBindings, BindingsDataSet& bindings, AvatarDataSet& avatar)
{
    namespace anim = kelvora::animation;
    if (!avatar.m_IsInitialized)
        return;
    bindings.m_AnimationSetBindings = setBindings;
    Velto::Transform& root = GetAvatarRoot();
    VeltoEngine::Animation::AnimatorGenericBindingConstant* generic = m_HasTransformHierarchy
        ? VeltoEngine::Animation::CreateAnimatorGenericBindings(*setBindings, root, avatar.m_AvatarConstant,
            controllerConstant, m_AllowConstantClipSamplingOptimization, bindings.m_Allocator, *this)
        : VeltoEngine::Animation::CreateAnimatorGenericBindingsOpt(*setBindings, root, avatar.m_AvatarConstant,
            controllerConstant, avatar.m_AvatarBindingConstant, m_AllowConstantClipSamplingOptimization,
            bindings.m_Allocator, *this);
    if (generic == nullptr)
        return;
    const anim::AnimationSet* set = setBindings->animationSet;
    bindings.m_AnimationSetMemory
        = set != nullptr ? anim::CreateAnimationSetMemory(set, false, bindings.m_Allocator) : nullptr;

    anim::AvatarOutput& output = *avatar.m_AvatarOutput;
    avatar.m_Allocator.Deallocate(output.m_MotionOutput);
    output.m_MotionOutput = nullptr;
    const anim::AvatarConstant* constant = avatar.m_AvatarConstant;
    const bool rootMotion
        = constant->isHuman() || constant->m_RootMotionBoneIndex != -1 || (set != nullptr && set->m_HasMotionCurves);
    if (rootMotion)
    {
        output.m_MotionOutput = avatar.m_Allocator.Construct<anim::MotionOutput>(8);
        if (output.m_MotionOutput != nullptr)
            anim::MotionOutputClear(*output.m_MotionOutput);
    }
    const anim::ControllerBindingConstant& binding = *generic->controllerBindingConstant;
    kelvora::DestroyValueArray(output.m_DynamicValuesOutput, avatar.m_Allocator);
    kelvora::DestroyValueArrayMask(output.m_DynamicValuesMaskOutput, avatar.m_Allocator);
    output.m_DynamicValuesOutput = kelvora::CreateValueArray(binding.m_DynamicValuesConstant, avatar.m_Allocator);
    output.m_DynamicValuesMaskOutput
        = kelvora::CreateValueArrayMask(binding.m_DynamicValuesConstant, avatar.m_Allocator);
    if (output.m_DynamicValuesOutput == nullptr || output.m_DynamicValuesMaskOutput == nullptr
        || (rootMotion && output.m_MotionOutput == nullptr)
        || (set != nullptr && bindings.m_AnimationSetMemory == nullptr))
    {
        VeltoEngine::Animation::DestroyAnimatorGenericBindings(generic, bindings.m_Allocator);
        bindings.Reset();
        return;
    }
    kelvora::ValueArrayCopy(binding.m_DynamicValuesDefault, output.m_DynamicValuesOutput);
    bindings.m_GenericBindingConstant = generic;
}

void Animator::SetupPlayableConstant()
{
    AnimationPlayableEvaluationConstant& constant = m_EvaluationConstant;
    const VeltoEngine::Animation::AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (generic == nullptr)
    {
        constant.m_ValuesConstant = nullptr;
        constant.m_DefaultValues = nullptr;
        constant.m_AvatarConstant = nullptr;
        constant.m_SkeletonTQSMap = nullptr;
        constant.m_Clips = nullptr;
        constant.m_ClipCount = 0;
        return;
    }
    const kelvora::animation::ControllerBindingConstant& binding = *generic->controllerBindingConstant;
    const kelvora::animation::AnimationSet* set = m_BindingsDataSet.m_AnimationSetBindings->animationSet;
    const kelvora::animation::AvatarConstant* avatar = m_AvatarDataSet.m_AvatarConstant;
    constant.m_ValuesConstant = binding.m_DynamicValuesConstant;
    constant.m_DefaultValues = binding.m_DynamicValuesDefault;
    constant.m_SkeletonTQSMap = binding.m_SkeletonValueIndexMap;
    constant.m_AvatarConstant = avatar;
    constant.m_Clips = set != nullptr ? set->m_ClipEntries : nullptr;
    constant.m_ClipCount = set != nullptr ? set->m_ClipCount : 0;
    constant.m_GravityWeightIndex = set != nullptr ? set->m_GravityWeightIndex : -1;
    constant.m_IntegerRemapStride = set != nullptr ? set->m_IntegerRemapStride : 4;
    constant.m_UseBindingCurveCount = false;
    constant.m_IsHuman = avatar->isHuman();
    constant.m_HasRootMotion
        = !constant.m_IsHuman && (avatar->m_RootMotionBoneIndex != -1 || (set != nullptr && set->m_HasMotionCurves));
    constant.m_AffectMassCenter = m_AvatarDataSet.m_AvatarInput->m_LayersAffectMassCenter;
}

void Animator::CreatePlayableMemory()
{
    if (RuntimeAnimatorController* controller = m_Controller)
    {
        if (m_OwnedControllerPlayable == nullptr)
        {
            void* block = m_Allocator.Allocate(sizeof(AnimatorControllerPlayable), alignof(AnimatorControllerPlayable));
            m_OwnedControllerPlayable = block != nullptr ? new (block) AnimatorControllerPlayable() : nullptr;
        }
        if (m_OwnedControllerPlayable == nullptr)
            return;
        m_OwnedControllerPlayable->SetAnimatorController(controller);
        m_CurrentPlayable = m_OwnedControllerPlayable;
        CreateStateMachineBehaviours();
        if (IsAddedToManager())
            Play(m_OwnedControllerPlayable, nullptr);
        SetLayerParametersMask();
    }
    else
        CreateStateMachineBehaviours();
    SetupPlayableConstant();
    if (m_CurrentPlayable != nullptr)
        m_CurrentPlayable->AnimationPlayableAllocateRecursive(m_EvaluationConstant);
    PrepareAnimatorControllerPlayableCache();
}

void Animator::SetLayerParametersMask()
{
    AnimatorControllerPlayable* owned = m_OwnedControllerPlayable;
    const VeltoEngine::Animation::AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (owned == nullptr || owned->GetInputCount() == 0 || generic == nullptr)
        return;
    AnimationLayerMixerPlayable* mixer = dynamic_cast<AnimationLayerMixerPlayable*>(owned->GetAnimationInput(0));
    if (mixer == nullptr)
        return;
    const kelvora::animation::ControllerBindingConstant& binding = *generic->controllerBindingConstant;
    const kelvora::animation::AnimationSet* set = m_BindingsDataSet.m_AnimationSetBindings->animationSet;
    for (int layer = 0; layer < mixer->GetParameterCount() && uint32_t(layer) < binding.m_LayerCount; ++layer)
    {
        LayerParameters& parameters = mixer->GetParameters(layer);
        parameters.m_RootMotionBoneInMask = binding.m_LayerRootMotionMask[layer] != 0;
        parameters.m_ValueMask = set != nullptr && set->m_LayerMasks != nullptr && uint32_t(layer) < set->m_LayerCount
            ? set->m_LayerMasks[layer]
            : nullptr;
    }
}

void Animator::SetupAnimationClipsCache()
{
    m_ClipCache.clear();
    if (m_CurrentPlayable != nullptr && m_CurrentPlayable != m_OwnedControllerPlayable)
    {
        m_CurrentPlayable->GetAnimationClips(m_ClipCache);
        return;
    }
    if (RuntimeAnimatorController* controller = m_Controller)
        for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
            m_ClipCache.push_back(clip);
}

const dynamic_array<AnimationClip*>& Animator::GetAnimationClips()
{
    if (m_ClipCache.empty())
        SetupAnimationClipsCache();
    return m_ClipCache;
}

void Animator::PrepareAnimatorControllerPlayableCache()
{
    if (m_CurrentPlayable != nullptr && m_ControllerPlayableCache.empty())
        m_CurrentPlayable->CollectAnimatorControllerPlayables(m_ControllerPlayableCache);
}

void Animator::CreateStateMachineBehaviours()
{
    if (m_CurrentPlayable != nullptr)
        m_CurrentPlayable->SetupStateMachineBehaviours(this);
}

void Animator::ClearStateMachineBehaviours()
{
    if (m_CurrentPlayable != nullptr)
        m_CurrentPlayable->CleanupStateMachineBehaviours();
}

void Animator::ClearObject()
{
    InvokeEvent(kAnimatorModifiedEvent);
    m_AvatarDataSet.Reset();
    ClearBindings();
    ClearPlayableMemory();
    ClearStateMachineBehaviours();
    if (!IsAddedToManager())
        Stop();
    m_DependencyUsers.Clear();
    m_AvatarUserNode.Clear();
}

void Animator::ClearBindings()
{
    m_ClipCache.clear();
    m_BindingsDataSet.Reset();
    ReleaseOwnedSetBindings();
    SetupPlayableConstant();
}

void Animator::ReleaseOwnedSetBindings()
{
    VeltoEngine::Animation::DestroyAnimationSetBindings(m_OwnedSetBindings, m_Allocator);
    m_OwnedSetBindings = nullptr;
}

void Animator::ClearPlayableMemory()
{
    if (m_OwnedControllerPlayable != nullptr)
    {
        m_OwnedControllerPlayable->DeallocateResources();
        m_OwnedControllerPlayable->SetAnimatorController(nullptr);
    }
    if (m_CurrentPlayable != nullptr)
        m_CurrentPlayable->ClearBindings();
    m_ControllerPlayableCache.clear();
}

void Animator::DestroyOwnedControllerPlayable()
{
    if (m_OwnedControllerPlayable == nullptr)
        return;
    AnimatorControllerPlayable* owned = m_OwnedControllerPlayable;
    m_OwnedControllerPlayable = nullptr;
    if (m_CurrentPlayable == owned)
        m_CurrentPlayable = nullptr;
    owned->DeallocateResourcesRecursive();
    owned->DestroyRecursive(m_Allocator);
}

void Animator::Rebind()
{
    m_CurrentPlayable = nullptr;
    CreateObject();
    InitializeVisibilityCulling();
}

void Animator::SetPlayable(AnimationPlayable* playable)
{
    if (playable == m_CurrentPlayable)
        return;
    if (m_CurrentPlayable != nullptr && m_CurrentPlayable == m_OwnedControllerPlayable)
    {
        // A script plays its own graph here: the controller's playable goes.
        m_Controller = PPtr<RuntimeAnimatorController>();
        ClearObject();
        DestroyOwnedControllerPlayable();
    }
    m_CurrentPlayable = playable;
}

void Animator::PostProcessTopologyChangeMultithreaded(const FrameData&, Playable*, int)
{
    if ((m_OwnedControllerPlayable != nullptr && m_OwnedControllerPlayable->GetAnimatorController() == nullptr)
        || m_CurrentPlayable == nullptr)
        return;
    if (m_CurrentPlayable->ComputeNeedsBindingRebuilded())
    {
        WriteDefaultValuesNoDirty();
        ClearBindings();
        ClearPlayableMemory();
        CreateBindings();
        CreatePlayableMemory();
    }
    else if (!IsInitialized())
    {
        WriteDefaultValuesNoDirty();
        CreateObject();
    }
    if (m_CurrentPlayable != nullptr)
        m_CurrentPlayable->AnimationPlayableAllocateRecursive(m_EvaluationConstant);
}

void Animator::WriteDefaultValuesNoDirty()
{
    const VeltoEngine::Animation::AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (generic == nullptr || !m_AvatarDataSet.m_IsInitialized)
        return;
    const kelvora::ValueArray& defaults = *generic->controllerBindingConstant->m_DynamicValuesDefault;
    VeltoEngine::Animation::SetGenericFloatPropertyValues(
        *generic, *m_AvatarDataSet.m_AvatarOutput->m_DynamicValuesOutput);
    VeltoEngine::Animation::SetGenericPPtrPropertyValues(
        *generic, *m_AvatarDataSet.m_AvatarOutput->m_DynamicValuesOutput);
    // The root bone keeps where root motion took it.
    const VeltoEngine::Animation::AvatarBindingConstant* avatar = m_AvatarDataSet.m_AvatarBindingConstant;
    if (IsHuman() && avatar != nullptr && avatar->skeletonPose != nullptr)
        VeltoEngine::Animation::SetHumanTransformPropertyValues(*avatar, *avatar->skeletonPose, true);
    VeltoEngine::Animation::SetGenericTransformPropertyValues(*generic, defaults, nullptr);
}

bool Animator::HasAnimatorController() const
{
    return m_Controller.GetInstanceID() != 0 && m_OwnedControllerPlayable != nullptr;
}

const kelvora::animation::AvatarConstant* Animator::GetAvatarConstant()
{
    if (!m_AvatarDataSet.m_IsInitialized)
        CreateObject();
    return m_AvatarDataSet.m_AvatarConstant;
}

kelvora::animation::ControllerInput* Animator::GetControllerInput() const
{
    return HasAnimatorController() ? m_OwnedControllerPlayable->GetMemory().m_ControllerInput : nullptr;
}

kelvora::animation::ControllerWorkspace* Animator::GetControllerWorkspace() const
{
    return HasAnimatorController() ? m_OwnedControllerPlayable->GetMemory().m_ControllerWorkspace : nullptr;
}

bool Animator::IsRootTranslationOrRotationControllerByCurves() const
{
    const VeltoEngine::Animation::AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    return generic != nullptr && (generic->rootPositionValueIndex != -1 || generic->rootRotationValueIndex != -1);
}

bool Animator::IsHuman() const
{
    return m_AvatarDataSet.m_AvatarConstant != nullptr && m_AvatarDataSet.m_AvatarConstant->isHuman();
}

// --- Component life ------------------------------------------------------------------------------

void Animator::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Rebind();
}

void Animator::AddToManager()
{
    if (m_OwnedControllerPlayable != nullptr)
        Play(m_OwnedControllerPlayable, nullptr);
    if (m_CurrentPlayable != nullptr)
        m_CurrentPlayable->AnimationPlayableAllocateRecursive(m_EvaluationConstant);
}

void Animator::RemoveFromManager()
{
    Stop();
}

void Animator::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ClearRelatedPropertyBlocks();
    ClearObject();
    ClearContainedRenderers();
}

void Animator::OnShutdown()
{
    ClearObject();
    m_CurrentPlayable = nullptr;
}

void Animator::MainThreadCleanup()
{
    m_AvatarUserNode.Clear();
    m_DependencyUsers.Clear();
    ClearObject();
    DestroyOwnedControllerPlayable();
    // The renderers outlive it: none may call back into it.
    ClearContainedRenderers();
    m_AnimatedRenderers.clear();
    Super::MainThreadCleanup();
}

void Animator::TransformChanged(int changeMask)
{
    if (!m_AvatarDataSet.m_IsInitialized)
        return;
    Velto::Transform* own = GetGameObject().QueryComponentTransform();
    if (own == nullptr)
        return;
    math::trsX& root = m_AvatarDataSet.m_AvatarMemory->m_AvatarX;
    if ((changeMask & 1) != 0)
        root.t = AvatarFloat4(own->GetPosition(), 0.0f);
    if ((changeMask & 2) != 0)
        root.q = AvatarFloat4(own->GetRotation());
    if ((changeMask & 8) != 0)
        root.s = AvatarFloat4(own->GetWorldScaleLossy(), 1.0f);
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
        Play(m_CurrentPlayable, nullptr);
    }
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    const int32_t id = controller != nullptr ? controller->GetInstanceID() : 0;
    if (id == m_Controller.GetInstanceID())
        return;
    AnimatorOverrideController* overrides = dynamic_cast<AnimatorOverrideController*>(controller);
    if (overrides != nullptr && overrides->GetAsset() == nullptr)
    {
        ErrorStringMsg("Could not set Runtime Animator Controller. The controller %s is an "
                       "AnimatorOverrideController with no AnimatorController to override.",
            overrides->GetName());
        return;
    }
    // An override of the controller already played keeps the state machines and only rebinds.
    const bool keepPlayable = overrides != nullptr
        && AnimatorOverrideController::GetEffectiveController(controller)
            == AnimatorOverrideController::GetEffectiveController(GetRuntimeAnimatorController())
        && m_AvatarDataSet.m_IsInitialized && m_OwnedControllerPlayable != nullptr;
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    if (!keepPlayable)
    {
        Rebind();
        return;
    }
    m_OwnedControllerPlayable->SetOverrideController(overrides);
    CreateBindings();
    SetLayerParametersMask();
    if (m_CurrentPlayable != nullptr)
        m_CurrentPlayable->AnimationPlayableAllocateRecursive(m_EvaluationConstant);
}

void Animator::SetCullingMode(CullingMode mode)
{
    if (mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    InitializeVisibilityCulling();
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
    const int32_t id = avatar != nullptr ? avatar->GetInstanceID() : 0;
    if (id == m_Avatar.GetInstanceID())
        return;
    m_Avatar = PPtr<Avatar>(avatar);
    Rebind();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar;
}
