#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/SafeBinaryRead.h"

#include <cstdlib>

namespace
{
void DiscardConsoleText(const char*, size_t) { }
} // namespace

void FuzzInitializeEngine()
{
    static bool s_Initialized = false;
    if (s_Initialized)
        return;
    s_Initialized = true;
    // Nothing is torn down at exit: a fuzzer stops wherever it stops, and what stays allocated is
    // reachable from these statics.
    MemoryManager::StaticInitialize();
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    if (SafeBinaryRead::GetConverterCount() == 0)
        InitializeStdConverters();
    if (std::getenv("VELTO_FUZZ_VERBOSE") == nullptr)
        SetConsoleOutputHook(DiscardConsoleText);
}

void FuzzInitializeClasses()
{
    static bool s_Initialized = false;
    if (s_Initialized)
        return;
    s_Initialized = true;
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    // Without the initializers the script components would rebuild (and keep) their serialization
    // commands on every read.
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
}

void FuzzInitializeLoading()
{
    static bool s_Initialized = false;
    if (s_Initialized)
        return;
    s_Initialized = true;
    FileSystem::Start();
    GetFileSystem()->MountMemoryFileSystem();
    FuzzInitializeClasses();
}
