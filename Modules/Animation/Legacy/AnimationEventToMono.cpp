#include "Modules/Animation/Legacy/AnimationEventToMono.h"

#include "Modules/Animation/Clip/AnimationEvent.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Mono/TrackedReference.h"

#include <cstring>

namespace
{
// The managed event is declared with sequential layout; the copy goes by the runtime's offsets of
// its fields, since its references are pointer-sized here.
struct ManagedEventLayout
{
    MonoClass* klass = nullptr;
    MonoClass* stateClass = nullptr;
    int time = -1;
    int functionName = -1;
    int data = -1;
    int objectReferenceParameter = -1;
    int floatParameter = -1;
    int intParameter = -1;
    int messageOptions = -1;
    int source = -1;
    int stateSender = -1;
    int animatorStateInfo = -1;
    int animatorClipInfo = -1;
};

int ManagedFieldOffset(MonoClass* klass, const char* name)
{
    MonoClassField* field = scripting_class_get_field_from_name(klass, name);
    return field != nullptr ? scripting_field_get_offset(field) : -1;
}

const ManagedEventLayout& GetManagedEventLayout()
{
    static ManagedEventLayout s_Layout;
    static MonoClass* s_ForClass = nullptr;
    MonoClass* klass = OptionalType("VeltoEngine.dll", "VeltoEngine", "AnimationEvent");
    if (klass == s_ForClass)
        return s_Layout;
    s_Layout = ManagedEventLayout();
    s_ForClass = klass;
    s_Layout.klass = klass;
    if (klass == nullptr)
        return s_Layout;
    s_Layout.stateClass = OptionalType("VeltoEngine.dll", "VeltoEngine", "AnimationState");
    s_Layout.time = ManagedFieldOffset(klass, "m_Time");
    s_Layout.functionName = ManagedFieldOffset(klass, "m_FunctionName");
    s_Layout.data = ManagedFieldOffset(klass, "m_StringParameter");
    s_Layout.objectReferenceParameter = ManagedFieldOffset(klass, "m_ObjectReferenceParameter");
    s_Layout.floatParameter = ManagedFieldOffset(klass, "m_FloatParameter");
    s_Layout.intParameter = ManagedFieldOffset(klass, "m_IntParameter");
    s_Layout.messageOptions = ManagedFieldOffset(klass, "m_MessageOptions");
    s_Layout.source = ManagedFieldOffset(klass, "m_Source");
    s_Layout.stateSender = ManagedFieldOffset(klass, "m_StateSender");
    s_Layout.animatorStateInfo = ManagedFieldOffset(klass, "m_AnimatorStateInfo");
    s_Layout.animatorClipInfo = ManagedFieldOffset(klass, "m_AnimatorClipInfo");
    return s_Layout;
}

template<typename T>
void PutField(MonoObject* object, int offset, const T& value)
{
    if (offset >= 0)
        std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof(T));
}

template<typename T>
T GetField(MonoObject* object, int offset)
{
    T value {};
    if (offset >= 0)
        std::memcpy(&value, reinterpret_cast<char*>(object) + offset, sizeof(T));
    return value;
}

// The nine words of the Animator's state info and the two of its clip info.
const int kStateInfoWords = 9;
const int kClipInfoWords = 2;
} // namespace

MonoClass* GetManagedAnimationEventClass()
{
    return GetManagedEventLayout().klass;
}

void AnimationEventToMono(const AnimationEvent& event, MonoObject* managed)
{
    const ManagedEventLayout& layout = GetManagedEventLayout();
    if (managed == nullptr || layout.klass == nullptr)
        return;
    PutField(managed, layout.time, event.time);
    PutField(managed, layout.functionName, scripting_string_new(event.functionName.c_str()));
    PutField(managed, layout.data, scripting_string_new(event.data.c_str()));
    Object* reference = event.objectReferenceParameter;
    PutField(managed, layout.objectReferenceParameter, Scripting::ScriptingWrapperFor(reference));
    PutField(managed, layout.floatParameter, event.floatParameter);
    PutField(managed, layout.intParameter, event.intParameter);
    PutField(managed, layout.messageOptions, event.messageOptions);
    const int source = event.stateSender != nullptr ? 1 : (event.animatorClipInfo != nullptr ? 2 : 0);
    PutField(managed, layout.source, source);
    MonoObject* state = nullptr;
    if (event.stateSender != nullptr && layout.stateClass != nullptr)
        state = Scripting::TrackedReferenceBaseToScriptingObjectImpl(event.stateSender, layout.stateClass);
    PutField(managed, layout.stateSender, state);
    uint32_t stateWords[kStateInfoWords] = {};
    if (event.animatorStateInfo != nullptr)
        std::memcpy(stateWords, event.animatorStateInfo, sizeof(stateWords));
    if (layout.animatorStateInfo >= 0)
        std::memcpy(reinterpret_cast<char*>(managed) + layout.animatorStateInfo, stateWords, sizeof(stateWords));
    uint32_t clipWords[kClipInfoWords] = {};
    if (event.animatorClipInfo != nullptr)
        std::memcpy(clipWords, event.animatorClipInfo, sizeof(clipWords));
    if (layout.animatorClipInfo >= 0)
        std::memcpy(reinterpret_cast<char*>(managed) + layout.animatorClipInfo, clipWords, sizeof(clipWords));
}

void AnimationEventFromMono(MonoObject* managed, AnimationEvent& event)
{
    const ManagedEventLayout& layout = GetManagedEventLayout();
    if (managed == nullptr || layout.klass == nullptr)
        return;
    event.time = GetField<float>(managed, layout.time);
    MonoString* functionName = GetField<MonoString*>(managed, layout.functionName);
    event.functionName
        = functionName != nullptr ? VeltoStr(scripting_cpp_string_for(functionName).c_str()) : VeltoStr();
    MonoString* data = GetField<MonoString*>(managed, layout.data);
    event.data = data != nullptr ? VeltoStr(scripting_cpp_string_for(data).c_str()) : VeltoStr();
    MonoObject* reference = GetField<MonoObject*>(managed, layout.objectReferenceParameter);
    event.objectReferenceParameter
        = PPtr<Object>(reference != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(reference) : 0);
    event.floatParameter = GetField<float>(managed, layout.floatParameter);
    event.intParameter = GetField<int>(managed, layout.intParameter);
    event.messageOptions = GetField<int>(managed, layout.messageOptions);
}

MonoObject* NewManagedAnimationEvent(const AnimationEvent& event)
{
    MonoClass* klass = GetManagedAnimationEventClass();
    if (klass == nullptr)
        return nullptr;
    MonoObject* managed = scripting_object_new(klass);
    AnimationEventToMono(event, managed);
    return managed;
}
