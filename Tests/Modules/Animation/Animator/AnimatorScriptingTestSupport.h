#pragma once

#include "Modules/Animation/Animator/AnimationMixerPlayable.h"
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Animator/RuntimeAnimatorController.h"
#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Modules/Animation/Animator/InMemoryController.h"

#include <map>
#include <string>
#include <vector>

// Reaches the Animator's played graph and avatar records, which the evaluation passes fill in a
// running game, so scripted calls can be tested on a graph and records the test sets up.
class AnimatorScriptingTestAccess
{
public:
    static void SetGraph(Animator& animator, AnimationPlayable* current, AnimatorControllerPlayable* owned)
    {
        animator.m_CurrentPlayable = current;
        animator.m_OwnedControllerPlayable = owned;
        animator.m_ControllerPlayableCache.clear();
    }
    static void SetPassFlags(Animator& animator, uint32_t flags) { animator.m_PassFlags = flags; }
    static void SetAvatarRecords(Animator& animator, const kelvora::animation::AvatarConstant* constant,
        kelvora::animation::AvatarInput* input, kelvora::animation::AvatarOutput* output,
        kelvora::animation::AvatarMemory* memory)
    {
        Animator::AvatarDataSet& set = animator.m_AvatarDataSet;
        set.m_AvatarConstant = constant;
        set.m_AvatarInput = input;
        set.m_AvatarOutput = output;
        set.m_AvatarMemory = memory;
        set.m_AvatarMemorySize = 0;
        set.m_IsInitialized = constant != nullptr;
    }
    static kelvora::animation::AvatarMemory* AvatarMemory(Animator& animator)
    {
        return animator.m_AvatarDataSet.m_AvatarMemory;
    }
    static size_t AvatarMemorySize(Animator& animator) { return animator.m_AvatarDataSet.m_AvatarMemorySize; }
    // Frees the avatar memory the way the Animator holds it (maybe as a blob copy) and forgets the rest.
    static void ReleaseAvatarMemory(Animator& animator)
    {
        animator.m_AvatarDataSet.ReplaceAvatarMemory(nullptr, 0);
        SetAvatarRecords(animator, nullptr, nullptr, nullptr, nullptr);
    }
    static void SetMatchComplete(Animator& animator, bool complete) { animator.m_MatchComplete = complete; }
};

// A controller the test builds in memory: one layer "Base" whose machine holds the looping state
// "Loop" (the default) and "Once", which plays once. Parameters: "Speed" float (default 1), "Go"
// trigger, "Count" int, "Flag" bool. Both states play no clip.
class ScriptedTestController : public InMemoryController
{
public:
    ScriptedTestController(MemLabelIdentifier label, ObjectCreationMode mode)
        : InMemoryController(label, mode)
    {
    }

    static uint32_t Id(const char* name) { return kelvora::ProcessString(name); }

    void Build()
    {
        using namespace kelvora;
        const char* names[] = { "Speed", "Go", "Count", "Flag" };
        const uint32_t types[] = { kFloatType, kTriggerType, kInt32Type, kBoolType };
        ValueArrayConstant* values = CreateValueArrayConstant(types, 4, m_Arena);
        for (uint32_t i = 0; i < 4; ++i)
            values->m_ValueArray[i].m_ID = Id(names[i]);
        ValueArray* defaults = CreateValueArray(values, m_Arena);
        defaults->m_FloatValues[0] = 1.0f;
        statemachine::StateConstant* states[2];
        const char* stateNames[] = { "Loop", "Once" };
        for (int s = 0; s < 2; ++s)
        {
            animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(0, m_Arena);
            const uint32_t id = Id(stateNames[s]);
            states[s] = statemachine::CreateStateConstant(
                nullptr, 0, 1.0f, 0, false, true, false, 0, 0.0f, 0, &tree, 1, id, id, id, 0, s == 0, m_Arena);
        }
        statemachine::StateMachineConstant* machine
            = statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, nullptr, 0, 1, m_Arena);
        animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, m_Arena);
        layer->m_Binding = Id("Base");
        m_Constant = animation::CreateControllerConstant(1, &layer, 1, &machine, values, defaults, 0, m_Arena);
        for (const char* name : { "Base", "Loop", "Once", "Speed", "Go", "Count", "Flag" })
            Name(name);
        m_Bindings.animationSet = &m_Set;
    }

    // m_Clips stays a list only (the states play no clip), for override controllers built on this one.
    kelvora::animation::AnimationSet m_Set;
    kelvora::memory::ChainedAllocator m_Arena { 4096 };
};

// The avatar records an Animator keeps: for a generic avatar, or for a humanoid whose human the
// caller owns (it must come from the animation arena, as the constant's offsets need).
class ScriptedAvatarRecords
{
public:
    explicit ScriptedAvatarRecords(kelvora::human::Human* human = nullptr)
    {
        m_Constant = m_Allocator.Construct<kelvora::animation::AvatarConstant>(16);
        if (human != nullptr)
            m_Constant->m_Human.Set(human);
        m_Input = kelvora::animation::CreateAvatarInput(m_Constant, m_Allocator);
        m_Output = kelvora::animation::CreateAvatarOutput(m_Constant, true, true, m_Allocator);
        m_Memory = kelvora::animation::CreateAvatarMemory(m_Constant, m_Allocator);
    }
    ~ScriptedAvatarRecords()
    {
        kelvora::animation::DestroyAvatarOutput(m_Output, m_Allocator);
        kelvora::animation::DestroyAvatarInput(m_Input, m_Allocator);
        m_Allocator.Deallocate(m_Constant);
    }
    ScriptedAvatarRecords(const ScriptedAvatarRecords&) = delete;
    ScriptedAvatarRecords& operator=(const ScriptedAvatarRecords&) = delete;

    // The Animator takes the memory: it may replace it with blob copies and frees it at the end
    // (AnimatorScriptingTestAccess::ReleaseAvatarMemory).
    void Bind(Animator& animator)
    {
        AnimatorScriptingTestAccess::SetAvatarRecords(animator, m_Constant, m_Input, m_Output, m_Memory);
    }

    kelvora::memory::KelvoraAllocator m_Allocator { kMemAnimation };
    kelvora::animation::AvatarConstant* m_Constant = nullptr;
    kelvora::animation::AvatarInput* m_Input = nullptr;
    kelvora::animation::AvatarOutput* m_Output = nullptr;
    kelvora::animation::AvatarMemory* m_Memory = nullptr;
};

// An Animator on its own with a controller reference, playing either its own controller playable
// or a mixer over two of them (both on the same controller).
class ScriptedAnimatorGraph
{
public:
    ScriptedAnimatorGraph()
    {
        m_Controller = MakeObject<ScriptedTestController>();
        m_Controller->Build();
        m_Animator = MakeObject<Animator>();
        m_Animator->SetRuntimeAnimatorController(m_Controller);
        for (AnimatorControllerPlayable*& playable : m_Playables)
        {
            playable = VELTO_NEW(AnimatorControllerPlayable, kMemDirector)();
            playable->SetAnimatorController(m_Controller);
        }
        m_Mixer = VELTO_NEW(AnimationMixerPlayable, kMemDirector)();
    }
    ~ScriptedAnimatorGraph()
    {
        AnimatorScriptingTestAccess::SetGraph(*m_Animator, nullptr, nullptr);
        AnimatorScriptingTestAccess::ReleaseAvatarMemory(*m_Animator);
        DestroySingleObject(m_Animator);
        m_Mixer->ClearInputs();
        VELTO_DELETE(m_Mixer, kMemDirector);
        for (AnimatorControllerPlayable* playable : m_Playables)
        {
            playable->SetAnimatorController(nullptr);
            VELTO_DELETE(playable, kMemDirector);
        }
        DestroySingleObject(m_Controller);
    }
    ScriptedAnimatorGraph(const ScriptedAnimatorGraph&) = delete;
    ScriptedAnimatorGraph& operator=(const ScriptedAnimatorGraph&) = delete;

    // The Animator plays its own controller playable.
    void PlayOwned() { AnimatorScriptingTestAccess::SetGraph(*m_Animator, m_Playables[0], m_Playables[0]); }
    // The Animator plays a script's graph: a mixer over both controller playables.
    void PlayMixer()
    {
        if (m_Mixer->GetInputCount() == 0)
            for (AnimatorControllerPlayable* playable : m_Playables)
                Playable::Connect(playable, m_Mixer, -1, -1);
        AnimatorScriptingTestAccess::SetGraph(*m_Animator, m_Mixer, nullptr);
    }
    kelvora::statemachine::StateMachineMemory& Layer0(int playable = 0)
    {
        return *m_Playables[playable]->GetStateMachineMemory(0);
    }

    Animator& GetAnimator() { return *m_Animator; }
    AnimatorControllerPlayable& GetPlayable(int index) { return *m_Playables[index]; }
    ScriptedTestController& GetController() { return *m_Controller; }

private:
    template<class T>
    static T* MakeObject()
    {
        T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        return object;
    }

    ScriptedTestController* m_Controller = nullptr;
    Animator* m_Animator = nullptr;
    AnimatorControllerPlayable* m_Playables[2] = { nullptr, nullptr };
    AnimationMixerPlayable* m_Mixer = nullptr;
};
