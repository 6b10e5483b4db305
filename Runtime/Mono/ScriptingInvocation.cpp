#include "Runtime/Mono/ScriptingInvocation.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/SanitizerStack.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <cstring>

namespace
{
const char* const kNotAttached = "Thread is not attached to scripting runtime";

// Every road into managed code passes here: an unattached thread makes no call.
bool RequireAttachedThread()
{
    if (scripting_thread_is_attached())
        return true;
    ErrorString(kNotAttached);
    return false;
}
} // namespace

ScriptingArguments::ScriptingArguments()
    : m_Count(0)
{
    memset(m_Values, 0, sizeof(m_Values));
    memset(m_Arguments, 0, sizeof(m_Arguments));
    memset(m_Types, 0, sizeof(m_Types));
}

bool ScriptingArguments::Full() const
{
    if (m_Count < kMaxArgs)
        return false;
    ErrorString("Too many arguments for a managed call; the argument is dropped.");
    return true;
}

void* ScriptingArguments::AddSlot(int type)
{
    m_Types[m_Count] = type;
    m_Arguments[m_Count] = &m_Values[m_Count];
    return &m_Values[m_Count++];
}

void ScriptingArguments::AddBoolean(bool value)
{
    if (!Full())
        static_cast<Slot*>(AddSlot(ARGTYPE_BOOLEAN))->boolean = value ? 1 : 0;
}
void ScriptingArguments::AddInt(int value)
{
    if (!Full())
        static_cast<Slot*>(AddSlot(ARGTYPE_INT))->integer = value;
}
void ScriptingArguments::AddFloat(float value)
{
    if (!Full())
        static_cast<Slot*>(AddSlot(ARGTYPE_FLOAT))->single = value;
}
void ScriptingArguments::AddInt64(int64_t value)
{
    if (!Full())
        static_cast<Slot*>(AddSlot(ARGTYPE_INT64))->integer64 = value;
}
void ScriptingArguments::AddIntPtr(void* value)
{
    if (!Full())
        static_cast<Slot*>(AddSlot(ARGTYPE_INTPTR))->pointer = value;
}
void ScriptingArguments::AddEnum(int value)
{
    if (Full())
        return;
    AddInt(value);
    m_Types[m_Count - 1] = ARGTYPE_ENUM;
}

void ScriptingArguments::AddString(const char* text)
{
    if (Full())
        return;
    m_Types[m_Count] = ARGTYPE_STRING;
    m_Arguments[m_Count++] = scripting_string_new(text != nullptr ? text : "");
}
void ScriptingArguments::AddString(const std::string& text)
{
    if (Full())
        return;
    m_Types[m_Count] = ARGTYPE_STRING;
    m_Arguments[m_Count++] = scripting_string_new(text.data(), text.size());
}
void ScriptingArguments::AddObject(MonoObject* object)
{
    if (Full())
        return;
    m_Types[m_Count] = ARGTYPE_OBJECT;
    m_Arguments[m_Count++] = object;
}
void ScriptingArguments::AddStruct(void* data)
{
    if (Full())
        return;
    m_Types[m_Count] = ARGTYPE_STRUCT;
    m_Arguments[m_Count++] = data;
}
void ScriptingArguments::AddArray(MonoArray* array)
{
    if (Full())
        return;
    m_Types[m_Count] = ARGTYPE_ARRAY;
    m_Arguments[m_Count++] = array;
}

bool ScriptingArguments::GetBooleanAt(int index) const
{
    return m_Values[index].boolean == 1;
}
int ScriptingArguments::GetIntAt(int index) const
{
    return m_Values[index].integer;
}
int64_t ScriptingArguments::GetInt64At(int index) const
{
    return m_Values[index].integer64;
}
float ScriptingArguments::GetFloatAt(int index) const
{
    return m_Values[index].single;
}
void* ScriptingArguments::GetIntPtrAt(int index) const
{
    return m_Values[index].pointer;
}
MonoString* ScriptingArguments::GetStringAt(int index) const
{
    return static_cast<MonoString*>(m_Arguments[index]);
}
MonoObject* ScriptingArguments::GetObjectAt(int index) const
{
    return static_cast<MonoObject*>(m_Arguments[index]);
}

void ScriptingArguments::AdjustArgumentsToMatchMethod(const ScriptingMethodMono& method)
{
    const int parameters = scripting_method_get_argument_count(method);
    if (m_Count > parameters)
        m_Count = parameters;
}

bool ScriptingArguments::CheckArgumentsAgainstMethod(const ScriptingMethodMono& method) const
{
    if (scripting_method_get_argument_count(method) != m_Count)
        return false;
    void* iterator = nullptr;
    MonoMethodSignature* signature = mono_method_signature(method.method);
    for (int index = 0; index < m_Count; ++index)
    {
        MonoType* parameter = mono_signature_get_params(signature, &iterator);
        if (m_Types[index] != ARGTYPE_OBJECT)
            continue;
        // A null object fits any reference parameter, as it would in managed code.
        MonoObject* argument = static_cast<MonoObject*>(m_Arguments[index]);
        if (argument == nullptr)
            continue;
        MonoClass* argumentClass = mono_object_get_class(argument);
        MonoClass* parameterClass = mono_class_from_mono_type(parameter);
        if (argumentClass != parameterClass && !mono_class_is_subclass_of(argumentClass, parameterClass, false))
            return false;
    }
    return true;
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs()
{
    SetDefaults();
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(const ScriptingMethodMono& inMethod)
{
    SetDefaults();
    method = inMethod;
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(MonoObject* target, const ScriptingMethodMono& inMethod)
{
    SetDefaults();
    object = target;
    method = inMethod;
}

void ScriptingInvocationNoArgs::SetDefaults()
{
    method = ScriptingMethodMono();
    object = nullptr;
    objectInstanceIDContextForException = 0;
    classContextForProfiler = 0;
    logException_unused = true;
    logException = true;
    exception = nullptr;
}

MonoObject* ScriptingInvocationNoArgs::InvokeWith(void** arguments, MonoObject** exceptionOut)
{
    *exceptionOut = nullptr;
    if (!RequireAttachedThread())
        return nullptr;
    MonoObject* result = scripting_method_invoke(method, object, arguments, exceptionOut);
    if (*exceptionOut == nullptr)
        return result;
    exception = *exceptionOut;
    if (logException)
        Scripting::LogException(*exceptionOut, objectInstanceIDContextForException, std::string());
    return nullptr;
}

MonoObject* ScriptingInvocationNoArgs::Invoke(MonoObject** exceptionOut)
{
    return InvokeWith(nullptr, exceptionOut);
}

MonoObject* ScriptingInvocationNoArgs::Invoke()
{
    MonoObject* thrown = nullptr;
    return Invoke(&thrown);
}

bool ScriptingInvocationNoArgs::Check()
{
    if (method.IsNull())
    {
        ErrorString("Failed to call function because it was null");
        return false;
    }
    if (method.isInstance && object == nullptr)
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, objectInstanceIDContextForException,
            "Failed to call instance function %s because the no object was provided",
            scripting_method_get_name(method));
        return false;
    }
    if (!method.isInstance && object != nullptr)
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__,
            Scripting::GetInstanceIDFromScriptingWrapper(object),
            "Failed to call static function %s because an object was provided", scripting_method_get_name(method));
        return false;
    }
    return true;
}

MonoObject* ScriptingInvocationNoArgs::InvokeChecked()
{
    return Check() ? Invoke() : nullptr;
}

template<>
MonoObject* ScriptingInvocationNoArgs::Invoke<MonoObject*>()
{
    return Invoke();
}

template<>
int ScriptingInvocationNoArgs::Invoke<int>()
{
    MonoObject* thrown = nullptr;
    MonoObject* result = Invoke(&thrown);
    if (thrown != nullptr || result == nullptr)
        return 0;
    return *static_cast<int32_t*>(mono_object_unbox(result));
}

template<>
bool ScriptingInvocationNoArgs::Invoke<bool>()
{
    MonoObject* thrown = nullptr;
    MonoObject* result = Invoke(&thrown);
    if (thrown != nullptr || result == nullptr)
        return false;
    return *static_cast<uint8_t*>(mono_object_unbox(result)) != 0;
}

ScriptingInvocation::ScriptingInvocation() { }

ScriptingInvocation::ScriptingInvocation(const ScriptingMethodMono& inMethod)
    : ScriptingInvocationNoArgs(inMethod)
{
}

ScriptingInvocation::ScriptingInvocation(MonoObject* target, const ScriptingMethodMono& inMethod)
    : ScriptingInvocationNoArgs(target, inMethod)
{
}

ScriptingInvocation::ScriptingInvocation(MonoObject* target, const char* methodName)
{
    object = target;
    if (target != nullptr)
        method = scripting_class_get_method_from_name(mono_object_get_class(target), methodName, -1);
}

ScriptingInvocation::ScriptingInvocation(
    const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    method = Scripting::GetMethod(assembly, nameSpace, className, methodName);
}

ScriptingInvocation::ScriptingInvocation(MonoClass* klass, const char* methodName)
{
    method = Scripting::GetMethod(klass, methodName);
}

ScriptingInvocation::ScriptingInvocation(MonoMethod* runtimeMethod)
{
    method = scripting_produce_method_from_backend(runtimeMethod);
}

MonoObject* ScriptingInvocation::Invoke(MonoObject** exceptionOut)
{
    return InvokeWith(arguments.InMonoFormat(), exceptionOut);
}

bool ScriptingInvocation::Check()
{
    return ScriptingInvocationNoArgs::Check() && arguments.CheckArgumentsAgainstMethod(method);
}

namespace Scripting
{
ScriptingMethodMono GetMethod(MonoClass* klass, const char* name)
{
    if (klass == nullptr)
        return ScriptingMethodMono();
    return scripting_class_get_method_from_name(klass, name, -1);
}

ScriptingMethodMono GetMethod(
    const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    return GetMethod(scripting_class_from_fullname(assembly, nameSpace, className), methodName);
}

ScriptingMethodMono GetMethodWithSearchOptions(MonoClass* klass, const char* name, int filter)
{
    if (klass == nullptr)
        return ScriptingMethodMono();
    return scripting_class_get_method_from_name_filter(klass, name, -1, filter);
}

ScriptingMethodMono GetMethodWithSearchOptions(
    const char* assembly, const char* nameSpace, const char* className, const char* methodName, int filter)
{
    return GetMethodWithSearchOptions(
        scripting_class_from_fullname(assembly, nameSpace, className), methodName, filter);
}

ScriptingMethodMono GetOverrideMethodOnly(const char* name, MonoClass* klass, MonoClass* stopClass)
{
    for (MonoClass* current = klass; current != nullptr && current != stopClass;
         current = mono_class_get_parent(current))
    {
        ScriptingMethodMono found = scripting_class_get_method_from_name_filter(
            current, name, -1, ScriptingMethodFiltering::kDontSearchBaseTypes);
        if (!found.IsNull())
            return found;
    }
    return ScriptingMethodMono();
}

MonoClass* GetFirstNonGenericParentClass(MonoClass* klass, MonoClass* stopClass)
{
    MonoClass* current = klass;
    while (current != nullptr && current != stopClass
        && (mono_class_is_generic(current) || mono_class_is_inflated(current)))
        current = mono_class_get_parent(current);
    return current != nullptr ? current : stopClass;
}

void CallVoidInstanceMethod(const ScriptingMethodMono& method, Object& engineObject)
{
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(ScriptingWrapperFor(&engineObject));
    invocation.Invoke();
}
} // namespace Scripting

MonoMethod* FindStaticMonoMethod(MonoImage* image, const char* className, const char* nameSpace, const char* methodName)
{
    MonoClass* klass = image != nullptr ? mono_velto_class_from_name(image, nameSpace, className) : nullptr;
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
}

MonoMethod* FindStaticMonoMethod(const char* className, const char* methodName)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    static const char* const kNamespaces[] = { "VeltoEngine", "VeltoEditor", "VeltoEditorInternal" };
    for (const char* nameSpace : kNamespaces)
    {
        if (MonoClass* klass = manager->GetMonoClass(className, nameSpace))
            return mono_class_get_method_from_name(klass, methodName, -1);
    }
    return nullptr;
}

MonoMethod* FindStaticMonoMethod(const char* nameSpace, const char* className, const char* methodName)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr ? manager->GetMonoClass(className, nameSpace) : nullptr;
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
}

namespace
{
MonoObject* CallFoundStaticMethod(MonoMethod* method, void** arguments, MonoObject** exceptionOut)
{
    if (!RequireAttachedThread())
        return nullptr;
    MonoObject* thrown = nullptr;
    ForgetUnwoundStackFrames();
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &thrown);
    if (exceptionOut != nullptr)
        *exceptionOut = thrown;
    if (thrown == nullptr)
        return result;
    Scripting::LogException(thrown, 0, std::string());
    return nullptr;
}
} // namespace

MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments, MonoObject** exceptionOut)
{
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr)
    {
        ErrorStringMsg("Couldn't call method %s in class %s because it wasn't found.", methodName,
            klass != nullptr ? mono_class_get_name(klass) : "");
        return nullptr;
    }
    return CallFoundStaticMethod(method, arguments, exceptionOut);
}

MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments)
{
    return CallStaticMonoMethod(klass, methodName, arguments, static_cast<MonoObject**>(nullptr));
}

MonoObject* CallStaticMonoMethod(
    const char* className, const char* methodName, void** arguments, MonoObject** exceptionOut)
{
    MonoMethod* method = FindStaticMonoMethod(className, methodName);
    if (method == nullptr)
    {
        ErrorStringMsg(
            "Couldn't call method %s because the class %s or method couldn't be found.", methodName, className);
        return nullptr;
    }
    return CallFoundStaticMethod(method, arguments, exceptionOut);
}

MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments)
{
    return CallStaticMonoMethod(className, methodName, arguments, static_cast<MonoObject**>(nullptr));
}

MonoObject* CallStaticMonoMethod(const char* className, const char* nameSpace, const char* methodName, void** arguments)
{
    MonoMethod* method = FindStaticMonoMethod(nameSpace, className, methodName);
    if (method == nullptr)
    {
        ErrorStringMsg(
            "Couldn't call method %s because the class %s or method couldn't be found.", methodName, className);
        return nullptr;
    }
    return CallFoundStaticMethod(method, arguments, nullptr);
}

MonoObject* CallStaticMonoMethod(
    const char* className, const char* nameSpace, const char* methodName, void** arguments, MonoObject** exceptionOut)
{
    MonoMethod* method = FindStaticMonoMethod(nameSpace, className, methodName);
    if (method == nullptr)
    {
        ErrorStringMsg("Couldn't call method %s because the class %s couldn't be found.", methodName, className);
        return nullptr;
    }
    return CallFoundStaticMethod(method, arguments, exceptionOut);
}
