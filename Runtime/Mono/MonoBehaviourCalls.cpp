// The ways a script component reaches its managed instance's methods, and engine messages.
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace
{
enum RuntimeTypeCode
{
    kTypeCodeFirstPrimitive = MONO_TYPE_BOOLEAN,
    kTypeCodeLastPrimitive = MONO_TYPE_R8,
};

MonoClass* ParameterClass(const ScriptingMethodMono& method, int index)
{
    MonoType* type = scripting_method_get_nth_argumenttype(method, index);
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

bool IsSameOrSubclass(MonoClass* klass, MonoClass* base)
{
    return klass != nullptr && base != nullptr && (klass == base || mono_class_is_subclass_of(klass, base, false));
}

// The boxed value of a numeric argument converted to the parameter's primitive, or null.
MonoObject* ConvertPrimitive(int parameterCode, MonoObject* argument, int argumentCode)
{
    if (argumentCode != MONO_TYPE_I4 && argumentCode != MONO_TYPE_R4 && argumentCode != MONO_TYPE_R8)
        return nullptr;
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    void* data = mono_object_unbox(argument);
    double value;
    if (argumentCode == MONO_TYPE_I4)
        value = *static_cast<int32_t*>(data);
    else if (argumentCode == MONO_TYPE_R4)
        value = *static_cast<float*>(data);
    else if (argumentCode == MONO_TYPE_R8)
        value = *static_cast<double*>(data);
    else
        return nullptr;
    if (parameterCode == MONO_TYPE_I4 && (argumentCode == MONO_TYPE_R4 || argumentCode == MONO_TYPE_R8))
    {
        int32_t converted = TruncateToInt32(value);
        return scripting_value_box(common.int32, &converted);
    }
    if (parameterCode == MONO_TYPE_R4 && (argumentCode == MONO_TYPE_I4 || argumentCode == MONO_TYPE_R8))
    {
        float converted = static_cast<float>(value);
        return scripting_value_box(common.single, &converted);
    }
    if (parameterCode == MONO_TYPE_R8 && (argumentCode == MONO_TYPE_I4 || argumentCode == MONO_TYPE_R4))
    {
        double converted = value;
        return scripting_value_box(common.doubleType, &converted);
    }
    return nullptr;
}

// Adds the argument when it fits the one parameter; answers whether it was added.
bool AddArgumentForParameter(ScriptingInvocation& invocation, const ScriptingMethodMono& method, MonoObject* argument)
{
    MonoType* parameterType = scripting_method_get_nth_argumenttype(method, 0);
    const int parameterCode = scripting_type_get_type(parameterType);
    MonoClass* parameterClass = mono_class_from_mono_type(parameterType);
    MonoClass* argumentClass = mono_object_get_class(argument);
    const int argumentCode = scripting_type_get_type(mono_class_get_type(argumentClass));
    if (parameterCode >= kTypeCodeFirstPrimitive && parameterCode <= kTypeCodeLastPrimitive)
    {
        if (argumentCode == parameterCode)
        {
            invocation.arguments.AddStruct(mono_object_unbox(argument));
            return true;
        }
        MonoObject* converted = ConvertPrimitive(parameterCode, argument, argumentCode);
        if (converted == nullptr)
            return false;
        invocation.arguments.AddStruct(mono_object_unbox(converted));
        return true;
    }
    switch (parameterCode)
    {
    case MONO_TYPE_VALUETYPE:
        if (argumentClass != parameterClass)
            return false;
        invocation.arguments.AddStruct(mono_object_unbox(argument));
        return true;
    case MONO_TYPE_CLASS:
        if (!IsSameOrSubclass(argumentClass, parameterClass))
            return false;
        break;
    case MONO_TYPE_STRING:
        if (argumentCode != MONO_TYPE_STRING)
            return false;
        break;
    case MONO_TYPE_OBJECT:
        break;
    default:
        return false;
    }
    invocation.arguments.AddObject(argument);
    return true;
}
} // namespace

MonoObject* MonoBehaviour::CallMethodIfAvailable(int slot)
{
    if (m_Methods == nullptr || m_Methods[slot].IsNull() || !IsActive())
        return nullptr;
    ScriptingInvocation invocation(GetInstance(), m_Methods[slot]);
    invocation.objectInstanceIDContextForException = GetInstanceID();
    return invocation.Invoke();
}

bool MonoBehaviour::CallMethodInactive(const ScriptingMethodMono& method)
{
    if (method.IsNull())
        return true;
    MonoObject* instance = GetInstance();
    ScriptingInvocation invocation(instance, method);
    invocation.objectInstanceIDContextForException = Scripting::GetInstanceIDFromScriptingWrapper(instance);
    invocation.logException = true;
    invocation.AdjustArgumentsToMatchMethod();
    if (!invocation.arguments.CheckArgumentsAgainstMethod(method))
        return true;
    invocation.InvokeChecked();
    return invocation.exception == nullptr;
}

bool MonoBehaviour::CallMethodInactive(const char* name)
{
    MonoClass* klass = GetClass();
    if (klass == nullptr)
        return false;
    ScriptingMethodMono method
        = Scripting::GetMethodWithSearchOptions(klass, name, ScriptingMethodFiltering::kWithoutArguments);
    if (method.IsNull())
        return false;
    CallMethodInactive(method);
    return true;
}

ScriptingMethodMono MonoBehaviour::FindMethod(const char* name) const
{
    MonoClass* klass = GetClass();
    if (GetInstance() == nullptr || klass == nullptr)
        return ScriptingMethodMono();
    return Scripting::GetMethodWithSearchOptions(klass, name, ScriptingMethodFiltering::kInstanceMethods);
}

MonoObject* MonoBehaviour::InvokeMethodOrCoroutineChecked(
    const ScriptingMethodMono& method, MonoObject* argument, MonoObject** exception)
{
    *exception = nullptr;
    ScriptingInvocation invocation(GetInstance(), method);
    invocation.logException = false;
    const int parameterCount = scripting_method_get_argument_count(method);
    if (parameterCount == 0)
        return invocation.Invoke(exception);
    if (parameterCount > 1 || argument == nullptr)
    {
        const char* methodName = scripting_method_get_name(method);
        VeltoStr message = Format("Failed to call function %s of class %s\n", methodName, GetScriptClassName().c_str());
        message += argument == nullptr
            ? Format("Calling function %s with no parameters but the function requires %d.", methodName, parameterCount)
            : Format("Calling function %s with 1 parameter but the function requires %d.", methodName, parameterCount);
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
        return nullptr;
    }
    if (AddArgumentForParameter(invocation, method, argument) && invocation.arguments.GetCount() == 1)
        return invocation.Invoke(exception);

    // No direct fit: the engine assembly converts by reflection.
    ScriptingInvocation reflection(GetCoreScriptingClasses().invokeMember);
    reflection.logException = false;
    reflection.arguments.AddObject(GetInstance());
    reflection.arguments.AddString(scripting_method_get_name(method));
    reflection.arguments.AddObject(argument);
    return reflection.Invoke(exception);
}

Coroutine* MonoBehaviour::InvokeMethodOrCoroutineChecked(const ScriptingMethodMono& method, MonoObject* argument)
{
    MonoObject* exception = nullptr;
    MonoObject* result = InvokeMethodOrCoroutineChecked(method, argument, &exception);
    if (exception != nullptr)
    {
        Scripting::LogException(exception, Scripting::GetInstanceIDFromScriptingWrapper(GetInstance()), std::string());
        return nullptr;
    }
    return result != nullptr ? HandleCoroutineReturnValue(method, result) : nullptr;
}

Coroutine* MonoBehaviour::HandleCoroutineReturnValue(const ScriptingMethodMono& method, MonoObject* returned)
{
    MonoType* returnType = scripting_method_get_returntype(method);
    if (returnType == nullptr
        || mono_class_from_mono_type(returnType) != GetScriptingManager().GetCommonClasses().iEnumerator)
        return nullptr;
    return CreateCoroutine(returned, method);
}

bool MonoBehaviour::CanHandleNotifications(void* receiver, int messageID, MessageData&)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    return behaviour.GetInstance() != nullptr && behaviour.m_Methods != nullptr
        && !behaviour.m_ScriptCache->GetMethod(kMessageSlotBase + messageID).IsNull();
}

void MonoBehaviour::HandleNotifications(void* receiver, int messageID, MessageData& data)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    if (!behaviour.ShouldRunBehaviour() || behaviour.GetInstance() == nullptr || behaviour.m_Methods == nullptr)
        return;
    const ScriptingMethodMono& method = behaviour.m_ScriptCache->GetMethod(kMessageSlotBase + messageID);
    if (method.IsNull())
        return;
    const MessageIdentifier message = Velto::GameObject::GetMessageHandler().MessageIDToMessageIdentifier(messageID);
    if (!behaviour.GetEnabled() && message.HasOption(MessageIdentifier::kDontSendToDisabled))
        return;

    ScriptingInvocation invocation(behaviour.GetInstance(), method);
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    switch (data.type)
    {
    case MessageIdentifier::kNoParameter:
        break;
    case MessageIdentifier::kIntParameter:
        invocation.arguments.AddInt(data.GetData<int>());
        break;
    case MessageIdentifier::kBoolParameter:
        invocation.arguments.AddBoolean(data.GetData<bool>());
        break;
    case MessageIdentifier::kFloatParameter:
        invocation.arguments.AddFloat(data.GetData<float>());
        break;
    case MessageIdentifier::kScriptingObjectParameter:
    {
        MonoObject* object = reinterpret_cast<MonoObject*>(data.scriptingObject);
        MonoClass* expected = scripting_method_get_argument_count(method) > 0 ? ParameterClass(method, 0) : nullptr;
        if (object != nullptr && expected != nullptr && !IsSameOrSubclass(mono_object_get_class(object), expected))
        {
            DebugStringToFile(Format("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                  scripting_method_get_name(method), scripting_class_get_name(expected),
                                  scripting_class_get_name(mono_object_get_class(object)))
                                  .c_str(),
                0, __FILE__, __LINE__, kLogModeScriptingError, behaviour.GetInstanceID());
            return;
        }
        invocation.arguments.AddObject(object);
        break;
    }
    case MessageIdentifier::kCollisionParameter:
    {
        // The 3D physics module converts its own collisions; without it scripts receive null.
        IPhysics* physics = GetIPhysics();
        invocation.arguments.AddObject(physics != nullptr
                ? reinterpret_cast<MonoObject*>(physics->ConvertContactToMono(data.GetData<Collision*>()))
                : nullptr);
        break;
    }
    case MessageIdentifier::kCollision2DParameter:
    {
        // The 2D physics module converts its own collisions; without it scripts receive null.
        IPhysics2D* physics2D = GetIPhysics2D();
        invocation.arguments.AddObject(physics2D != nullptr
                ? reinterpret_cast<MonoObject*>(physics2D->ConvertCollision2DToScripting(data.GetData<Collision2D*>()))
                : nullptr);
        break;
    }
    default:
        invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(data.GetData<Object*>()));
        break;
    }
    invocation.AdjustArgumentsToMatchMethod();
    MonoObject* exception = nullptr;
    MonoObject* result = invocation.Invoke(&exception);
    if (exception == nullptr && result != nullptr)
        behaviour.HandleCoroutineReturnValue(method, result);
}

int MonoBehaviour::CalculateSupportedMessages()
{
    if (GetInstance() == nullptr || m_ScriptCache == nullptr)
        return 0;
    auto has = [this](const MessageIdentifier& message)
    { return message.messageID >= 0 && !m_ScriptCache->GetMethod(kMessageSlotBase + message.messageID).IsNull(); };
    int mask = 0;
    if (has(kStayContact))
        mask |= 1;
    if (has(kEnterContact) || has(kExitContact))
        mask |= 2;
    if (has(kOnWillRenderObject))
        mask |= 16;
    if (has(kAnimatorMove))
        mask |= 64;
    if (has(kAnimatorIK))
        mask |= 128;
    if (has(kCollisionEnter2D) || has(kCollisionExit2D) || has(kCollisionStay2D))
        mask |= 256;
    if (has(kStayTrigger))
        mask |= 512;
    return mask;
}

MonoArray* MonoBehaviour::RequiredComponentsOf(MonoClass* klass)
{
    ScriptingInvocation invocation(GetCoreScriptingClasses().getRequiredComponents);
    invocation.arguments.AddObject(scripting_class_get_object(klass));
    return reinterpret_cast<MonoArray*>(invocation.Invoke());
}
