// The bytes of a managed assembly, as a game's Managed folder holds them: checked as the player
// checks an assembly before it hands it to the managed runtime. An image the check accepts is
// opened and loaded beside the engine's assembly (FuzzLoadCheckedAssembly), and every class it
// defines is read the way the player reads script classes (parent, nesting, fields, methods and
// their signatures, attributes, engine base classes); the runtime must not abort on any of it.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/ScriptFuzzSupport.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdlib>

namespace
{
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
    if (MonoImage* image = FuzzLoadCheckedAssembly(data, size))
    {
        // The player refuses an assembly with a class of an interface's descent; its other classes
        // are still reached by the walks over every loaded assembly, through the same lookup.
        mono_velto_find_class_of_unsound_ancestry(image);
        ReadClasses(image);
    }
    FuzzEndAssemblyInput();
    return 0;
}
