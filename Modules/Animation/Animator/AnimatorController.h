#pragma once

#include "Modules/Animation/Animator/RuntimeAnimatorController.h"
#include "Modules/Animation/Animator/StateMachineBehaviourVectorDescription.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"

class MonoBehaviour;

// The controller asset of the game's data: its compiled constant, read into one block of its own
// arena, the clips the constant's leaves index, the names of its ids and its behaviours. Awakening
// checks every index of the constant (one that fails is refused whole) and binds the clips.
class AnimatorController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController)
    DECLARE_OBJECT_SERIALIZE()

    AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AnimatorController() override;

    static void InitializeClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    kelvora::animation::ControllerConstant* GetAsset() override { return m_Controller; }
    VeltoEngine::Animation::AnimationSetBindings* GetAnimationSetBindings() override { return m_AnimationSetBindings; }
    AnimationClipVector GetAnimationClips() const override { return m_AnimationClips; }
    AnimationClipVector GetAnimationClipsToRegister() const override { return m_AnimationClips; }
    VeltoStr StringFromID(uint32_t id) const override;
    const dynamic_array<PPtr<MonoBehaviour>>& GetBehaviours() const { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const
    {
        return m_StateMachineBehaviourVectorDescription;
    }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Back to the state the factory made: no constant, bindings, names, clips or behaviours.
    void ClearAsset();
    void MainThreadCleanup() override;
    void OnInvalidateAnimatorController();
    void OnInvalidateAnimatorControllerAndRebuildDependencies();

    // In-memory building (the game-data builder, tests): the constant must live in GetAllocator().
    kelvora::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetController(kelvora::animation::ControllerConstant* constant, uint32_t size);
    void SetAnimationClips(const AnimationClipVector& clips) { m_AnimationClips = clips; }
    TOSMap& GetTOS() { return m_TOS; }
    void SetBehaviours(
        const dynamic_array<PPtr<MonoBehaviour>>& behaviours, const StateMachineBehaviourVectorDescription& description)
    {
        m_StateMachineBehaviours = behaviours;
        m_StateMachineBehaviourVectorDescription = description;
    }

private:
    AnimationClipVector m_AnimationClips { kMemAnimation };
    kelvora::memory::ChainedAllocator m_Allocator;
    kelvora::animation::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    VeltoEngine::Animation::AnimationSetBindings* m_AnimationSetBindings = nullptr;
    TOSMap m_TOS;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    dynamic_array<PPtr<MonoBehaviour>> m_StateMachineBehaviours { kMemAnimation };
};

void RegisterClass_AnimatorController();
