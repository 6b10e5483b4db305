#include "Modules/Animation/Director/PlayableScriptCalls.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <cstring>

namespace
{
MonoClass* ManagedPlayableBase()
{
    const CoreScriptingClasses* classes = GetCoreScriptingClassesIfBuilt();
    return classes != nullptr ? classes->playable : nullptr;
}

bool InvokePlayableMethod(const ScriptingMethodMono& method, MonoObject* instance, ScriptingInvocation& invocation)
{
    if (method.IsNull())
        return false;
    if (instance != nullptr)
        invocation.Invoke();
    return true;
}
} // namespace

MonoClass* PlayableMethodsClassOf(MonoClass* klass)
{
    return Scripting::GetFirstNonGenericParentClass(klass, ManagedPlayableBase());
}

PlayableMethods FindPlayableMethods(MonoClass* klass)
{
    PlayableMethods methods;
    if (klass == nullptr)
        return methods;
    MonoClass* base = ManagedPlayableBase();
    methods.prepareFrame = Scripting::GetOverrideMethodOnly("PrepareFrame", klass, base);
    methods.processFrame = Scripting::GetOverrideMethodOnly("ProcessFrame", klass, base);
    methods.onSetTime = Scripting::GetOverrideMethodOnly("OnSetTime", klass, base);
    methods.onSetPlayState = Scripting::GetOverrideMethodOnly("OnSetPlayState", klass, base);
    return methods;
}

bool CallScriptPrepareFrame(const PlayableMethods& methods, MonoObject* instance, const FrameData& frameData)
{
    ScriptFrameData record = MakeScriptFrameData(frameData);
    ScriptingInvocation invocation(instance, methods.prepareFrame);
    invocation.arguments.AddStruct(&record);
    return InvokePlayableMethod(methods.prepareFrame, instance, invocation);
}

bool CallScriptProcessFrame(const PlayableMethods& methods, MonoObject* instance, const FrameData& frameData)
{
    ScriptFrameData record = MakeScriptFrameData(frameData);
    ScriptingInvocation invocation(instance, methods.processFrame);
    invocation.arguments.AddStruct(&record);
    invocation.arguments.AddObject(frameData.m_UserData);
    return InvokePlayableMethod(methods.processFrame, instance, invocation);
}

bool CallScriptOnSetTime(const PlayableMethods& methods, MonoObject* instance, float time)
{
    ScriptingInvocation invocation(instance, methods.onSetTime);
    invocation.arguments.AddFloat(time);
    return InvokePlayableMethod(methods.onSetTime, instance, invocation);
}

bool CallScriptOnSetPlayState(const PlayableMethods& methods, MonoObject* instance, PlayState state)
{
    ScriptingInvocation invocation(instance, methods.onSetPlayState);
    invocation.arguments.AddEnum(static_cast<int>(state));
    return InvokePlayableMethod(methods.onSetPlayState, instance, invocation);
}

void ClearScriptNativePointer(MonoObject* instance)
{
    if (instance == nullptr)
        return;
    MonoClassField* field = scripting_class_get_field_from_name(scripting_object_get_class(instance), "m_Ptr");
    if (field == nullptr)
        return;
    // The field is a pointer-sized IntPtr at its offset from the object's start.
    void* null = nullptr;
    std::memcpy(reinterpret_cast<char*>(instance) + scripting_field_get_offset(field), &null, sizeof(null));
}
