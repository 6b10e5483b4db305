#pragma once

#include "Modules/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"

#include <cstdint>

// Plays the state machines of a base controller with some of its clips replaced: the constant, the
// names and the behaviours are the base's, the clip list and its bindings its own. Bases may be
// override controllers themselves; the first plain controller down the chain is the effective one.
class AnimatorOverrideController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(AnimatorOverrideController, RuntimeAnimatorController)
    DECLARE_OBJECT_SERIALIZE()

    typedef PPtr<AnimationClip> (*ClipPick)(const AnimationClipOverride& entry);

    AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;

    static void InitializeClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The controller interface, through the base.
    kelvora::animation::ControllerConstant* GetAsset() override;
    VeltoEngine::Animation::AnimationSetBindings* GetAnimationSetBindings() override;
    AnimationClipVector GetAnimationClips() const override;
    AnimationClipVector GetAnimationClipsToRegister() const override { return GetOverrideClips(); }
    VeltoStr StringFromID(uint32_t id) const override;
    const dynamic_array<AnimationClipOverride>* GetAnimationClipOverrideVector() const override { return &m_Clips; }

    // The base's clips, and the lists with the replacements applied.
    AnimationClipVector GetOriginalClips() const;
    PPtr<AnimationClip> GetOriginalClip(const char* name) const;
    AnimationClipVector GetOverrideClips() const;
    PPtr<AnimationClip> FindAnimationClipInMap(
        const PPtr<AnimationClip>& clip, ClipPick pick, PPtr<AnimationClip> fallback) const;
    PPtr<AnimationClip> GetClip(const char* name, bool effective) const;
    PPtr<AnimationClip> GetClip(const PPtr<AnimationClip>& clip, bool effective) const;
    static PPtr<AnimationClip> ReturnOriginal(const AnimationClipOverride& entry) { return entry.m_OriginalClip; }
    static PPtr<AnimationClip> ReturnOverride(const AnimationClipOverride& entry) { return entry.m_OverrideClip; }
    static PPtr<AnimationClip> ReturnEffective(const AnimationClipOverride& entry);

    // Editing: every change drops the bindings (unless told not to) and tells the users. A base whose
    // chain of bases comes back to this controller is refused with an error, here and on load.
    void SetClip(const char* name, const PPtr<AnimationClip>& clip, bool rebuild);
    void SetClip(const PPtr<AnimationClip>& original, const PPtr<AnimationClip>& clip, bool rebuild);
    void SetAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetAnimatorController() const { return m_Controller; }
    void ManualDirty();
    void OnInvalidateAnimatorController();
    void PerformOverrideClipListCleanup();
    const dynamic_array<AnimationClipOverride>& GetClips() const { return m_Clips; }

    void BuildAsset();
    void ClearAsset();

    // The first controller down the chain that is not an override controller; null for a chain
    // without a plain controller at its end or one that comes back on itself.
    static RuntimeAnimatorController* GetEffectiveController(RuntimeAnimatorController* controller);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

private:
    // Follows the bases from controller on, through every override controller, to the first plain
    // controller; null when the chain ends without one, or when it meets an override controller
    // again (comesBack), taker counting as met when given.
    static RuntimeAnimatorController* FollowBases(
        RuntimeAnimatorController* controller, const AnimatorOverrideController* taker, bool& comesBack);
    // Whether taking base as the base would make a chain that comes back on itself; logs the refusal.
    bool RefusesAsBase(RuntimeAnimatorController* base) const;

    PPtr<RuntimeAnimatorController> m_Controller;
    dynamic_array<AnimationClipOverride> m_Clips { kMemAnimation };
    VeltoEngine::Animation::AnimationSetBindings* m_AnimationSetBindings = nullptr;
    kelvora::memory::KelvoraAllocator m_Allocator;
    UserListNode m_BaseUser;
    mutable AnimationClipVector m_EffectiveClips { kMemAnimation };
};

void RegisterClass_AnimatorOverrideController();
