#include "Runtime/Mono/ScriptingStackTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdint>
#include <cstdlib>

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
