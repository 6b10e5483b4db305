#include "Tests/Runtime/Mono/MonoTestNatives.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingTagUtility.h"
#include "Runtime/Objects/ObjectModel/ICallString.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include <cstring>

namespace
{
const int kLongMessageRoom = 8192;
char s_LongMessage[kLongMessageRoom];

// Internal calls: a raiser sets its exception pending, so each returns after it raises.
void Natives_RaiseFormatted(MonoString* nameSpace, MonoString* name, int value)
{
    char exceptionName[128];
    char exceptionNamespace[128];
    {
        const std::string text = MonoStringToCpp(name);
        const std::string space = MonoStringToCpp(nameSpace);
        snprintf(exceptionName, sizeof(exceptionName), "%s", text.c_str());
        snprintf(exceptionNamespace, sizeof(exceptionNamespace), "%s", space.c_str());
    }
    typedef void (*Raiser)(const char* format, ...);
    const struct
    {
        const char* name;
        Raiser raise;
    } kRaisers[] = { { "VeltoException", &Scripting::RaiseMonoException },
        { "IndexOutOfRangeException", &Scripting::RaiseOutOfRangeException },
        { "NullReferenceException", &Scripting::RaiseNullException },
        { "ArgumentException", &Scripting::RaiseArgumentException },
        { "InvalidOperationException", &Scripting::RaiseInvalidOperationException },
        { "NotImplementedException", &Scripting::RaiseNotImplementedException },
        { "SecurityException", &Scripting::RaiseSecurityException } };
    for (const auto& raiser : kRaisers)
    {
        if (strcmp(exceptionName, raiser.name) == 0)
        {
            raiser.raise("%d", value);
            return;
        }
    }
    Scripting::RaiseManagedException(exceptionNamespace, exceptionName, "%d", value);
}

void Natives_RaiseLong(int length)
{
    if (length < 0 || length >= kLongMessageRoom)
        length = kLongMessageRoom - 1;
    memset(s_LongMessage, 'x', static_cast<size_t>(length));
    s_LongMessage[length] = '\0';
    Scripting::RaiseArgumentException("%s", s_LongMessage);
}

MonoObject* Natives_RaiseIfNull(MonoObject* value)
{
    return Scripting::RaiseIfNull(value);
}

int Natives_Tag(MonoString* name)
{
    return ExtractTagThrowing(MakeICallString(name));
}

MonoBehaviour* BehaviourOf(MonoObject* wrapper)
{
    return static_cast<MonoBehaviour*>(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper)));
}

// A second destroy of the behaviour that is being destroyed.
void Recorder_DestroyAgain(MonoObject* behaviour)
{
    BehaviourOf(behaviour)->WillDestroyComponent();
}

void Recorder_DestroyGameObject(MonoObject* behaviour)
{
    DestroyObjectHighLevel(BehaviourOf(behaviour)->GetGameObjectPtr());
}
} // namespace

void RegisterTestInternalCalls()
{
    scripting_add_internal_call(
        "TestScripts.Natives::RaiseFormatted", reinterpret_cast<const void*>(&Natives_RaiseFormatted));
    scripting_add_internal_call("TestScripts.Natives::RaiseLong", reinterpret_cast<const void*>(&Natives_RaiseLong));
    scripting_add_internal_call(
        "TestScripts.Natives::RaiseIfNull", reinterpret_cast<const void*>(&Natives_RaiseIfNull));
    scripting_add_internal_call("TestScripts.Natives::Tag", reinterpret_cast<const void*>(&Natives_Tag));
    scripting_add_internal_call(
        "TestScripts.Recorder::DestroyAgain", reinterpret_cast<const void*>(&Recorder_DestroyAgain));
    scripting_add_internal_call(
        "TestScripts.Recorder::DestroyGameObject", reinterpret_cast<const void*>(&Recorder_DestroyGameObject));
}
