// The method bodies of a game's script assembly: the bytes are checked as the player checks a
// game's assemblies before the managed runtime opens them, and in an assembly the check accepts
// every method with an IL body is compiled by the runtime's JIT, as the player's first call of it
// would. A damaged body or a token in the IL that names nothing must end in a compile error (the
// player's exception), never an abort of the runtime or a read outside the image.
//
// Methods of generic types and generic methods are left out: the player compiles only their
// instances, never the open definitions.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/ScriptFuzzSupport.h"

#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdlib>
#include <set>

namespace
{
// The method table's implementation flags: the code type, IL or native.
const uint32_t kMethodImplCodeTypeMask = 0x0003;
const uint32_t kMethodImplIL = 0x0000;
const uint32_t kTokenRowMask = 0x00ffffff;

// The rows (1-based) of the type and method definitions that own generic parameters.
void FindGenericOwners(MonoImage* image, std::set<uint32_t>& types, std::set<uint32_t>& methods)
{
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_GENERICPARAM);
    const int rows = mono_table_info_get_rows(table);
    for (int row = 0; row < rows; ++row)
    {
        const uint32_t owner = mono_metadata_decode_row_col(table, row, MONO_GENERICPARAM_OWNER);
        const uint32_t ownerRow = owner >> MONO_TYPEORMETHOD_BITS;
        if ((owner & MONO_TYPEORMETHOD_MASK) == MONO_TYPEORMETHOD_METHOD)
            methods.insert(ownerRow);
        else
            types.insert(ownerRow);
    }
}

void CompileMethods(MonoImage* image)
{
    std::set<uint32_t> genericTypes;
    std::set<uint32_t> genericMethods;
    FindGenericOwners(image, genericTypes, genericMethods);
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_METHOD);
    const int rows = mono_table_info_get_rows(table);
    for (int row = 0; row < rows; ++row)
    {
        const uint32_t methodRow = static_cast<uint32_t>(row) + 1;
        // Abstract, external, internal and runtime methods have no body to compile.
        if (mono_metadata_decode_row_col(table, row, MONO_METHOD_RVA) == 0
            || (mono_metadata_decode_row_col(table, row, MONO_METHOD_IMPLFLAGS) & kMethodImplCodeTypeMask)
                != kMethodImplIL
            || genericMethods.count(methodRow) != 0)
            continue;
        MonoMethod* method = mono_get_method(image, MONO_TOKEN_METHOD_DEF | methodRow, nullptr);
        if (method == nullptr)
            continue;
        MonoClass* klass = mono_method_get_class(method);
        if (klass == nullptr || genericTypes.count(mono_class_get_type_token(klass) & kTokenRowMask) != 0)
            continue;
        mono_compile_method(method);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzStartScriptRuntime())
        std::abort(); // the target needs the engine's assembly; a missing game folder is a build fault
    if (MonoImage* image = FuzzLoadCheckedAssembly(data, size))
        CompileMethods(image);
    FuzzEndAssemblyInput();
    return 0;
}
