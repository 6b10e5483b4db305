// The bytes of a managed assembly, as a game's Managed folder holds them: checked as the player
// checks an assembly before it hands it to the managed runtime. An image the check accepts is
// opened and loaded beside the engine's assembly, and every class it defines is read the way the
// player reads script classes (parent, nesting, fields, methods and their signatures, attributes,
// engine base classes); the runtime must not abort on any of it.
//
// The runtime takes an assembly of a name it has loaded for that one, so each copy is renamed
// first. It cannot close a loaded assembly either: the inputs load into an application domain
// that is unloaded after a batch of them, so that they do not pile up until memory ends.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/ScriptFuzzSupport.h"

#include "Runtime/Mono/AssemblyImageCheck.h"
#include "Runtime/Mono/AssemblyImageFormat.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdlib>
#include <string>

namespace
{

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

void ReadMembers(MonoClass* klass)
{
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        mono_field_get_type(field);
        mono_field_get_flags(field);
        mono_field_get_offset(field);
        if (MonoCustomAttrInfo* attributes = mono_custom_attrs_from_field(klass, field))
            mono_custom_attrs_free(attributes);
    }
    iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (MonoMethodSignature* signature = mono_method_signature(method))
        {
            mono_signature_get_return_type(signature);
            void* parameters = nullptr;
            while (mono_signature_get_params(signature, &parameters) != nullptr)
            {
            }
        }
        if (MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method))
            mono_custom_attrs_free(attributes);
    }
}

void ReadClass(MonoClass* klass, MonoClass* behaviour)
{
    mono_class_get_name(klass);
    mono_class_get_namespace(klass);
    mono_class_get_parent(klass);
    mono_class_get_nesting_type(klass);
    mono_class_get_flags(klass);
    if (behaviour != nullptr)
        mono_class_is_subclass_of(klass, behaviour, false);
    if (MonoCustomAttrInfo* attributes = mono_custom_attrs_from_class(klass))
        mono_custom_attrs_free(attributes);
    ReadMembers(klass);
}

// Each class is found as the player finds a script's class: by its name, through the engine's own
// lookup of the image's type definitions.
void ReadClasses(MonoImage* image)
{
    MonoClass* behaviour = GetCoreScriptingClasses().monoBehaviour;
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_TYPEDEF);
    const int rows = mono_table_info_get_rows(table);
    for (int row = 1; row < rows; ++row)
    {
        const char* name
            = mono_metadata_string_heap(image, mono_metadata_decode_row_col(table, row, MONO_TYPEDEF_NAME));
        MonoClass* classes[4] = {};
        int count = 4;
        mono_velto_get_all_classes_with_name_case(image, name, classes, &count);
        for (int i = 0; i < count; ++i)
            if (classes[i] != nullptr)
                ReadClass(classes[i], behaviour);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzStartScriptRuntime())
        std::abort(); // the target needs the engine's assembly; a missing game folder is a build fault
    if (!CheckAssemblyImage(data, size).empty())
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    RenameAssembly(bytes);
    MonoDomain* root = mono_get_root_domain();
    mono_domain_set(DomainForInput(), false);
    // The runtime keeps its open images by name: each input gets a name of its own.
    static unsigned s_Inputs = 0;
    const std::string name = "fuzz:/Assembly" + std::to_string(++s_Inputs) + ".dll";
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    MonoImage* image = mono_image_open_from_data_with_name(
        &bytes[0], static_cast<uint32_t>(bytes.size()), true, &status, false, name.c_str());
    if (image != nullptr)
    {
        MonoAssembly* assembly = mono_assembly_load_from_full(image, name.c_str(), &status, false);
        // An assembly whose name could not be changed may still be a loaded one: not this input's.
        const bool ours = assembly != nullptr && mono_assembly_get_image(assembly) == image;
        mono_image_close(image);
        // The player refuses an assembly with a class of an interface's descent; its other classes
        // are still reached by the walks over every loaded assembly, through the same lookup.
        if (ours)
        {
            mono_velto_find_class_of_unsound_ancestry(image);
            ReadClasses(image);
        }
    }
    mono_domain_set(root, false);
    return 0;
}
