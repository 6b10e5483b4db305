#include "Runtime/Mono/MonoInitialization.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogHandlers.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoBridgeInstallation.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoPathContainer.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/MonoServices.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include <cstdlib>
#include <dlfcn.h>

namespace
{
std::string s_AssemblySearchPath;
MonoDomain* s_RootDomain = nullptr;

// The class libraries come from the system's runtime; the game's folders hold no core library.
const char* const kSystemAssemblyRoot = "/usr/lib";
const char* const kSystemConfigRoot = "/etc";
const char* const kRequestedRuntimeVersion = "v2.0.50727";
// What the installed runtime offers when it refuses the requested one.
const char* const kFallbackRuntimeVersion = "v4.0.30319";

// The host opens the engine with RTLD_LOCAL, and with it the managed runtime's library. The class
// libraries' native half (libmono-native) is opened by the runtime later and resolves the runtime's
// functions by name from the global scope; it fails to load otherwise, and with it files, random
// numbers, the clock and every float formatting and parsing. Promoting the loaded library to the
// global scope (without loading anything anew) makes its functions visible to that half.
bool MakeManagedRuntimeLibraryGlobal()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&mono_jit_init_version), &info) == 0 || info.dli_fname == nullptr)
    {
        ErrorString("The managed runtime's library could not be found from its own functions; the class "
                    "libraries' native half may fail to load");
        return false;
    }
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        ErrorStringMsg("The managed runtime's library %s could not be made global (%s); the class libraries' "
                       "native half may fail to load",
            info.dli_fname, reason != nullptr ? reason : "no reason given");
        return false;
    }
    // The promotion stays when the extra reference is dropped: the library stays loaded by the engine.
    dlclose(library);
    return true;
}
} // namespace

void StoreGlobalMonoPaths(const std::vector<std::string>& paths)
{
    MonoPathContainer::SetMonoPaths(paths);
}

const std::string& GetMonoAssemblySearchPath()
{
    return s_AssemblySearchPath;
}

void SetupSignalHandlers()
{
    mono_set_signal_chaining(true);
}

bool IsMonoRunning()
{
    return s_RootDomain != nullptr;
}

bool InitializeMonoFromMain(
    const std::vector<std::string>& monoPaths, const std::string& monoConfigPath, int argc, const char** argv)
{
    MonoPathContainer::StaticInitialize();
    MakeManagedRuntimeLibraryGlobal();
    Velto::GiveDebuggerChanceToAttachIfRequired();
    setenv("MONO_DEBUG", "explicit-null-checks", 1);
    // Engine code reads and writes managed objects from native code at any moment, as the runtime
    // the engine was made for allowed: threads are stopped by signals wherever they are, never
    // asked to reach a safe point, so native code never changes a thread's collector state.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);

    for (size_t index = 0; index < monoPaths.size(); ++index)
        printf_console("Mono path[%d] = '%s'\n", static_cast<int>(index), monoPaths[index].c_str());
    printf_console("Mono config path = '%s'\n", monoConfigPath.c_str());

    mono_set_dirs(kSystemAssemblyRoot, kSystemConfigRoot);

    std::string searchPath;
    for (size_t index = 0; index < monoPaths.size(); ++index)
    {
        if (index != 0)
            searchPath += ":";
        searchPath += monoPaths[index];
    }
    ConvertSeparatorsToPlatform(searchPath);
    s_AssemblySearchPath = searchPath;
    mono_set_assemblies_path(searchPath.c_str());

    StoreGlobalMonoPaths(monoPaths);
    mono_config_parse(nullptr);
    SetupSignalHandlers();
    mono_set_defaults(0, mono_parse_default_optimizations(nullptr));

    const char* emptyArgument[] = { "" };
    mono_set_commandline_arguments(argv != nullptr ? argc : 1, argv != nullptr ? argv : emptyArgument, nullptr);

    // Managed exceptions name their file and line only with the assemblies' debug information.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);
    MonoDomain* domain = mono_jit_init_version("Velto Root Domain", kRequestedRuntimeVersion);
    if (domain == nullptr)
        domain = mono_jit_init_version("Velto Root Domain", kFallbackRuntimeVersion);
    if (domain == nullptr)
        return false;
    s_RootDomain = domain;

    mono_thread_set_main(mono_thread_current());
    mono_velto_set_embeddinghostname("Velto");
    InstallMonoBridges();
    RegisterAllInternalCalls();
    return true;
}

void CleanupMono()
{
    RegisterLogPreprocessor(nullptr);
    UninstallMonoBridges();
    mono_runtime_set_shutting_down();
    // The runtime is left standing rather than shut down with mono_jit_cleanup: the system's
    // runtime (its Boehm build) then waits 2 s for its finalizer thread to park on a list it never
    // reaches, even after a bare start and stop, and prints "Waiting on threads to park on
    // joinable thread list timed out.". A stopped runtime cannot start again in the process, so
    // nothing is lost: the engine's objects and bridges are gone, no managed code runs after this
    // point, and the runtime's idle threads end with the process.
    s_RootDomain = nullptr;
    MonoPathContainer::StaticDestroy();
}

void SetSecurityMode()
{
    // The core-CLR model stays off: the system's class libraries are not built to run game code
    // under it. The platform-code decision is still available to the loader and tested directly.
    mono_velto_socket_security_enabled_set(false);
}

bool SameFileSystemEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsPlatformPath(const std::string& folder)
{
    struct stat folderStatus;
    if (stat(folder.c_str(), &folderStatus) != 0)
        return false;
    for (const std::string& path : MonoPathContainer::GetMonoPaths())
    {
        struct stat pathStatus;
        if (stat(path.c_str(), &pathStatus) == 0 && SameFileSystemEntry(folderStatus, pathStatus))
            return true;
    }
    return false;
}

bool isPlatformCodeCallback(const char* fileName)
{
    std::string file = fileName != nullptr ? fileName : "";
    std::string folder = file;
    ConvertSeparatorsToVelto(folder);
    folder = DeleteLastPathNameComponent(folder);
    const bool inRuntimeFolder = IsPlatformPath(folder);

    MonoManager* manager = GetMonoManagerPtr();
    const std::string enginePath = manager != nullptr ? manager->GetAssemblyPath(0) : std::string();
    bool platform = false;
    if (!enginePath.empty() && enginePath == file && GetMonoServices().verifyEngineAssembly(file))
        platform = true;
    else
        platform
            = GetMonoServices().verifySignedFile(file, AppendPathNameExtension(file, "signature"), inRuntimeFolder);

    if (platform)
        printf_console("Platform assembly: %s (this message is harmless)\n", file.c_str());
    else
        printf_console("Non platform assembly: %s (this message is harmless)\n", file.c_str());
    return platform;
}

std::string MdbFile(const std::string& assemblyPath)
{
    return AppendPathNameExtension(assemblyPath, "mdb");
}

std::string PdbFile(const std::string& assemblyPath)
{
    const size_t dll = assemblyPath.find(".dll");
    return AppendPathNameExtension(dll == std::string::npos ? assemblyPath : assemblyPath.substr(0, dll), "pdb");
}

void MonoPrintfRedirect(const char* format, va_list arguments)
{
    printf_consolev(kLogTypeConsole, format, arguments);
}

void ClearLogCallback()
{
    GlobalCallbacks::Get().logMessageReceived.Clear();
}
