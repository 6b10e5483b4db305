#include "Runtime/Mono/MonoRuntimeAdditions.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace
{
std::mutex s_UserDataLock;
std::unordered_map<MonoClass*, uint32_t> s_UserData;
MonoFindPluginCallback s_FindPlugin = nullptr;
std::string s_EmbeddingHostName;
bool s_EmbeddingHostNameSet = false;
bool s_SocketSecurity = false;
bool s_ArgumentsSet = false;
std::vector<std::string> s_Arguments;
void* s_StopWorldCookie = nullptr;
void* s_StopWorldStack = nullptr;
bool s_IgnoreVersionAndKey = false;
bool s_AssemblySearchInstalled = false;

// A generic parameter row owned by the type or method of this metadata token.
bool HasGenericParameters(MonoImage* image, uint32_t token, bool ownerIsMethod)
{
    if (image == nullptr || token == 0)
        return false;
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_GENERICPARAM);
    const int rows = mono_table_info_get_rows(table);
    const uint32_t owner = ((mono_metadata_token_index(token)) << MONO_TYPEORMETHOD_BITS)
        | (ownerIsMethod ? MONO_TYPEORMETHOD_METHOD : MONO_TYPEORMETHOD_TYPE);
    for (int row = 0; row < rows; ++row)
    {
        if (mono_metadata_decode_row_col(table, row, MONO_GENERICPARAM_OWNER) == owner)
            return true;
    }
    return false;
}
} // namespace

uint32_t mono_class_get_userdata(MonoClass* klass)
{
    std::lock_guard<std::mutex> lock(s_UserDataLock);
    auto found = s_UserData.find(klass);
    return found != s_UserData.end() ? found->second : 0;
}

void mono_class_set_userdata(MonoClass* klass, uint32_t word)
{
    std::lock_guard<std::mutex> lock(s_UserDataLock);
    s_UserData[klass] = word;
}

size_t mono_class_get_userdata_offset()
{
    return reinterpret_cast<size_t>(&s_UserData);
}

void mono_class_clear_all_userdata()
{
    std::lock_guard<std::mutex> lock(s_UserDataLock);
    s_UserData.clear();
}

bool mono_class_is_inflated(MonoClass* klass)
{
    if (klass == nullptr)
    {
        printf_console("* Assertion at %s:%d, condition `%s' not met\n", __FILE__, __LINE__, "klass");
        return false;
    }
    return mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_GENERICINST;
}

bool mono_class_is_generic(MonoClass* klass)
{
    if (klass == nullptr)
    {
        printf_console("* Assertion at %s:%d, condition `%s' not met\n", __FILE__, __LINE__, "klass");
        return false;
    }
    if (mono_class_is_inflated(klass))
        return false;
    return HasGenericParameters(mono_class_get_image(klass), mono_class_get_type_token(klass), false);
}

bool velto_mono_method_is_inflated(MonoMethod* method)
{
    // Methods reached through a class's method list are definitions unless their class is an
    // instantiation.
    return method != nullptr && mono_class_is_inflated(mono_method_get_class(method));
}

bool velto_mono_method_is_generic(MonoMethod* method)
{
    if (method == nullptr)
        return false;
    MonoClass* klass = mono_method_get_class(method);
    return HasGenericParameters(mono_class_get_image(klass), mono_method_get_token(method), true);
}

bool mono_velto_class_is_interface(MonoClass* klass)
{
    const int type = mono_type_get_type(mono_class_get_type(klass));
    if (type == MONO_TYPE_VAR || type == MONO_TYPE_MVAR)
        return true;
    return (mono_class_get_flags(klass) & MONO_TYPE_ATTR_INTERFACE) != 0;
}

bool mono_velto_class_is_abstract(MonoClass* klass)
{
    return (mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0;
}

namespace
{
// The class the runtime makes for a type definition row, whatever it derives from.
MonoClass* FindClassOfTypeDefinition(MonoImage* image, int row)
{
    // A nested type is found inside its enclosing class, the outermost one by its name; a damaged
    // image may nest types in a loop, so the walk out is bounded. The runtime's lookup of a nested
    // path by name would follow an enclosing class it could not make.
    const int kMaxNesting = 64;
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_TYPEDEF);
    const int rows = mono_table_info_get_rows(table);
    std::vector<int> chain;
    for (uint32_t token = MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row + 1); token != 0;
         token = mono_metadata_nested_in_typedef(image, token))
    {
        const int current = static_cast<int>(mono_metadata_token_index(token)) - 1;
        if (current < 0 || current >= rows || chain.size() == kMaxNesting)
            return nullptr;
        chain.push_back(current);
    }
    const int outermost = chain.back();
    MonoClass* klass = mono_velto_class_from_name(image,
        mono_metadata_string_heap(image, mono_metadata_decode_row_col(table, outermost, MONO_TYPEDEF_NAMESPACE)),
        mono_metadata_string_heap(image, mono_metadata_decode_row_col(table, outermost, MONO_TYPEDEF_NAME)));
    for (size_t level = chain.size() - 1; level > 0 && klass != nullptr; --level)
    {
        const char* name = mono_metadata_string_heap(
            image, mono_metadata_decode_row_col(table, chain[level - 1], MONO_TYPEDEF_NAME));
        MonoClass* enclosing = klass;
        klass = nullptr;
        void* iterator = nullptr;
        while (MonoClass* nested = mono_class_get_nested_types(enclosing, &iterator))
        {
            if (strcmp(mono_class_get_name(nested), name) == 0)
            {
                klass = nested;
                break;
            }
        }
    }
    return klass;
}
} // namespace

MonoClass* mono_velto_class_of_type_definition(MonoImage* image, int row)
{
    MonoClass* klass = FindClassOfTypeDefinition(image, row);
    return klass != nullptr && mono_velto_class_ancestry_is_sound(klass) ? klass : nullptr;
}

bool mono_velto_class_ancestry_is_sound(MonoClass* klass)
{
    if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_INTERFACE) != 0)
        return true;
    const int kMaxDepth = 256;
    int depth = 0;
    MonoClass* root = klass;
    for (MonoClass* ancestor = mono_class_get_parent(klass); ancestor != nullptr;
         ancestor = mono_class_get_parent(ancestor))
    {
        if (++depth > kMaxDepth || (mono_class_get_flags(ancestor) & MONO_TYPE_ATTR_INTERFACE) != 0)
            return false;
        root = ancestor;
    }
    return root == mono_get_object_class();
}

MonoClass* mono_velto_class_from_name(MonoImage* image, const char* nameSpace, const char* name)
{
    return image != nullptr && strchr(name, '/') == nullptr ? mono_class_from_name(image, nameSpace, name) : nullptr;
}

int mono_velto_find_class_of_unsound_ancestry(MonoImage* image)
{
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    for (int row = 1; row < rows; ++row)
    {
        MonoClass* klass = FindClassOfTypeDefinition(image, row);
        if (klass != nullptr && !mono_velto_class_ancestry_is_sound(klass))
            return row;
    }
    return -1;
}

int mono_velto_find_method_of_unloadable_signature(MonoImage* image)
{
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_METHOD);
    for (int row = 0; row < rows; ++row)
    {
        // A method whose class cannot be made is never called.
        MonoMethod* method = mono_get_method(image, MONO_TOKEN_METHOD_DEF | static_cast<uint32_t>(row + 1), nullptr);
        if (method != nullptr && mono_method_signature(method) == nullptr)
            return row;
    }
    return -1;
}

int mono_velto_get_all_classes_with_name_case(MonoImage* image, const char* name, MonoClass** classes, int* count)
{
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_TYPEDEF);
    const int rows = mono_table_info_get_rows(table);
    int found = 0;
    for (int row = 1; row < rows; ++row)
    {
        const char* typeName
            = mono_metadata_string_heap(image, mono_metadata_decode_row_col(table, row, MONO_TYPEDEF_NAME));
        if (strcasecmp(typeName, name) != 0)
            continue;
        if (found < *count)
            classes[found] = mono_velto_class_of_type_definition(image, row);
        ++found;
    }
    if (found < *count)
        *count = found;
    return found;
}

bool mono_method_marked_as_wrapperless(MonoMethod* method)
{
    MonoCustomAttrInfo* attributes = method != nullptr ? mono_custom_attrs_from_method(method) : nullptr;
    if (attributes == nullptr)
        return false;
    bool marked = false;
    for (int index = 0; index < attributes->num_attrs && !marked; ++index)
    {
        MonoMethod* constructor = attributes->attrs[index].ctor;
        marked = constructor != nullptr
            && strcmp(mono_class_get_name(mono_method_get_class(constructor)), "WrapperlessIcall") == 0;
    }
    if (!attributes->cached)
        mono_custom_attrs_free(attributes);
    return marked;
}

namespace
{
bool IsVersionZero(MonoAssemblyName* name)
{
    uint16_t minor = 0, build = 0, revision = 0;
    const uint16_t major = mono_assembly_name_get_version(name, &minor, &build, &revision);
    return major == 0 && minor == 0 && build == 0 && revision == 0;
}

bool IsSet(const char* text)
{
    return text != nullptr && text[0] != '\0';
}

MonoAssembly* FindLoadedIgnoringVersionAndKey(MonoAssemblyName* wanted, void*)
{
    if (!s_IgnoreVersionAndKey)
        return nullptr;
    struct Search
    {
        MonoAssemblyName* wanted;
        MonoAssembly* found;
    } search { wanted, nullptr };
    mono_assembly_foreach(
        [](void* assemblyPointer, void* userData)
        {
            Search& inner = *static_cast<Search*>(userData);
            MonoAssembly* assembly = static_cast<MonoAssembly*>(assemblyPointer);
            if (inner.found == nullptr
                && mono_assembly_names_equal2(inner.wanted, mono_assembly_get_name(assembly), true))
                inner.found = assembly;
        },
        &search);
    return search.found;
}
} // namespace

void mono_set_ignore_version_and_key_when_finding_assemblies_already_loaded(bool ignore)
{
    s_IgnoreVersionAndKey = ignore;
    if (ignore && !s_AssemblySearchInstalled)
    {
        mono_install_assembly_search_hook(&FindLoadedIgnoringVersionAndKey, nullptr);
        s_AssemblySearchInstalled = true;
    }
}

bool mono_assembly_names_equal2(MonoAssemblyName* a, MonoAssemblyName* b, bool ignoreVersionAndKey)
{
    const char* nameA = mono_assembly_name_get_name(a);
    const char* nameB = mono_assembly_name_get_name(b);
    if (nameA == nullptr || nameB == nullptr || strcmp(nameA, nameB) != 0)
        return false;
    const char* cultureA = mono_assembly_name_get_culture(a);
    const char* cultureB = mono_assembly_name_get_culture(b);
    if (IsSet(cultureA) && IsSet(cultureB) && strcmp(cultureA, cultureB) != 0)
        return false;
    if (ignoreVersionAndKey)
        return true;
    if (!IsVersionZero(a) && !IsVersionZero(b))
    {
        uint16_t versionA[4] = {}, versionB[4] = {};
        versionA[0] = mono_assembly_name_get_version(a, &versionA[1], &versionA[2], &versionA[3]);
        versionB[0] = mono_assembly_name_get_version(b, &versionB[1], &versionB[2], &versionB[3]);
        if (memcmp(versionA, versionB, sizeof(versionA)) != 0)
            return false;
    }
    const char* tokenA = reinterpret_cast<const char*>(mono_assembly_name_get_pubkeytoken(a));
    const char* tokenB = reinterpret_cast<const char*>(mono_assembly_name_get_pubkeytoken(b));
    return !IsSet(tokenA) || !IsSet(tokenB) || strcasecmp(tokenA, tokenB) == 0;
}

void mono_set_find_plugin_callback(MonoFindPluginCallback callback)
{
    s_FindPlugin = callback;
}

MonoFindPluginCallback mono_get_find_plugin_callback()
{
    return s_FindPlugin;
}

void mono_velto_apply_plugin_lookup(MonoImage* image)
{
    if (s_FindPlugin == nullptr || image == nullptr)
        return;
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_MODULEREF);
    const int rows = mono_table_info_get_rows(table);
    for (int row = 0; row < rows; ++row)
    {
        const char* library
            = mono_metadata_string_heap(image, mono_metadata_decode_row_col(table, row, MONO_MODULEREF_NAME));
        if (library == nullptr || strcmp(library, "__Internal") == 0)
            continue;
        const char* plugin = s_FindPlugin(library);
        // No plug-in, or one that cannot be used (an empty path): bind the name to a file that
        // cannot exist, so the runtime's own searches of the name (and of system libraries of that
        // name, or of symbols already in the process) never run. The binding is this image's own:
        // the system's class libraries keep their imports.
        const bool usable = plugin != nullptr && plugin[0] != '\0';
        const std::string target
            = usable ? std::string(plugin) : std::string("/nonexistent/velto-no-plugin/") + library;
        mono_dllmap_insert(image, library, nullptr, target.c_str(), nullptr);
    }
}

void mono_set_commandline_arguments(int argc, const char* argv[], const char* baseFolder)
{
    if (s_ArgumentsSet)
    {
        printf_console("* Assertion at %s:%d, condition `%s' not met\n", __FILE__, __LINE__, "main_args==NULL");
        return;
    }
    s_ArgumentsSet = true;
    s_Arguments.clear();
    for (int index = 0; index < argc; ++index)
    {
        std::string argument = argv[index] != nullptr ? argv[index] : "";
        if (index == 0 && baseFolder != nullptr && !argument.empty() && argument[0] != '/')
        {
            const size_t slash = argument.find_last_of('/');
            argument
                = std::string(baseFolder) + "/" + (slash == std::string::npos ? argument : argument.substr(slash + 1));
        }
        s_Arguments.push_back(argument);
    }
    std::vector<char*> pointers;
    for (std::string& argument : s_Arguments)
        pointers.push_back(&argument[0]);
    mono_runtime_set_main_args(argc, pointers.data());
}

void mono_velto_set_embeddinghostname(const char* name)
{
    s_EmbeddingHostName = name != nullptr ? name : "";
    s_EmbeddingHostNameSet = true;
}

MonoString* mono_velto_get_embeddinghostname()
{
    if (!s_EmbeddingHostNameSet)
        mono_velto_set_embeddinghostname("mono");
    return mono_string_new(mono_domain_get(), s_EmbeddingHostName.c_str());
}

void mono_velto_socket_security_enabled_set(bool enabled)
{
    s_SocketSecurity = enabled;
}

bool mono_velto_socket_security_enabled_get()
{
    return s_SocketSecurity;
}

void mono_velto_write_to_velto_log(MonoString* text)
{
    if (text == nullptr)
        return;
    char* utf8 = mono_string_to_utf8(text);
    if (utf8 != nullptr)
    {
        fputs(utf8, stdout);
        mono_free(utf8);
    }
    fflush(stdout);
}

void GC_stop_world_external()
{
    // The collector's thread layer suspends others only from a thread that runs managed state.
    s_StopWorldCookie = mono_threads_enter_gc_unsafe_region(&s_StopWorldStack);
#if defined(__arm__)
    // The collector's own LOCK(): take the spin lock, or wait for it in GC_lock.
    if (__atomic_exchange_n(&GC_allocate_lock, 1u, __ATOMIC_ACQUIRE) != 0)
        GC_lock();
#else
    if (pthread_mutex_trylock(&GC_allocate_ml) != 0)
        pthread_mutex_lock(&GC_allocate_ml);
#endif
    GC_stop_world();
}

void GC_start_world_external()
{
    GC_start_world();
#if defined(__arm__)
    __atomic_store_n(&GC_allocate_lock, 0u, __ATOMIC_RELEASE);
#else
    pthread_mutex_unlock(&GC_allocate_ml);
#endif
    mono_threads_exit_gc_unsafe_region(s_StopWorldCookie, &s_StopWorldStack);
    s_StopWorldCookie = nullptr;
}

namespace
{
// The runtime's array header: the object's two words, the bounds of a multi-dimensional array,
// then the length.
struct ManagedArrayHeader
{
    void* vtable;
    void* synchronisation;
    void* bounds;
    uintptr_t length;
};
} // namespace

void mono_velto_array_set_length(MonoArray* array, uintptr_t length)
{
    if (array == nullptr)
        return;
    reinterpret_cast<ManagedArrayHeader*>(array)->length = length;
}
