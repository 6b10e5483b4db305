#pragma once

#include "Modules/Animation/Animator/AnimationPlayable.h"
#include "Modules/Animation/Animator/AnimatorControllerParameter.h"
#include "Modules/Animation/Animator/AnimatorInfo.h"
#include "Modules/Animation/Animator/StateMachineBehaviourPlayer.h"
#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstdint>
#include <vector>

class AnimationLayerMixerPlayable;
class AnimatorController;
class MonoBehaviour;
class RuntimeAnimatorController;
class UserList;
namespace kelvora
{
namespace animation
{
struct ControllerConstant;
struct ControllerInput;
struct ControllerMemory;
struct ControllerWorkspace;
struct GotoStateRecord;
} // namespace animation
namespace statemachine
{
struct StateMachineConstant;
struct StateMachineMemory;
} // namespace statemachine
} // namespace kelvora

// Plays a controller: it owns the controller's run-time records, builds below itself a layer mixer
// whose input l is the motion-set mixer of layer l, advances every state machine once a frame in
// its PrepareFrame, and answers the parameter, layer and state queries of scripts and the Animator.
class AnimatorControllerPlayable : public AnimationPlayable, public IStateMachineBehaviourSender
{
public:
    // The records built for one constant; m_ControllerMemorySize is 0 while the memory is the record
    // CreateControllerMemory made, else the size of the block it was copied into.
    class Memory
    {
    public:
        virtual ~Memory() = default;

        kelvora::animation::ControllerConstant* m_ControllerConstant = nullptr;
        kelvora::animation::ControllerInput* m_ControllerInput = nullptr;
        kelvora::animation::ControllerMemory* m_ControllerMemory = nullptr;
        kelvora::animation::ControllerWorkspace* m_ControllerWorkspace = nullptr;
        uint32_t m_ControllerMemorySize = 0;
    };

    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    // Controller and graph.
    void SetAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetAnimatorController() const { return m_AnimatorController; }
    // Replaces the controller and the generated graph only: the state machines keep their state.
    void SetOverrideController(RuntimeAnimatorController* controller);
    void SyncControllerConstant();
    void RebuildMemory();
    void ClearMemory();
    void GenerateGraph();
    bool IsInitialized() const override;
    bool HasStateMachineBehaviour() const override { return !m_Behaviours.empty(); }
    const dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehaviours() const override { return m_Behaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override;
    Playable* GetStateMachineMixer(int layer) const;
    const kelvora::statemachine::StateMachineConstant* GetStateMachineConstant(int layer) const;
    kelvora::statemachine::StateMachineMemory* GetStateMachineMemory(int layer) const;
    const Memory& GetMemory() const { return m_Memory; }
    StateMachineBehaviourPlayer& GetBehaviourPlayer() { return m_StateMachineBehaviourPlayer; }

    // Frame.
    void PrepareFrame(const FrameData& frameData, Playable* parent) override;
    void PrepareFrame(const FrameData& frameData, Playable* parent, bool force);
    // Advances every state machine by deltaTime; the Animator calls it for manual updates too.
    void UpdateGraph(float deltaTime);
    void PreProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
        const kelvora::animation::AnimationNodeState* nodeState) override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output) override;
    void ClearFirstEvaluationFlag();
    // Recorder support: the memory becomes one blob block, so that recorded frames (blob copies of
    // it) can be copied over it in place; a recorded frame's memory then replaces the current one.
    void PrepareForPlayback();
    void SetRecorderData(const kelvora::animation::ControllerMemory* recorded);
    void SetAnimatorSpeed(float speed);

    // Graph services.
    void AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant) override;
    void CollectAnimatorControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables) override;
    void AddObjectUser(UserList& users) override;
    // This playable's own behaviour objects: clones of its controller's behaviours, except those
    // shared between animators, which are used as they are. Built once per list.
    void SetupStateMachineBehaviours(Object* animator) override;
    void CleanupStateMachineBehaviours() override;
    // The first behaviour of that script class or one derived from it, or null.
    MonoBehaviour* GetBehaviour(MonoClass* klass) const;
    dynamic_array<MonoBehaviour*> GetBehaviours(MonoClass* klass) const;
    void GetAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    void ClearBindings() override;
    Object* GetAsset() override;
    void DeallocateResources() override;
    void Destroy(kelvora::memory::Allocator& allocator) override;

    // Parameters: each returns a GetSetValueResult.
    GetSetValueResult GetFloat(uint32_t id, float& value) const;
    GetSetValueResult SetFloat(uint32_t id, const float& value);
    GetSetValueResult GetInteger(uint32_t id, int& value) const;
    GetSetValueResult SetInteger(uint32_t id, const int& value);
    GetSetValueResult GetBool(uint32_t id, bool& value) const;
    GetSetValueResult SetBool(uint32_t id, const bool& value);
    GetSetValueResult SetTrigger(uint32_t id);
    GetSetValueResult ResetTrigger(uint32_t id);
    GetSetValueResult ParameterControlledByCurve(uint32_t id) const;
    bool HasParameter(uint32_t id) const;
    // Warn of each reason a result carries, naming the parameter (or "Hash %d").
    void ValidateParameterString(GetSetValueResult result, const char* name) const;
    void ValidateParameterID(GetSetValueResult result, uint32_t id) const;
    std::vector<AnimatorControllerParameter> GetParameters() const;
    VeltoStr ResolveHash(uint32_t id) const;

    // Layers and states.
    int GetLayerCount() const;
    bool ValidateLayerIndex(int layer) const;
    VeltoStr GetLayerName(int layer) const;
    int GetLayerIndex(const char* name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    bool IsInTransition(int layer) const;
    bool HasState(int layer, uint32_t stateID) const;
    void GotoState(int layer, uint32_t stateID, float normalizedTime, float transitionDuration, float transitionTime);
    void GotoStateInFixedTime(
        int layer, uint32_t stateID, float fixedTime, float transitionDuration, float transitionTime);
    bool ValidateGoToState(int& layer, uint32_t& stateID) const;
    bool GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info) const;
    bool GetAnimatorStateInfoFromStateIndex(int layer, uint32_t stateIndex, AnimatorStateInfo& info) const;
    VeltoStr GetAnimatorStateName(int layer, bool current) const;
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const;
    bool GetAnimatorClipInfo(int layer, bool current, dynamic_array<AnimatorClipInfo>& clips) const;

private:
    struct MotionSetMixers
    {
        Playable** m_Mixers = nullptr;
        uint32_t m_Count = 0;
    };

    const kelvora::ValueConstant* FindParameter(uint32_t id, GetSetValueResult& result) const;
    bool IsCurveDriven(uint32_t id) const;
    template<typename T>
    GetSetValueResult GetValue(uint32_t id, T& value, bool (*accepts)(uint32_t type)) const;
    template<typename T>
    GetSetValueResult SetValue(uint32_t id, const T& value, bool (*accepts)(uint32_t type));
    AnimationLayerMixerPlayable* GetLayerMixer() const;
    // Validates the request's layer and state, then leaves the request for the layer's next frame.
    void RequestGoto(int layer, kelvora::animation::GotoStateRecord record);
    int InstanceIDForMessages() const;
    // The controller whose states the constant describes (an override controller's base).
    AnimatorController* GetEffectiveAnimatorController() const;
    void FreeMotionSetMixers();

    RuntimeAnimatorController* m_AnimatorController = nullptr;
    Memory m_Memory;
    StateMachineBehaviourPlayer m_StateMachineBehaviourPlayer;
    dynamic_array<PPtr<MonoBehaviour>> m_Behaviours { kMemAnimation };
    MotionSetMixers* m_MotionSetMixers = nullptr;
    uint32_t m_MotionSetMixerCount = 0;
};

// The first layer of motion set 0 whose state machine has the state: both indices, else false.
bool GetLayerAndStateIndex(
    const kelvora::animation::ControllerConstant* constant, uint32_t stateID, int* layer, int* stateIndex);
