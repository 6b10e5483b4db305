#pragma once

#include "Modules/Animation/Animator/AnimationPlayable.h"
#include "Modules/Animation/Animator/AnimatorControllerParameter.h"
#include "Modules/Animation/Animator/AnimatorInfo.h"
#include "Modules/Animation/Animator/AvatarPlayback.h"
#include "Modules/Animation/Director/DirectorPlayer.h"
#include "Runtime/Core/Allocator/Kelvora/CountingKelvoraAllocator.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

#include <cstdint>
#include <vector>

class Avatar;
class RuntimeAnimatorController;
class AnimatorController;
class AnimatorOverrideController;
class AnimationPlayable;
class AnimatorControllerPlayable;
class Renderer;
class MonoBehaviour;
struct AnimationClipStats;
struct ICallString;
typedef struct _MonoClass MonoClass;
namespace Velto
{
class Transform;
}
namespace kelvora
{
namespace animation
{
struct AnimationSetMemory;
struct AvatarMemory;
struct AvatarOutput;
struct AvatarWorkspace;
struct ControllerConstant;
struct ControllerInput;
struct ControllerMemory;
struct ControllerWorkspace;
} // namespace animation
namespace human
{
struct HumanPose;
}
namespace skeleton
{
template<typename T>
struct SkeletonPoseT;
}
} // namespace kelvora
namespace math
{
struct affineX;
}
namespace VeltoEngine
{
namespace Animation
{
struct AnimationSetBindings;
struct AnimatorGenericBindingConstant;
struct AvatarBindingConstant;
} // namespace Animation
} // namespace VeltoEngine

// The component that animates its game object's hierarchy with an animator controller or with a
// graph a script plays on it. The director calls it at two stages: the forward pass evaluates the
// graph, the second pass writes the result; which stages depends on the update mode.
class Animator : public DirectorPlayer
{
    DECLARE_OBJECT_CLASS(Animator, DirectorPlayer)

public:
    enum CullingMode
    {
        kCullingNone = 0,
        kCullingSkipWrites = 1,
        kCullingSkipAll = 2
    };
    enum UpdateMode
    {
        kUpdateModeNormal = 0,
        kUpdateModeAnimatePhysics = 1,
        kUpdateModeUnscaledTime = 2
    };
    // The callback phases of m_PassFlags.
    enum PassFlag
    {
        kPassOnAnimatorMove = 2,
        kPassOnAnimatorIK = 4,
        kPassFiringEvents = 8
    };

    // The avatar's runtime records of one evaluation.
    struct AvatarDataSet
    {
        AvatarDataSet();
        ~AvatarDataSet();
        AvatarDataSet(const AvatarDataSet&) = delete;
        AvatarDataSet& operator=(const AvatarDataSet&) = delete;
        void Reset();
        // Frees the avatar memory the way it was made and takes memory in its place: a block of
        // blockSize bytes (a recording's copy, made with m_Allocator), or when 0 one made by
        // CreateAvatarMemory.
        void ReplaceAvatarMemory(kelvora::animation::AvatarMemory* memory, size_t blockSize);

        const kelvora::animation::AvatarConstant* m_AvatarConstant = nullptr;
        kelvora::animation::AvatarInput* m_AvatarInput = nullptr;
        kelvora::animation::AvatarOutput* m_AvatarOutput = nullptr;
        kelvora::animation::AvatarMemory* m_AvatarMemory = nullptr;
        kelvora::animation::AvatarWorkspace* m_AvatarWorkspace = nullptr;
        VeltoEngine::Animation::AvatarBindingConstant* m_AvatarBindingConstant = nullptr;
        // The byte size of the avatar memory when it is one block copied from a recording, else 0.
        size_t m_AvatarMemorySize = 0;
        bool m_OwnsAvatarConstant = false;
        bool m_IsInitialized = false;
        kelvora::memory::CountingKelvoraAllocator m_Allocator;
    };

    // The bindings of the played set onto the hierarchy.
    struct BindingsDataSet
    {
        BindingsDataSet();
        ~BindingsDataSet();
        BindingsDataSet(const BindingsDataSet&) = delete;
        BindingsDataSet& operator=(const BindingsDataSet&) = delete;
        void Reset();

        VeltoEngine::Animation::AnimatorGenericBindingConstant* m_GenericBindingConstant = nullptr;
        // Borrowed from the controller (or from m_OwnedSetBindings for a played graph).
        const VeltoEngine::Animation::AnimationSetBindings* m_AnimationSetBindings = nullptr;
        kelvora::animation::AnimationSetMemory* m_AnimationSetMemory = nullptr;
        kelvora::memory::CountingKelvoraAllocator m_Allocator;
    };

    // Sets one pass bit for the scope's duration.
    class ScopedAnimatorPass
    {
    public:
        ScopedAnimatorPass(Animator& animator, PassFlag flag)
            : m_Animator(animator)
            , m_Flag(flag)
        {
            m_Animator.m_PassFlags |= m_Flag;
        }
        ~ScopedAnimatorPass() { m_Animator.m_PassFlags &= ~uint32_t(m_Flag); }
        ScopedAnimatorPass(const ScopedAnimatorPass&) = delete;
        ScopedAnimatorPass& operator=(const ScopedAnimatorPass&) = delete;

    private:
        Animator& m_Animator;
        PassFlag m_Flag;
    };

    Animator(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Animator() override;

    static void InitializeClass();
    static void CleanupClass();

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Reset() override;
    void GetStages(dynamic_array<StageDesc>& stages) override;
    void SetPrepareStage() override;
    DirectorUpdateMode GetTimeUpdateMode() const override;

    // The stage callbacks. An Animator that cannot be prepared is left out of both.
    static void BatchedFKPass(const dynamic_array<DirectorJob>& jobs);
    static void BatchedIKPass(const dynamic_array<DirectorJob>& jobs);

    // True once the avatar data and the generic bindings exist. Inline: the passes ask it of every
    // Animator several times a frame.
    bool IsInitialized() const
    {
        return m_AvatarDataSet.m_IsInitialized && m_BindingsDataSet.m_GenericBindingConstant != nullptr;
    }
    bool Prepare();

    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    AnimatorController* GetAnimatorController() const;
    AnimatorOverrideController* GetAnimatorOverrideController() const;
    void SetAvatar(Avatar* avatar);
    Avatar* GetAvatar() const;

    CullingMode GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(CullingMode mode);
    // A mode from data or a script: an unknown culling mode is an error and culls nothing, an
    // unknown update mode is the normal one.
    static CullingMode StoredCullingMode(int32_t mode);
    static UpdateMode StoredUpdateMode(int32_t mode);
    UpdateMode GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(UpdateMode mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetLinearVelocityBlending(bool blend) { m_LinearVelocityBlending = blend; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    // A change drops the bindings: the next evaluation binds for the new mode.
    void SetHasTransformHierarchy(bool has);
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }
    float GetSpeed() const { return m_Speed; }
    // Negative only while recording (it then plays the recording back); else stored as 0.
    void SetSpeed(float speed);

    VeltoStr GetStats();
    // Statistics (AnimatorStatistics.cpp): the bound clips' figures summed (all 0 while unbound);
    // the runtime memory counts the blocks of the Animator's own allocators, and the hints tell it
    // ("Not initialized" while unbound).
    AnimationClipStats GetClipStats();
    VeltoStr GetPerformanceHints();
    size_t GetRuntimeMemorySize() const override;
    // Script fields may move with a reload of the managed domain: every loaded Animator drops its
    // bindings and binds again on its next evaluation.
    static void ClearBindingsOnDomainReload();

    // Component life.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void MainThreadCleanup() override;
    void OnShutdown() override;
    void PostProcessTopologyChangeMultithreaded(const FrameData& frameData, Playable* root, int port) override;
    void TransformChanged(int changeMask);

    // Building and releasing the runtime objects the passes evaluate.
    void CreateObject();
    void ClearObject();
    void Rebind();
    // Visibility culling (AnimatorCulling.cpp): the renderers of the hierarchy tell the Animator
    // when they are seen or go; a culled Animator skips work while none of them is seen.
    void InitializeVisibilityCulling();
    void RecomputeContainedRenderersRecurse(Velto::Transform& transform);
    void ClearContainedRenderers();
    void RemoveContainedRenderer(const Object* renderer);
    bool IsAnyRendererVisible() const;
    void SetVisibleRenderers(bool visible);
    bool AreRenderersVisible() const { return m_RenderersVisible; }
    static void AnimatorVisibilityCallback(void* animator, Object* renderer, int event);
    // The renderers whose material properties the bindings animate, and clearing what they set.
    void CollectAnimatedRenderers(const BindingsDataSet& bindings);
    void ClearRelatedPropertyBlocks();
    const dynamic_array<PPtr<Renderer>>& GetContainedRenderers() const { return m_ContainedRenderers; }
    const dynamic_array<PPtr<Renderer>>& GetAnimatedRenderers() const { return m_AnimatedRenderers; }
    void CreateBindings();
    void ClearBindings();
    void CreatePlayableMemory();
    void ClearPlayableMemory();
    void SetPlayable(AnimationPlayable* playable);
    // Writes the values the bound properties had when bound, without marking anything dirty.
    void WriteDefaultValuesNoDirty();
    const dynamic_array<AnimationClip*>& GetAnimationClips();
    AnimationPlayable* GetCurrentPlayable() const { return m_CurrentPlayable; }
    const AnimationPlayableEvaluationConstant& GetEvaluationConstant() const { return m_EvaluationConstant; }
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_OwnedControllerPlayable; }
    bool HasAnimatorController() const;
    const kelvora::animation::AvatarConstant* GetAvatarConstant();
    kelvora::animation::ControllerInput* GetControllerInput() const;
    kelvora::animation::ControllerWorkspace* GetControllerWorkspace() const;
    const AvatarDataSet& GetAvatarDataSet() const { return m_AvatarDataSet; }
    const BindingsDataSet& GetBindingsDataSet() const { return m_BindingsDataSet; }
    Velto::Transform& GetAvatarRoot();
    bool IsHuman() const;

    // Root motion of the last evaluation.
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Vector3f& GetAngularVelocity() const { return m_AngularVelocity; }
    float GetGravityWeight() const;
    bool GetFireEvents() const { return m_FireEvents; }
    void SetFireEvents(bool fire) { m_FireEvents = fire; }

    // The passes and their steps (AnimatorPasses.cpp).
    static void UpdateAvatars(const dynamic_array<DirectorJob>& jobs, bool fk, bool ik, bool manual);
    void UpdateWithDelta(float deltaTime);
    // Applies the clip's root motion; only inside "OnAnimatorMove", elsewhere it does nothing.
    void ApplyBuiltinRootMotion();
    bool IsInIKPass() const { return (m_PassFlags & kPassOnAnimatorIK) != 0; }
    // Poses the hierarchy with one clip at once, without the state machines (AnimatorSampling.cpp);
    // false when the clip is legacy or there is no controller, and the caller samples it instead.
    bool Sample(AnimationClip& clip, float time);

    // ---- Optimised hierarchy (AnimatorOptimizedWrite.cpp): the skeleton pose the Animator keeps
    // in place of the bones. The global pose of the last write, or, before one, a temporary pose
    // made from the avatar's default pose and handed back in toFree; null for a full hierarchy.
    const kelvora::skeleton::SkeletonPoseT<math::affineX>* GetGlobalSpaceSkeletonPose(
        kelvora::skeleton::SkeletonPoseT<math::affineX>** toFree) const;
    // Null is ignored.
    static void FreeGlobalSpaceSkeletonPose(kelvora::skeleton::SkeletonPoseT<math::affineX>* pose);
    // Guards the skeleton pose and the bindings: a skinning job reading the pose replaces it.
    JobFence& GetBindingsFence() { return m_BindingsFence; }

private:
    void WriteOptimizedSkeleton();

    static void ProcessAnimationsJob(void* animator);
    static void RetargeterJob(void* animator);
    static void IKJob(void* animator);
    static void WriteJob(void* animator);
    static void RunJobs(const dynamic_array<Animator*>& animators, void (*job)(void*));

    void SetupAvatarDataSet(const kelvora::animation::AvatarConstant* constant, AvatarDataSet& set, bool fullOutput);
    void SetupBindingsDataSet(const kelvora::animation::ControllerConstant* controllerConstant,
        const VeltoEngine::Animation::AnimationSetBindings* setBindings, BindingsDataSet& bindings,
        AvatarDataSet& avatar);
    void SetupPlayableConstant();
    void SetupAnimationClipsCache();
    void CreateStateMachineBehaviours();
    void ClearStateMachineBehaviours();
    void SetLayerParametersMask();
    void ReleaseOwnedSetBindings();
    void DestroyOwnedControllerPlayable();

    void InitStep(float deltaTime);
    void EvaluateController(float deltaTime);
    void ProcessAnimationsStep();
    void PrepareAnimationEvents();
    void FireAnimationEvents();
    void DiscardAnimationEvents();
    // Whether a state machine behaviour of the controllers could be fired at all.
    bool HasBehavioursToFire() const;
    bool FireBehaviours(uint32_t message);
    void ApplyOnAnimatorMove();
    bool SupportsOnAnimatorMove() const;
    void ApplyOnAnimatorIK(int layer);
    void RetargetStep();
    void IKStep();
    void WriteStep();
    void ApplyMainThreadWrites();

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    CullingMode m_CullingMode;
    UpdateMode m_UpdateMode;
    bool m_ApplyRootMotion;
    bool m_LinearVelocityBlending;
    bool m_HasTransformHierarchy;
    bool m_AllowConstantClipSamplingOptimization;
    float m_Speed;
    AnimationPlayable* m_CurrentPlayable;

    // The graph's evaluation constant, the pass bits and the runtime data the passes use.
    AnimationPlayableEvaluationConstant m_EvaluationConstant;
    bool m_RenderersVisible;
    uint32_t m_PassFlags;
    kelvora::memory::CountingKelvoraAllocator m_Allocator;
    AvatarDataSet m_AvatarDataSet;
    BindingsDataSet m_BindingsDataSet;
    JobFence m_BindingsFence;
    // Root motion of the last evaluation, in world space.
    Vector3f m_DeltaPosition;
    Quaternionf m_DeltaRotation;
    Vector3f m_Velocity;
    Vector3f m_AngularVelocity;
    Vector3f m_PivotPosition;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    // Target matching.
    float m_MatchStartTime;
    int32_t m_MatchStateID;
    Vector3f m_MatchPosition;
    Quaternionf m_MatchRotation;
    Vector3f m_MatchPositionWeight;
    float m_MatchRotationWeight;
    bool m_MatchComplete;
    bool m_LogWarnings;
    bool m_FireEvents;
    dynamic_array<PPtr<Renderer>> m_ContainedRenderers;
    dynamic_array<PPtr<Renderer>> m_AnimatedRenderers;
    UserListNode m_AvatarUserNode;
    UserList m_DependencyUsers;
    dynamic_array<AnimationClipEventInfo> m_AnimationEventInfos;
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayableCache;
    dynamic_array<AnimationClip*> m_ClipCache;
    AnimatorControllerPlayable* m_OwnedControllerPlayable;
    // The set bindings made from a played graph's clips (no controller); released with the bindings.
    VeltoEngine::Animation::AnimationSetBindings* m_OwnedSetBindings;
    // ---- Scripted control: parameters, layer and state queries, IK goals, target matching and
    // the recorder (AnimatorParameters.cpp, AnimatorHumanoid.cpp, AnimatorTargetMatching.cpp,
    // AnimatorRecorder.cpp). Parameters and states go to the controller playables of the played
    // graph; IK goals, the body and matching read and write the avatar records the passes keep.
public:
    enum RecorderMode
    {
        kRecorderModeOffline = 0,
        kRecorderModePlayback = 1,
        kRecorderModeRecord = 2
    };
    // Target matching: 0 the root, 1 the body, 2 to 5 the IK goals.
    enum
    {
        kMatchTargetCount = 6,
        kGoalCount = 4
    };
    struct MatchTargetWeightMask
    {
        Vector3f m_PositionXYZWeight;
        float m_RotationWeight;
    };

    // The id of a parameter or state name: the CRC-32 of its text (ASCII units as bytes, anything
    // else as UTF-8); 0 for a null string.
    static uint32_t ScriptingStringToCRC32(const ICallString& name);

    bool ValidateHasPlayable() const;
    bool ValidateHasAnimatorController() const;
    bool ValidateGoalIndex(int goal) const;
    bool ValidateTargetIndex(int target) const;
    void ValidateParameterString(GetSetValueResult result, const char* name) const;
    void ValidateParameterID(GetSetValueResult result, uint32_t id) const;
    // The Animator's own warnings: silent whatever m_LogWarnings says.
    void WarningStringIfLoggingActive(const char* text) const;

    GetSetValueResult SetFloat(uint32_t id, float value);
    GetSetValueResult SetInteger(uint32_t id, int value);
    GetSetValueResult SetBool(uint32_t id, bool value);
    GetSetValueResult SetFloatDamp(uint32_t id, float value, float dampTime, float deltaTime);
    GetSetValueResult SetTrigger(uint32_t id);
    GetSetValueResult ResetTrigger(uint32_t id);
    GetSetValueResult GetFloat(uint32_t id, float& value, bool fromSample = false);
    GetSetValueResult GetInteger(uint32_t id, int& value);
    GetSetValueResult GetBool(uint32_t id, bool& value);
    bool HasParameter(uint32_t id);
    GetSetValueResult ParameterControlledByCurve(uint32_t id);
    std::vector<AnimatorControllerParameter> GetParameters();

    bool HasState(int layer, uint32_t stateID);
    bool GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info);
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info);
    bool GetAnimatorClipInfo(int layer, bool current, dynamic_array<AnimatorClipInfo>& clips);
    bool IsInTransition(int layer);
    VeltoStr GetAnimatorStateName(int layer, bool current);
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer);
    int GetLayerIndex(const char* name);
    VeltoStr GetLayerName(int layer);
    int GetLayerCount();
    void GotoState(int layer, uint32_t stateID, float normalizedTime, float transitionDuration, float transitionTime);
    void GotoStateInFixedTime(
        int layer, uint32_t stateID, float fixedTime, float transitionDuration, float transitionTime);
    VeltoStr ResolveHash(uint32_t hash) const;
    MonoBehaviour* GetBehaviour(MonoClass* klass);
    dynamic_array<MonoBehaviour*> GetBehaviours(MonoClass* klass);
    void PrepareAnimatorControllerPlayableCache();

    Vector3f GetGoalPosition(int goal) const;
    void SetGoalPosition(int goal, const Vector3f& position);
    Quaternionf GetGoalRotation(int goal) const;
    void SetGoalRotation(int goal, const Quaternionf& rotation);
    float GetGoalWeightPosition(int goal) const;
    void SetGoalWeightPosition(int goal, float weight);
    float GetGoalWeightRotation(int goal) const;
    void SetGoalWeightRotation(int goal, float weight);
    Vector3f GetHintPosition(int goal) const;
    void SetHintPosition(int goal, const Vector3f& position);
    float GetHintWeightPosition(int goal) const;
    void SetHintWeightPosition(int goal, float weight);
    void SetLookAtPosition(const Vector3f& position);
    void SetLookAtClampWeight(float weight);
    void SetLookAtBodyWeight(float weight);
    void SetLookAtHeadWeight(float weight);
    void SetLookAtEyesWeight(float weight);
    Vector3f GetBodyPosition() const;
    void SetBodyPosition(const Vector3f& position);
    Quaternionf GetBodyRotation() const;
    void SetBodyRotation(const Quaternionf& rotation);
    Vector3f GetAvatarPosition() const;
    void SetAvatarPosition(const Vector3f& position);
    Quaternionf GetAvatarRotation() const;
    void SetAvatarRotation(const Quaternionf& rotation);
    Vector3f GetAvatarScale() const;
    void SetAvatarScale(const Vector3f& scale);
    Vector3f GetPivotPosition() const { return m_PivotPosition; }
    Vector3f GetTargetPosition() const { return m_TargetPosition; }
    Quaternionf GetTargetRotation() const;
    float GetPivotWeight() const;
    bool GetFeetPivotActive() const;
    void SetFeetPivotActive(bool active);
    bool GetStabilizeFeet() const;
    void SetStabilizeFeet(bool stabilize);
    bool GetLayersAffectMassCenter() const;
    void SetLayersAffectMassCenter(bool affect);
    Velto::Transform* GetBoneTransform(int humanBoneId) const;
    bool IsBoneTransform(const Velto::Transform* transform) const;
    void SetBoneLocalRotation(int humanBoneId, const Quaternionf& rotation);
    bool HasRootMotion() const;
    bool IsOptimizable() const;
    float GetHumanScale() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    bool GetLogWarnings() const { return m_LogWarnings; }
    void SetLogWarnings(bool log) { m_LogWarnings = log; }

    void MatchTarget(const Vector3f& position, const Quaternionf& rotation, int target,
        const MatchTargetWeightMask& mask, float startNormalizedTime, float targetNormalizedTime);
    void SetTarget(int target, float targetNormalizedTime);
    void InterruptMatchTarget(bool completeMatch);
    bool IsMatchingTarget() const { return m_MatchStartTime >= 0.0f; }
    bool IsInMatchTargetState() const;
    bool ShouldInterruptMatchTarget() const;
    // Once a frame, after the forward pass scaled the motion output's target by the human scale.
    void TargetMatch();
    float GetMatchStartTime() const { return m_MatchStartTime; }

    void StartRecording(int frameCount);
    void StopRecording();
    RecorderMode GetRecorderMode() const { return m_RecorderMode; }
    float GetRecorderStartTime() const { return m_Recorder.StartTime(); }
    float GetRecorderStopTime() const { return m_Recorder.StopTime(); }
    void StartPlayback();
    void StopPlayback();
    float GetPlaybackTime() const;
    void SetPlaybackTime(float time);
    void SetPlaybackTimeInternal(float time);
    void PrepareForPlayback();
    bool IsPlayingBack() const { return m_RecorderMode == kRecorderModePlayback || IsAutoPlayingBack(); }
    bool IsAutoPlayingBack() const { return m_RecorderMode == kRecorderModeRecord && m_Speed < 0.0f; }
    // At the end of the IK pass: one frame of the recording.
    void Record(float deltaTime);
    float GetPlaybackDeltaTime() const { return m_PlaybackDeltaTime; }

    // Whether curves of the played clips drive the root's position or rotation.
    bool IsRootTranslationOrRotationControllerByCurves() const;

private:
    friend class AnimatorScriptingTestAccess;

    bool HasAvatarData() const { return m_AvatarDataSet.m_IsInitialized && m_AvatarDataSet.m_AvatarMemory != nullptr; }
    bool IsHumanAvatarData() const;
    // The human pose scripts edit inside "OnAnimatorIK", or null outside it or without a humanoid.
    kelvora::human::HumanPose* GetIKHumanPose() const;
    // Calls f on every cached controller playable and ORs the results (0 without any).
    template<class Function>
    int ForEachControllerPlayable(Function f);
    AnimatorControllerPlayable* FirstControllerPlayable();

    AvatarPlayback m_Recorder { kMemAnimation };
    RecorderMode m_RecorderMode = kRecorderModeOffline;
    float m_PlaybackDeltaTime = 0.0f;
    float m_PlaybackTime = 0.0f;
};

void RegisterClass_Animator();
