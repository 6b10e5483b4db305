#include "Runtime/Mono/ScriptingStackTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

void ExtractLineAndPath(const std::string& stackTrace, std::string& path, int& line)
{
    path.clear();
    line = -1;
    const size_t at = stackTrace.find("(at ");
    if (at == std::string::npos)
        return;
    const size_t start = at + 4;
    const size_t colon = stackTrace.find(':', start);
    if (colon == std::string::npos)
        return;
    path = stackTrace.substr(start, colon - start);
    for (char& character : path)
    {
        if (character == '\\')
            character = '/';
    }
    line = atoi(stackTrace.c_str() + colon + 1);
}

void PostprocessStacktrace(const char* trace, std::string& result)
{
    const CoreScriptingClasses* core = GetMonoManagerPtr() != nullptr ? GetCoreScriptingClassesIfBuilt() : nullptr;
    if (core == nullptr || core->postprocessStacktrace.IsNull())
        return;
    if (!scripting_thread_is_attached())
    {
        ErrorString("Thread is not attached to scripting runtime");
        result.clear();
        return;
    }
    bool strip = true;
    void* arguments[2] = { scripting_string_new(trace), &strip };
    MonoObject* thrown = nullptr;
    MonoObject* processed = mono_runtime_invoke(core->postprocessStacktrace.method, nullptr, arguments, &thrown);
    if (thrown != nullptr)
    {
        printf_console("Failed to postprocess stacktrace\n");
        return;
    }
    result = MonoStringToCpp(reinterpret_cast<MonoString*>(processed));
}

void scripting_stack_trace_info_for(MonoObject* exception, StackTraceInfo& info)
{
    MonoString* message = nullptr;
    MonoString* trace = nullptr;
    const CoreScriptingClasses* core = GetMonoManagerPtr() != nullptr ? GetCoreScriptingClassesIfBuilt() : nullptr;
    if (core != nullptr && !core->extractStringFromExceptionInternal.IsNull() && scripting_thread_is_attached())
    {
        void* arguments[3] = { exception, &message, &trace };
        MonoObject* thrown = nullptr;
        mono_runtime_invoke(core->extractStringFromExceptionInternal.method, nullptr, arguments, &thrown);
        if (thrown != nullptr)
        {
            ErrorStringMsg(
                "Couldn't extract exception string from exception (another exception of class '%s' was thrown "
                "while processing the stack trace)",
                mono_class_get_name(mono_object_get_class(thrown)));
            return;
        }
    }
    else if (exception != nullptr)
    {
        // Without the engine's helper the runtime's own text stands in.
        info.condition = SimpleGetExceptionString(exception);
        return;
    }
    StackTraceInfo result;
    result.condition = MonoStringToCpp(message);
    result.stackTrace = MonoStringToCpp(trace);
    if (!result.stackTrace.empty())
    {
        PostprocessStacktrace(result.stackTrace.c_str(), result.processedStackTrace);
        if (FileSystemIsMounted())
            ExtractLineAndPath(result.processedStackTrace, result.file, result.line);
    }
    info = result;
}

bool TryGetManagedStackFrameDetails(const void* address, ManagedStackFrame& frame)
{
    MonoDomain* domain = mono_domain_get();
    if (GetMonoManagerPtr() == nullptr || domain == nullptr)
        return false;
    MonoJitInfo* info = mono_jit_info_table_find(domain, const_cast<void*>(address));
    if (info == nullptr)
        return false;
    MonoMethod* method = mono_jit_info_get_method(info);
    frame.methodName = mono_method_get_name(method);
    char* fullName = mono_method_full_name(method, true);
    frame.fullMethodName = fullName != nullptr ? fullName : "";
    mono_free(fullName);
    frame.assemblyName = mono_image_get_name(mono_class_get_image(mono_method_get_class(method)));

    const uintptr_t codeStart = reinterpret_cast<uintptr_t>(mono_jit_info_get_code_start(info));
    const uint32_t offset = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - codeStart);
    if (MonoDebugSourceLocation* location = mono_debug_lookup_source_location(method, offset, domain))
    {
        frame.sourceFile = location->source_file != nullptr ? location->source_file : "";
        frame.lineNumber = static_cast<int>(location->row);
        mono_debug_free_source_location(location);
    }
    return true;
}

namespace
{
struct CallingScriptSearch
{
    MonoDomain* domain = nullptr;
    MonoImage* corlib = nullptr;
    bool found = false;
    std::string file;
    int line = 0;
};

bool IsEngineOrCoreImage(MonoImage* image, const CallingScriptSearch& search)
{
    if (image == search.corlib)
        return true;
    const char* name = mono_image_get_name(image);
    return name != nullptr && strcmp(name, "VeltoEngine") == 0;
}

// Returns true to stop the walk: at the first frame of a script, whether or not it has a line.
mono_bool VisitFrameForCallingScript(MonoMethod* method, int32_t nativeOffset, int32_t, mono_bool managed, void* data)
{
    CallingScriptSearch& search = *static_cast<CallingScriptSearch*>(data);
    if (!managed || method == nullptr)
        return false;
    if (IsEngineOrCoreImage(mono_class_get_image(mono_method_get_class(method)), search))
        return false;
    MonoDebugSourceLocation* location
        = mono_debug_lookup_source_location(method, static_cast<uint32_t>(nativeOffset), search.domain);
    if (location != nullptr)
    {
        if (location->source_file != nullptr && location->source_file[0] != '\0')
        {
            search.found = true;
            search.file = location->source_file;
            search.line = static_cast<int>(location->row);
        }
        mono_debug_free_source_location(location);
    }
    return true;
}
} // namespace

bool TryGetCallingScriptLocation(std::string& file, int& line)
{
    CallingScriptSearch search;
    search.domain = mono_domain_get();
    if (GetMonoManagerPtr() == nullptr || search.domain == nullptr || !scripting_thread_is_attached())
        return false;
    search.corlib = mono_get_corlib();
    mono_stack_walk(&VisitFrameForCallingScript, &search);
    if (!search.found)
        return false;
    file = search.file;
    line = search.line;
    return true;
}
