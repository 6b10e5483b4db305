#include "Modules/Animation/Animator/StateMachineBehaviourMethods.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
const char* const kStateMethodNames[] = { "OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove", "OnStateIK" };
const char* const kStateMachineMethodNames[] = { "OnStateMachineEnter", "OnStateMachineExit" };
const int kStateMethodCount = sizeof(kStateMethodNames) / sizeof(kStateMethodNames[0]);

MonoClass* EngineClass(const char* nameSpace, const char* name)
{
    MonoImage* image = GetScriptingManager().GetCommonClasses().engineImage;
    return image != nullptr ? mono_velto_class_from_name(image, nameSpace, name) : nullptr;
}

// Only a behaviour's own method is a callback: one the behaviour base class declares is not.
bool OverridesBehaviourBase(ScriptingMethodMono method)
{
    MonoClass* base = GetCoreScriptingClasses().stateMachineBehaviour;
    return base == nullptr || scripting_method_get_class(method) != base;
}

// The listed parameters, optionally followed by the controller playable.
ScriptingMethodMono CheckCallback(
    ScriptingMethodMono method, MonoClass* klass, Object* object, MonoClass** expected, int listedCount)
{
    if (!OverridesBehaviourBase(method))
        return ScriptingMethodMono();
    expected[listedCount] = EngineClass("VeltoEngine.Experimental.Director", "AnimatorControllerPlayable");
    const int count = scripting_method_get_argument_count(method) == listedCount + 1 ? listedCount + 1 : listedCount;
    return CheckMethodParameters(method, klass, expected, count, object) ? method : ScriptingMethodMono();
}

// (Animator, AnimatorStateInfo, int[, AnimatorControllerPlayable])
ScriptingMethodMono StateChangeValidateCallback(ScriptingMethodMono method, MonoClass* klass, Object* object)
{
    MonoClass* expected[4] = { GetCoreScriptingClasses().animator, EngineClass("VeltoEngine", "AnimatorStateInfo"),
        GetScriptingManager().GetCommonClasses().int32, nullptr };
    return CheckCallback(method, klass, object, expected, 3);
}

// (Animator, int[, AnimatorControllerPlayable])
ScriptingMethodMono StateMachineValidateCallback(ScriptingMethodMono method, MonoClass* klass, Object* object)
{
    MonoClass* expected[3]
        = { GetCoreScriptingClasses().animator, GetScriptingManager().GetCommonClasses().int32, nullptr };
    return CheckCallback(method, klass, object, expected, 2);
}
} // namespace

void RegisterStateMachineBehaviourMethods()
{
    for (int index = 0; index < kStateMethodCount; ++index)
        RegisterValidateMethodCallback(
            kFirstAnimatorSlot + index, &StateChangeValidateCallback, kStateMethodNames[index]);
    for (int index = 0; index < 2; ++index)
        RegisterValidateMethodCallback(kFirstAnimatorSlot + kStateMethodCount + index, &StateMachineValidateCallback,
            kStateMachineMethodNames[index]);
}

void UnregisterStateMachineBehaviourMethods()
{
    for (int slot = kFirstAnimatorSlot; slot <= kLastAnimatorSlot; ++slot)
        RegisterValidateMethodCallback(slot, nullptr, nullptr);
}
