#include "Fuzz/ScriptFuzzSupport.h"

#include "Fuzz/FuzzSupport.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cstring>

namespace
{
MonoClass* s_EveryKind = nullptr;
TypeTree* s_Tree = nullptr;

template<class T>
void SetValue(MonoObject* object, const char* name, T value)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
    if (field != nullptr)
        mono_field_set_value(object, field, &value);
}

void SetReference(MonoObject* object, const char* name, void* value)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
    if (field != nullptr)
        mono_field_set_value(object, field, value);
}
} // namespace

bool FuzzStartScriptRuntime()
{
    static bool s_Tried = false;
    if (s_Tried)
        return s_EveryKind != nullptr;
    s_Tried = true;
    FuzzInitializeEngine();
    if (!InitializeMonoFromMain({ VELTO_FUZZ_SCRIPT_GAME_DIR }, VELTO_FUZZ_SCRIPT_GAME_DIR, 1, nullptr))
        return false;
    if (!FileSystemIsMounted())
        FileSystem::Start();
    FuzzInitializeClasses();
    MonoManager* manager
        = static_cast<MonoManager*>(Object::Produce(kClassIDMonoManager, 0, kMemBaseObject, kCreateObjectDefault));
    manager->SetAssemblyNames({ "VeltoEngine.dll", "", "Assembly-CSharp.dll" });
    manager->ReloadAssembly();
    MonoImage* scripts = manager->GetImage(2);
    s_EveryKind = scripts != nullptr ? mono_class_from_name(scripts, "FieldScripts", "AllKinds") : nullptr;
    return s_EveryKind != nullptr;
}

MonoBehaviour* FuzzMakeEveryKindComponent()
{
    MonoBehaviour* behaviour = VELTO_NEW(MonoBehaviour, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(behaviour);
    behaviour->SetClass(s_EveryKind);
    return behaviour;
}

const TypeTree& FuzzEveryKindTypeTree()
{
    if (s_Tree == nullptr)
    {
        s_Tree = new TypeTree();
        MonoBehaviour* behaviour = FuzzMakeEveryKindComponent();
        GenerateTypeTree(*behaviour, s_Tree);
        DestroySingleObject(behaviour);
    }
    return *s_Tree;
}

std::vector<dynamic_array<uint8_t>> FuzzWriteEveryKindSeeds()
{
    std::vector<dynamic_array<uint8_t>> seeds;
    if (!FuzzStartScriptRuntime())
        return seeds;
    for (int filled = 0; filled < 2; ++filled)
    {
        MonoBehaviour* behaviour = FuzzMakeEveryKindComponent();
        behaviour->SetName("seed");
        MonoObject* instance = behaviour->GetInstance();
        if (filled != 0)
        {
            SetValue<int>(instance, "integer", 12345);
            SetValue<uint8_t>(instance, "flag", 1);
            SetValue<double>(instance, "precise", 0.5);
            SetReference(instance, "text", MonoStringNew("seed text"));
            MonoArray* numbers = mono_array_new(mono_domain_get(), mono_get_int32_class(), 3);
            SetReference(instance, "numbers", numbers);
            MonoArray* shorts = mono_array_new(mono_domain_get(), mono_get_int16_class(), 3);
            SetReference(instance, "shorts", shorts);
            MonoArray* texts = mono_array_new(mono_domain_get(), mono_get_string_class(), 2);
            mono_array_setref(texts, 0, MonoStringNew("a"));
            SetReference(instance, "texts", texts);
            MonoClassField* nested = mono_class_get_field_from_name(s_EveryKind, "nestedArray");
            MonoClass* element = mono_class_get_element_class(mono_class_from_mono_type(mono_field_get_type(nested)));
            SetReference(instance, "nestedArray", mono_array_new(mono_domain_get(), element, 2));
        }
        dynamic_array<uint8_t> bytes;
        WriteObjectToVector(*behaviour, &bytes);
        seeds.push_back(bytes);
        DestroySingleObject(behaviour);
    }
    return seeds;
}
