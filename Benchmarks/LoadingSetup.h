#pragma once

// What loading stored objects needs in a benchmark program, started once: the common strings, the
// file system with "mem:/" mounted, asynchronous reads, the player's classes, the manager context
// and a persistent manager.
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Serialization/CommonString.h"

// A program whose stored objects are the test kit's field-less stand-ins passes its own class
// registration instead of the player's: the player's classes would read fields those objects lack.
inline void StartLoadingForBenchmarks(void (*registerClasses)() = nullptr)
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    FileSystem::Start();
    GetFileSystem()->MountMemoryFileSystem();
    InitializeAsyncReadManager();
    if (registerClasses != nullptr)
    {
        registerClasses();
    }
    else
    {
        RegisterAllClasses();
        Object::InitializeAllClasses();
    }
    ManagerContextInitializeClasses();
    InitPathNamePersistentManager(2);
}
