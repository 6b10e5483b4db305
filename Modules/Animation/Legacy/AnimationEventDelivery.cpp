#include "Modules/Animation/Legacy/AnimationEventDelivery.h"

#include "Modules/Animation/Clip/AnimationEvent.h"
#include "Modules/Animation/Legacy/AnimationEventToMono.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace
{
const int kEventScriptBehaviourClassID = 114;

AnimationEventDelivery* s_AnimationEventDelivery = nullptr;

void LogUnsupportedEventSignature(MonoBehaviour& behaviour, const AnimationEvent& event)
{
    DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, behaviour.GetInstanceID(),
        "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the "
        "parameter can only be: string, float, int, enum, Object and AnimationEvent.",
        event.functionName.c_str(), behaviour.GetScriptClassName().c_str());
}

// The class an object argument is checked against: a script behaviour's script class, else the
// managed class of the object's native class.
MonoClass* EventObjectClass(Object& object)
{
    if (object.GetClassID() == kEventScriptBehaviourClassID)
        return static_cast<MonoBehaviour&>(object).GetClass();
    return GetScriptingManager().ClassIDToScriptingClass(object.GetClassID());
}

// Fills the argument for the method's one parameter; false for a parameter the event cannot fill.
bool PrepareEventArgument(MonoType* parameter, AnimationEvent& event, ScriptingArguments& arguments)
{
    const int code = scripting_type_get_type(parameter);
    MonoClass* parameterClass = scripting_type_get_class_or_element_class(parameter);
    if (code == MONO_TYPE_R4)
    {
        arguments.AddFloat(event.floatParameter);
        return true;
    }
    if (code == MONO_TYPE_I4)
    {
        arguments.AddInt(event.intParameter);
        return true;
    }
    if (code == MONO_TYPE_STRING)
    {
        arguments.AddString(event.data.c_str());
        return true;
    }
    if (parameterClass != nullptr && parameterClass == GetManagedAnimationEventClass())
    {
        arguments.AddObject(NewManagedAnimationEvent(event));
        return true;
    }
    MonoClass* objectRoot = GetCoreScriptingClasses().object;
    if (code == MONO_TYPE_CLASS && parameterClass != nullptr && objectRoot != nullptr
        && (parameterClass == objectRoot || scripting_class_is_subclass_of(parameterClass, objectRoot)))
    {
        Object* object = event.objectReferenceParameter;
        if (object == nullptr)
        {
            arguments.AddObject(nullptr);
            return true;
        }
        MonoClass* objectClass = EventObjectClass(*object);
        if (objectClass == nullptr
            || !(objectClass == parameterClass || scripting_class_is_subclass_of(objectClass, parameterClass)))
            return false;
        arguments.AddObject(Scripting::ScriptingWrapperFor(object));
        return true;
    }
    if (code == MONO_TYPE_VALUETYPE && parameterClass != nullptr && scripting_class_is_enum(parameterClass))
    {
        arguments.AddEnum(event.intParameter);
        return true;
    }
    return false;
}

void DeliverToBehaviour(MonoBehaviour& behaviour, AnimationEvent& event)
{
    MonoObject* instance = behaviour.GetInstance();
    if (instance == nullptr)
        return;
    const ScriptingMethodMono method = behaviour.FindMethod(event.functionName.c_str());
    if (method.IsNull())
        return;
    ScriptingArguments arguments;
    const int count = scripting_method_get_argument_count(method);
    if (count > 1
        || (count == 1 && !PrepareEventArgument(scripting_method_get_nth_argumenttype(method, 0), event, arguments)))
    {
        LogUnsupportedEventSignature(behaviour, event);
        return;
    }
    const bool previous = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    ScriptingInvocation invocation(instance, method);
    invocation.arguments = arguments;
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    MonoObject* exception = nullptr;
    MonoObject* returned = invocation.Invoke(&exception);
    SetDisableImmediateDestruction(previous);
    if (exception == nullptr && returned != nullptr)
        behaviour.HandleCoroutineReturnValue(method, returned);
}
} // namespace

void SetAnimationEventDelivery(AnimationEventDelivery* delivery)
{
    s_AnimationEventDelivery = delivery;
}

bool FireEvent(AnimationEvent& event, Velto::Component& component, AnimationState* state, AnimatorStateInfo* stateInfo,
    AnimatorClipInfo* clipInfo)
{
    if (s_AnimationEventDelivery != nullptr)
        return s_AnimationEventDelivery(event, component, state, stateInfo, clipInfo);
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Velto::Component* target = gameObject->GetComponentPtrAtIndex(i);
        if (target == nullptr || target->GetClassID() != kEventScriptBehaviourClassID)
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*target);
        if (behaviour.GetInstance() == nullptr)
            continue;
        event.stateSender = state;
        event.animatorStateInfo = stateInfo;
        event.animatorClipInfo = clipInfo;
        DeliverToBehaviour(behaviour, event);
        event.stateSender = nullptr;
        event.animatorStateInfo = nullptr;
        event.animatorClipInfo = nullptr;
    }
    return true;
}
