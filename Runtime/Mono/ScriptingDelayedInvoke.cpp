#include "Runtime/Mono/ScriptingDelayedInvoke.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Objects/Managers/DelayedCallManager.h"

#include <cstring>

namespace
{
const int kInvokeModes = DelayedCallManager::kDelayedCallFixedStep | DelayedCallManager::kDelayedCallFrame;

void InvokeByName(Object* object, void* userData)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    if (behaviour->GetInstance() != nullptr)
        behaviour->CallMethodInactive(static_cast<const char*>(userData));
}

void FreeName(void* userData)
{
    mono_free(userData);
}

bool SameName(void* userData, void* name)
{
    return strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0;
}

PPtr<Object> Target(MonoBehaviour* behaviour)
{
    return PPtr<Object>(behaviour);
}
} // namespace

namespace Scripting
{
char* ScriptingStringToAllocatedChars(MonoString* string)
{
    return string != nullptr ? mono_string_to_utf8(string) : nullptr;
}

void InvokeDelayed(MonoBehaviour* behaviour, MonoString* methodName, float delay, float repeatRate)
{
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
    {
        RaiseMonoException("Invoke repeat rate has to be larger than 0.00001F)");
        return;
    }
    char* name = ScriptingStringToAllocatedChars(methodName);
    if (name == nullptr)
        return;
    CallDelayed(&InvokeByName, Target(behaviour), delay, name, repeatRate, &FreeName, kInvokeModes);
}

void CancelInvoke(MonoBehaviour* behaviour, MonoString* methodName)
{
    char* name = ScriptingStringToAllocatedChars(methodName);
    if (name == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(Target(behaviour), &InvokeByName, &SameName, name);
    mono_free(name);
}

void CancelInvoke(MonoBehaviour* behaviour)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(Target(behaviour), &InvokeByName);
}

bool IsInvoking(MonoBehaviour* behaviour)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    return manager != nullptr && manager->HasDelayedCall(Target(behaviour), &InvokeByName);
}

bool IsInvoking(MonoBehaviour* behaviour, MonoString* methodName)
{
    char* name = ScriptingStringToAllocatedChars(methodName);
    if (name == nullptr)
        return false;
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    const bool pending
        = manager != nullptr && manager->HasDelayedCall(Target(behaviour), &InvokeByName, &SameName, name);
    mono_free(name);
    return pending;
}
} // namespace Scripting
