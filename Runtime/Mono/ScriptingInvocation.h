#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <string>

class Object;

// The argument list of one managed call: at most 10 arguments, in call order.
class ScriptingArguments
{
public:
    enum
    {
        kMaxArgs = 10
    };
    enum ArgType
    {
        ARGTYPE_BOOLEAN = 0,
        ARGTYPE_INT = 1,
        ARGTYPE_FLOAT = 2,
        ARGTYPE_STRING = 3,
        ARGTYPE_OBJECT = 4,
        ARGTYPE_STRUCT = 5,
        ARGTYPE_ARRAY = 6,
        ARGTYPE_ENUM = 7,
        ARGTYPE_INT64 = 8,
        ARGTYPE_INTPTR = 9
    };

    ScriptingArguments();

    void AddBoolean(bool value);
    void AddInt(int value);
    void AddFloat(float value);
    void AddString(const char* text);
    void AddString(const std::string& text);
    void AddObject(MonoObject* object);
    void AddStruct(void* data);
    void AddArray(MonoArray* array);
    void AddEnum(int value);
    void AddInt64(int64_t value);
    void AddIntPtr(void* value);

    bool GetBooleanAt(int index) const;
    int GetIntAt(int index) const;
    int64_t GetInt64At(int index) const;
    float GetFloatAt(int index) const;
    void* GetIntPtrAt(int index) const;
    MonoString* GetStringAt(int index) const;
    MonoObject* GetObjectAt(int index) const;
    int GetTypeAt(int index) const { return m_Types[index]; }
    int GetCount() const { return m_Count; }
    void** InMonoFormat() { return m_Arguments; }

    // A list longer than the method's parameters is cut to them.
    void AdjustArgumentsToMatchMethod(const ScriptingMethodMono& method);
    bool CheckArgumentsAgainstMethod(const ScriptingMethodMono& method) const;

private:
    bool Full() const;
    void* AddSlot(int type);

    union Slot
    {
        uint8_t boolean;
        int32_t integer;
        float single;
        int64_t integer64;
        void* pointer;
    };
    Slot m_Values[kMaxArgs];
    void* m_Arguments[kMaxArgs];
    int m_Types[kMaxArgs];
    int m_Count;
};

// A managed call that carries its method, target and context; a thrown exception is handed back
// and, by default, logged with the context's instance id. Nothing is called from a thread that
// is not attached to the runtime.
class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs();
    explicit ScriptingInvocationNoArgs(const ScriptingMethodMono& method);
    ScriptingInvocationNoArgs(MonoObject* target, const ScriptingMethodMono& method);
    virtual ~ScriptingInvocationNoArgs() { }

    virtual MonoObject* Invoke(MonoObject** exception);
    virtual bool Check();
    MonoObject* Invoke();
    MonoObject* InvokeChecked();

    template<typename T>
    T Invoke();

    ScriptingMethodMono method;
    MonoObject* object;
    int objectInstanceIDContextForException;
    int classContextForProfiler;
    bool logException_unused;
    bool logException;
    MonoObject* exception;

protected:
    void SetDefaults();
    MonoObject* InvokeWith(void** arguments, MonoObject** exceptionOut);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation();
    explicit ScriptingInvocation(const ScriptingMethodMono& method);
    ScriptingInvocation(MonoObject* target, const ScriptingMethodMono& method);
    ScriptingInvocation(MonoObject* target, const char* methodName);
    ScriptingInvocation(const char* assembly, const char* nameSpace, const char* className, const char* methodName);
    ScriptingInvocation(MonoClass* klass, const char* methodName);
    explicit ScriptingInvocation(MonoMethod* runtimeMethod);

    MonoObject* Invoke(MonoObject** exception) override;
    bool Check() override;
    using ScriptingInvocationNoArgs::Invoke;

    void AdjustArgumentsToMatchMethod() { arguments.AdjustArgumentsToMatchMethod(method); }

    ScriptingArguments arguments;
};

// A null result reads as 0 and false, like a thrown exception.
template<>
MonoObject* ScriptingInvocationNoArgs::Invoke<MonoObject*>();
template<>
int ScriptingInvocationNoArgs::Invoke<int>();
template<>
bool ScriptingInvocationNoArgs::Invoke<bool>();

namespace Scripting
{
ScriptingMethodMono GetMethod(MonoClass* klass, const char* name);
ScriptingMethodMono GetMethod(
    const char* assembly, const char* nameSpace, const char* className, const char* methodName);
ScriptingMethodMono GetMethodWithSearchOptions(MonoClass* klass, const char* name, int filter);
ScriptingMethodMono GetMethodWithSearchOptions(
    const char* assembly, const char* nameSpace, const char* className, const char* methodName, int filter);
ScriptingMethodMono GetOverrideMethodOnly(const char* name, MonoClass* klass, MonoClass* stopClass);
MonoClass* GetFirstNonGenericParentClass(MonoClass* klass, MonoClass* stopClass);
// Invokes the method with no target and the engine object's wrapper as its one argument.
void CallVoidInstanceMethod(const ScriptingMethodMono& method, Object& object);
} // namespace Scripting

MonoMethod* FindStaticMonoMethod(
    MonoImage* image, const char* className, const char* nameSpace, const char* methodName);
MonoMethod* FindStaticMonoMethod(const char* className, const char* methodName);
MonoMethod* FindStaticMonoMethod(const char* nameSpace, const char* className, const char* methodName);

MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments, MonoObject** exception);
MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments = nullptr);
MonoObject* CallStaticMonoMethod(
    const char* className, const char* methodName, void** arguments, MonoObject** exception);
MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments = nullptr);
MonoObject* CallStaticMonoMethod(
    const char* className, const char* nameSpace, const char* methodName, void** arguments);
MonoObject* CallStaticMonoMethod(
    const char* className, const char* nameSpace, const char* methodName, void** arguments, MonoObject** exception);
