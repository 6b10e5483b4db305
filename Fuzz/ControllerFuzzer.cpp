// An animator controller or an override controller read from outside bytes. The first byte picks
// the reader (0 and 1 the streamed readers in either byte order, 2 the safe reader over the object's
// own type tree), the second the object (even a controller, odd an override controller over it),
// the next four seed the parameter values. The object is awakened; a controller whose constant
// passes its checks is played by a controller playable for ten frames of random parameters, layer
// weights and goto requests, with its state, transition and clip queries asked each frame. A bad
// input must end in a refusal or a played controller, never a read outside the data.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Animator/AnimatorOverrideController.h"
#include "Modules/Animation/Director/DirectorManager.h"
#include "Modules/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <cmath>

namespace
{
enum Form
{
    kFormStreamed,
    kFormStreamedSwapped,
    kFormSafe,
    kFormCount
};

// A small generator, so the frames' values come from the seed and not from the object's bytes.
class FuzzRandom
{
public:
    explicit FuzzRandom(uint32_t seed)
        : m_State(seed | 1u)
    {
    }
    uint32_t Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    float Unit() { return float(Next() % 2001u) / 1000.0f - 1.0f; }

private:
    uint32_t m_State;
};

void PlayFrames(RuntimeAnimatorController& controller, FuzzRandom& random)
{
    const kelvora::animation::ControllerConstant* constant = controller.GetAsset();
    if (constant == nullptr)
        return;
    AnimatorControllerPlayable playable;
    playable.SetAnimatorController(&controller);
    const kelvora::ValueArrayConstant* values = constant->m_Values.IsNull() ? nullptr : constant->m_Values.Get();
    const int layers = playable.GetLayerCount();
    for (int frame = 0; frame < 10; ++frame)
    {
        for (uint32_t v = 0; values != nullptr && v < values->m_Count; ++v)
        {
            const uint32_t id = values->m_ValueArray[v].m_ID;
            playable.SetFloat(id, random.Unit() * 4.0f);
            playable.SetInteger(id, int(random.Next() % 7u) - 3);
            playable.SetBool(id, (random.Next() & 1u) != 0);
        }
        const int layer = layers > 0 ? int(random.Next() % uint32_t(layers)) : 0;
        playable.SetLayerWeight(layer, random.Unit());
        if ((random.Next() & 3u) == 0 && !constant->m_StateMachineArray.IsNull() && constant->m_StateMachineCount > 0)
        {
            const kelvora::statemachine::StateMachineConstant* machine = playable.GetStateMachineConstant(layer);
            const uint32_t states = machine != nullptr ? machine->m_StateConstantCount : 0;
            const uint32_t id = states > 0 && !machine->m_StateConstantArray.IsNull()
                ? machine->m_StateConstantArray[random.Next() % states]->m_FullPathID
                : random.Next();
            playable.GotoState(layer, id, random.Unit(), std::fabs(random.Unit()), 0.0f);
        }
        playable.UpdateGraph(std::fabs(random.Unit()) * 0.1f);
        for (int l = -1; l <= layers; ++l)
        {
            AnimatorStateInfo state;
            for (StateInfoIndex which : { kCurrentState, kNextState, kExitState })
                playable.GetAnimatorStateInfo(l, which, state);
            AnimatorTransitionInfo transition;
            playable.GetAnimatorTransitionInfo(l, transition);
            dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
            playable.GetAnimatorClipInfo(l, true, clips);
            playable.GetAnimatorClipInfo(l, false, clips);
            playable.GetAnimatorStateName(l, true);
            playable.IsInTransition(l);
        }
        playable.ClearFirstEvaluationFlag();
    }
    playable.GetParameters();
    playable.SetAnimatorController(nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    GetDirectorManager();
    FuzzBeginInput();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % kFormCount;
    const bool overriding = (input.TakeByte() & 1) != 0;
    FuzzRandom random(input.TakeU32());
    if (overriding)
    {
        // The override controller keeps its own read replacements over a base built here empty.
        AnimatorOverrideController* object
            = VELTO_NEW(AnimatorOverrideController, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        FuzzReadObjectInForm(*object, form, input.Rest(), input.RestSize());
        object->AwakeFromLoad(kDidLoadFromDisk);
        object->GetAnimationClips();
        object->GetOverrideClips();
        object->GetAnimationSetBindings();
        object->PerformOverrideClipListCleanup();
        AnimatorOverrideController::GetEffectiveController(object);
        PlayFrames(*object, random);
        DestroySingleObject(object);
    }
    else
    {
        AnimatorController* object
            = VELTO_NEW(AnimatorController, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        FuzzReadObjectInForm(*object, form, input.Rest(), input.RestSize());
        object->AwakeFromLoad(kDidLoadFromDisk);
        PlayFrames(*object, random);
        DestroySingleObject(object);
    }
    return 0;
}
