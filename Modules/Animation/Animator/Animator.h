#pragma once

#include "Modules/Animation/Animator/AnimatorControllerParameter.h"
#include "Modules/Animation/Animator/AnimatorInfo.h"
#include "Modules/Animation/Animator/AvatarPlayback.h"
#include "Modules/Animation/Director/DirectorPlayer.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <vector>

class Avatar;
class RuntimeAnimatorController;
class AnimatorController;
class AnimatorOverrideController;
class AnimationPlayable;
class AnimatorControllerPlayable;
class MonoBehaviour;
struct ICallString;
typedef struct _MonoClass MonoClass;
namespace Velto
{
class Transform;
}
namespace VeltoEngine
{
namespace Animation
{
struct AvatarBindingConstant;
}
} // namespace VeltoEngine
namespace kelvora
{
namespace animation
{
struct AvatarConstant;
struct AvatarInput;
struct AvatarMemory;
struct AvatarOutput;
struct AvatarWorkspace;
} // namespace animation
namespace human
{
struct HumanPose;
}
} // namespace kelvora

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

    // True once the avatar data and the generic bindings exist.
    bool IsInitialized() const { return false; }
    bool Prepare();

    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    AnimatorController* GetAnimatorController() const;
    AnimatorOverrideController* GetAnimatorOverrideController() const;
    void SetAvatar(Avatar* avatar);
    Avatar* GetAvatar() const;

    CullingMode GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(CullingMode mode) { m_CullingMode = mode; }
    UpdateMode GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(UpdateMode mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetLinearVelocityBlending(bool blend) { m_LinearVelocityBlending = blend; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }
    float GetSpeed() const { return m_Speed; }
    // Negative only while recording (it then plays the recording back); else stored as 0.
    void SetSpeed(float speed);

    VeltoStr GetStats();

private:
    static UpdateMode StoredUpdateMode(int32_t mode);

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
    // Bits of m_PassFlags: which script message the passes are delivering.
    enum PassFlag
    {
        kPassOnAnimatorMove = 2,
        kPassOnAnimatorIK = 4,
        kPassFiringEvents = 8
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

    // A controller reference is set and the Animator made its controller playable.
    bool HasAnimatorController() const;
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_OwnedControllerPlayable; }
    void PrepareAnimatorControllerPlayableCache();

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

    bool IsInIKPass() const { return (m_PassFlags & kPassOnAnimatorIK) != 0; }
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
    Vector3f GetDeltaPosition() const { return m_DeltaPosition; }
    Quaternionf GetDeltaRotation() const { return m_DeltaRotation; }
    Vector3f GetVelocity() const { return m_Velocity; }
    Vector3f GetAngualrVelocity() const { return m_AngularVelocity; }
    Vector3f GetPivotPosition() const { return m_PivotPosition; }
    Vector3f GetTargetPosition() const { return m_TargetPosition; }
    Quaternionf GetTargetRotation() const;
    float GetGravityWeight() const;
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
    bool IsHuman() const;
    bool HasRootMotion() const;
    bool IsOptimizable() const;
    float GetHumanScale() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    bool GetLogWarnings() const { return m_LogWarnings; }
    void SetLogWarnings(bool log) { m_LogWarnings = log; }
    bool GetFireEvents() const { return m_FireEvents; }
    void SetFireEvents(bool fire) { m_FireEvents = fire; }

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

    // What scripts reach of the binding and the passes (AnimatorScriptEntryPoints.cpp).
    // The Animator's own transform, or the top of the avatar's skeleton below it; only for an
    // Animator on a game object.
    Velto::Transform& GetAvatarRoot();
    void Rebind();
    void UpdateWithDelta(float deltaTime);
    void ApplyBuiltinRootMotion();
    bool IsRootTranslationOrRotationControllerByCurves() const;

private:
    friend class AnimatorScriptingTestAccess;

    // The avatar records of one evaluation, built by the passes from the avatar constant.
    // m_AvatarMemorySize is non-zero while the memory is one blob copy of that many bytes.
    struct AvatarDataSet
    {
        const kelvora::animation::AvatarConstant* m_AvatarConstant = nullptr;
        kelvora::animation::AvatarInput* m_AvatarInput = nullptr;
        kelvora::animation::AvatarOutput* m_AvatarOutput = nullptr;
        kelvora::animation::AvatarMemory* m_AvatarMemory = nullptr;
        kelvora::animation::AvatarWorkspace* m_AvatarWorkspace = nullptr;
        VeltoEngine::Animation::AvatarBindingConstant* m_AvatarBindingConstant = nullptr;
        size_t m_AvatarMemorySize = 0;
        bool m_IsInitialized = false;
    };

    bool HasAvatarData() const { return m_AvatarDataSet.m_IsInitialized && m_AvatarDataSet.m_AvatarMemory != nullptr; }
    bool IsHumanAvatarData() const;
    // The human pose scripts edit inside "OnAnimatorIK", or null outside it or without a humanoid.
    kelvora::human::HumanPose* GetIKHumanPose() const;
    // Calls f on every cached controller playable and ORs the results (0 without any).
    template<class Function>
    int ForEachControllerPlayable(Function f);
    AnimatorControllerPlayable* FirstControllerPlayable();
    void FreeAvatarMemory();

    kelvora::memory::KelvoraAllocator m_Allocator { kMemAnimation };
    AvatarDataSet m_AvatarDataSet;
    AnimatorControllerPlayable* m_OwnedControllerPlayable = nullptr;
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayableCache { kMemAnimation };
    uint32_t m_PassFlags = 0;
    Vector3f m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_DeltaRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_AngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_PivotPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_TargetPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_TargetRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    float m_MatchStartTime = -1.0f;
    int32_t m_MatchStateID = -1;
    Vector3f m_MatchPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_MatchRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_MatchPositionWeight = Vector3f(1.0f, 1.0f, 1.0f);
    float m_MatchRotationWeight = 0.0f;
    bool m_MatchComplete = false;
    bool m_LogWarnings = true;
    bool m_FireEvents = true;
    AvatarPlayback m_Recorder { kMemAnimation };
    RecorderMode m_RecorderMode = kRecorderModeOffline;
    float m_PlaybackDeltaTime = 0.0f;
    float m_PlaybackTime = 0.0f;
};

void RegisterClass_Animator();
