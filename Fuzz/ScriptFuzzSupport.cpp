#include "Fuzz/ScriptFuzzSupport.h"

#include "Fuzz/FuzzSupport.h"
#include "Fuzz/FuzzTimeoutAlarm.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/AssemblyImageCheck.h"
#include "Runtime/Mono/AssemblyImageFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cstring>
#include <string>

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
const unsigned kInputsPerDomain = 64;

// Writes over the assembly's name in the string heap with a name of its own (letters counting the
// inputs), so that no loaded assembly has it; the image's layout stays as it was checked.
void RenameAssembly(std::string& bytes)
{
    static unsigned long s_Renamed = 0;
    AssemblyImage::Metadata metadata;
    if (!AssemblyImage::ReadMetadata(bytes.data(), bytes.size(), metadata).empty()
        || metadata.rows[AssemblyImage::kAssembly] != 1)
        return;
    const int kNameColumn = 7;
    const uint32_t index = AssemblyImage::ReadColumn(metadata, AssemblyImage::kAssembly, 0, kNameColumn);
    const size_t heap = static_cast<size_t>(metadata.strings.data - reinterpret_cast<const uint8_t*>(bytes.data()));
    char* name = &bytes[heap + index];
    unsigned long count = s_Renamed++;
    for (size_t i = 0; name[i] != 0; ++i, count /= 26)
        name[i] = i == 0 ? '~' : static_cast<char>('a' + count % 26);
}

// The domain this input loads into: a new one every batch, the last one unloaded.
MonoDomain* DomainForInput()
{
    static MonoDomain* s_Domain = nullptr;
    static unsigned s_Loaded = 0;
    if (s_Domain == nullptr || s_Loaded == kInputsPerDomain)
    {
        if (s_Domain != nullptr)
            mono_domain_unload(s_Domain);
        s_Domain = mono_domain_create_appdomain(const_cast<char*>("fuzz"), nullptr);
        s_Loaded = 0;
    }
    ++s_Loaded;
    return s_Domain;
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
    // An input that hangs in the runtime is reported by the fuzzer's -timeout.
    FuzzKeepTimeoutOnThisThread();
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

MonoImage* FuzzScriptImage()
{
    return s_EveryKind != nullptr ? mono_class_get_image(s_EveryKind) : nullptr;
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

MonoImage* FuzzLoadCheckedAssembly(const uint8_t* data, size_t size)
{
    if (!CheckAssemblyImage(data, size).empty())
        return nullptr;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    RenameAssembly(bytes);
    mono_domain_set(DomainForInput(), false);
    // The runtime keeps its open images by name: each input gets a name of its own.
    static unsigned s_Inputs = 0;
    const std::string name = "fuzz:/Assembly" + std::to_string(++s_Inputs) + ".dll";
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The runtime copies the bytes (need_copy): this renamed copy may go when the input ends.
    MonoImage* image = mono_image_open_from_data_with_name(
        &bytes[0], static_cast<uint32_t>(bytes.size()), true, &status, false, name.c_str());
    if (image == nullptr)
        return nullptr;
    MonoAssembly* assembly = mono_assembly_load_from_full(image, name.c_str(), &status, false);
    // An assembly whose name could not be changed may still be a loaded one: not this input's.
    const bool ours = assembly != nullptr && mono_assembly_get_image(assembly) == image;
    mono_image_close(image);
    // The player refuses an assembly whose method signatures it cannot make.
    return ours && mono_velto_find_method_of_unloadable_signature(image) < 0 ? image : nullptr;
}

void FuzzEndAssemblyInput()
{
    mono_domain_set(mono_get_root_domain(), false);
}
