#pragma once

#include "Modules/Animation/Director/DirectorPlayer.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>

class Avatar;
class RuntimeAnimatorController;
class AnimatorController;
class AnimatorOverrideController;
class AnimationPlayable;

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
    void SetSpeed(float speed) { m_Speed = speed; }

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
};

void RegisterClass_Animator();
