#include "Modules/Animation/Animator/AnimatorScriptingConversion.h"

#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstring>

namespace
{
MonoClass* EngineClass(const char* name)
{
    MonoManager* mono = GetMonoManagerPtr();
    return mono != nullptr ? mono->GetMonoClass(name, "VeltoEngine") : nullptr;
}

// A value field of a managed object, found by name: its layout is the runtime's, not a fixed one.
template<typename T>
void SetManagedField(MonoObject* object, MonoClass* klass, const char* name, const T& value)
{
    if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
        std::memcpy(reinterpret_cast<char*>(object) + mono_field_get_offset(field), &value, sizeof(T));
}
} // namespace

MonoArray* AnimatorClipInfoArrayToMono(const dynamic_array<AnimatorClipInfo>& clips)
{
    MonoClass* klass = EngineClass("AnimatorClipInfo");
    if (klass == nullptr)
        return nullptr;
    return CreateScriptingArrayStride(
        clips.empty() ? nullptr : clips.data(), int(clips.size()), klass, sizeof(AnimatorClipInfo));
}

MonoArray* AnimatorControllerParametersToMono(const std::vector<AnimatorControllerParameter>& parameters)
{
    MonoClass* klass = EngineClass("AnimatorControllerParameter");
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = scripting_array_new(klass, int(sizeof(MonoObject*)), parameters.size());
    uintptr_t index = 0;
    for (const AnimatorControllerParameter& parameter : parameters)
    {
        MonoObject* object = scripting_object_new(klass);
        scripting_object_init(object);
        MonoSetObjectField(object, "m_Name", reinterpret_cast<MonoObject*>(MonoStringNew(parameter.GetName())));
        SetManagedField<int32_t>(object, klass, "m_Type", int32_t(parameter.GetType()));
        SetManagedField<float>(object, klass, "m_DefaultFloat", parameter.m_DefaultFloat);
        SetManagedField<int32_t>(object, klass, "m_DefaultInt", parameter.m_DefaultInt);
        const uint8_t flag = parameter.m_DefaultBool ? 1 : 0;
        SetManagedField<uint8_t>(object, klass, "m_DefaultBool", flag);
        mono_array_setref(array, index++, object);
    }
    return array;
}
