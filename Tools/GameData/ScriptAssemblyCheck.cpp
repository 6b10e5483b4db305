#include "Tools/GameData/ScriptAssemblyCheck.h"

#include "Tools/GameData/ScriptAssemblyRuntime.h"

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kSystemAssemblyRoot = "/usr/lib";
const char* const kSystemConfigRoot = "/etc";
const char* const kRuntimeVersion = "v4.0.30319";
const size_t kMaximumMissingMembers = 10;
const char* const kEngineAssemblyName = "VeltoEngine";
// The signature blob of a field reference starts with this byte.
const unsigned char kFieldSignature = 0x06;
} // namespace

MonoDomain* BuilderDomain()
{
    static MonoDomain* s_Domain = nullptr;
    if (s_Domain == nullptr)
    {
        mono_set_dirs(kSystemAssemblyRoot, kSystemConfigRoot);
        mono_config_parse(nullptr);
        s_Domain = mono_jit_init_version("velto-make-game", kRuntimeVersion);
    }
    return s_Domain;
}

namespace
{
// A member reference of the game's assembly to a type of the engine's assembly.
struct EngineMemberReference
{
    std::string nameSpace;
    std::string typeName;
    std::string memberName;
    bool isField = false;

    std::string FullName() const { return nameSpace + "." + typeName + "::" + memberName; }
};

// False for a reference to a member of anything but a top-level type of the engine's assembly.
bool ReadEngineMemberReference(MonoImage* image, int row, EngineMemberReference& reference)
{
    const MonoTableInfo* memberRefs = mono_image_get_table_info(image, MONO_TABLE_MEMBERREF);
    uint32_t columns[MONO_MEMBERREF_SIZE];
    mono_metadata_decode_row(memberRefs, row, columns, MONO_MEMBERREF_SIZE);
    const uint32_t parent = columns[MONO_MEMBERREF_CLASS];
    if ((parent & MONO_MEMBERREF_PARENT_MASK) != MONO_MEMBERREF_PARENT_TYPEREF)
        return false;
    const MonoTableInfo* typeRefs = mono_image_get_table_info(image, MONO_TABLE_TYPEREF);
    uint32_t typeColumns[MONO_TYPEREF_SIZE];
    mono_metadata_decode_row(
        typeRefs, static_cast<int>((parent >> MONO_MEMBERREF_PARENT_BITS) - 1), typeColumns, MONO_TYPEREF_SIZE);
    // Only types of the engine's assembly itself; a nested type's scope is its enclosing type.
    const uint32_t scope = typeColumns[MONO_TYPEREF_SCOPE];
    if ((scope & MONO_RESOLUTION_SCOPE_MASK) != MONO_RESOLUTION_SCOPE_ASSEMBLYREF)
        return false;
    uint32_t assemblyColumns[MONO_ASSEMBLYREF_SIZE];
    mono_metadata_decode_row(mono_image_get_table_info(image, MONO_TABLE_ASSEMBLYREF),
        static_cast<int>((scope >> MONO_RESOLUTION_SCOPE_BITS) - 1), assemblyColumns, MONO_ASSEMBLYREF_SIZE);
    if (strcmp(mono_metadata_string_heap(image, assemblyColumns[MONO_ASSEMBLYREF_NAME]), kEngineAssemblyName) != 0)
        return false;
    reference.nameSpace = mono_metadata_string_heap(image, typeColumns[MONO_TYPEREF_NAMESPACE]);
    reference.typeName = mono_metadata_string_heap(image, typeColumns[MONO_TYPEREF_NAME]);
    reference.memberName = mono_metadata_string_heap(image, columns[MONO_MEMBERREF_NAME]);
    const char* signature = mono_metadata_blob_heap(image, columns[MONO_MEMBERREF_SIGNATURE]);
    mono_metadata_decode_blob_size(signature, &signature);
    reference.isField = static_cast<unsigned char>(*signature) == kFieldSignature;
    return true;
}

// The type is looked up by name first: resolving a member of a type the engine lacks stops the
// runtime. A method is then resolved with its signature, a field by its name.
bool EngineHasMember(MonoImage* image, MonoImage* engineImage, int row, const EngineMemberReference& reference)
{
    MonoClass* owner = mono_class_from_name(engineImage, reference.nameSpace.c_str(), reference.typeName.c_str());
    if (owner == nullptr)
        return false;
    if (reference.isField)
        return mono_class_get_field_from_name(owner, reference.memberName.c_str()) != nullptr;
    return mono_get_method(image, MONO_TOKEN_MEMBER_REF | static_cast<uint32_t>(row + 1), nullptr) != nullptr;
}

std::vector<std::string> MissingEngineMembers(MonoImage* image, MonoImage* engineImage)
{
    std::vector<std::string> missing;
    const int rows = mono_table_info_get_rows(mono_image_get_table_info(image, MONO_TABLE_MEMBERREF));
    for (int row = 0; row < rows && missing.size() < kMaximumMissingMembers; ++row)
    {
        EngineMemberReference reference;
        if (ReadEngineMemberReference(image, row, reference) && !EngineHasMember(image, engineImage, row, reference))
            missing.push_back(reference.FullName());
    }
    return missing;
}

bool Refuse(std::string& error, const std::string& text)
{
    error = text;
    return false;
}

bool CheckInThisProcess(const std::string& engineAssembly, const std::string& scriptAssembly,
    const std::string& scriptClass, std::string& error)
{
    MonoDomain* domain = BuilderDomain();
    if (domain == nullptr)
        return Refuse(error, "the managed runtime did not start, so " + scriptAssembly + " cannot be checked");
    MonoAssembly* engine = mono_domain_assembly_open(domain, engineAssembly.c_str());
    if (engine == nullptr)
        return Refuse(error, "--engine " + engineAssembly + " cannot be loaded");
    MonoAssembly* scripts = mono_domain_assembly_open(domain, scriptAssembly.c_str());
    if (scripts == nullptr)
        return Refuse(error, "--scripts " + scriptAssembly + " cannot be loaded");
    MonoImage* image = mono_assembly_get_image(scripts);

    const size_t dot = scriptClass.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? std::string() : scriptClass.substr(0, dot);
    const std::string name = dot == std::string::npos ? scriptClass : scriptClass.substr(dot + 1);
    MonoClass* klass = mono_class_from_name(image, nameSpace.c_str(), name.c_str());
    if (klass == nullptr)
        return Refuse(error, "--script-class " + scriptClass + " is not a class of " + scriptAssembly);
    if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0)
        return Refuse(error, "--script-class " + scriptClass + " is abstract, so the player cannot make it");
    MonoClass* behaviour = mono_class_from_name(mono_assembly_get_image(engine), "VeltoEngine", "MonoBehaviour");
    if (behaviour == nullptr || !mono_class_is_subclass_of(klass, behaviour, false))
        return Refuse(error, "--script-class " + scriptClass + " is not a MonoBehaviour");

    const std::vector<std::string> missing = MissingEngineMembers(image, mono_assembly_get_image(engine));
    if (missing.empty())
        return true;
    std::string text
        = "--scripts " + scriptAssembly + " was built against another engine assembly: " + engineAssembly + " lacks";
    for (size_t index = 0; index < missing.size(); ++index)
        text += (index == 0 ? " " : ", ") + missing[index];
    return Refuse(error, text);
}
} // namespace

// The runtime starts in a child process: it cannot be stopped again, keeps threads and signal
// handlers, and what it holds at exit would count as the builder's leaks. The child ends with
// _exit, so none of that reaches the builder, and hands its output back through a pipe.
bool RunInChildProcess(
    const std::function<bool(std::string& output)>& work, const std::string& what, std::string& output)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return Refuse(output, "no pipe to check " + what + " in a process of its own");
    const pid_t child = fork();
    if (child < 0)
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return Refuse(output, "no process to check " + what + " in");
    }
    if (child == 0)
    {
        close(pipeEnds[0]);
        std::string childOutput;
        const bool passed = work(childOutput);
        const ssize_t written = write(pipeEnds[1], childOutput.data(), childOutput.size());
        _exit(passed && written >= 0 ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string childOutput;
    char buffer[512];
    ssize_t count;
    while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        childOutput.append(buffer, static_cast<size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return Refuse(output, "the check of " + what + " ended abnormally");
    output = childOutput;
    if (WEXITSTATUS(status) != 0)
        return Refuse(output, childOutput.empty() ? "the check of " + what + " failed" : childOutput);
    return true;
}

bool CheckScriptAssembly(const std::string& engineAssembly, const std::string& scriptAssembly,
    const std::string& scriptClass, std::string& error)
{
    return RunInChildProcess([&](std::string& output)
        { return CheckInThisProcess(engineAssembly, scriptAssembly, scriptClass, output); },
        scriptAssembly, error);
}
