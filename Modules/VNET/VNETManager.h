#pragma once

#include "Modules/VNET/VNETConfig.h"

namespace VNET
{
class NetLibraryManager;
}

// The process-wide transport library behind the script API.
class VNETManager
{
public:
    // Creates the library once (defaults without a profile), starts the scripting updater and
    // publishes the library as the engine's network interface. A second call does nothing.
    static void InitializeClass(const VNETGlobalProfile* profile = nullptr);
    static void Cleanup();
    static bool IsStarted();
    // The library, or null (the bindings raise the script exception for it).
    static VNET::NetLibraryManager* GetOrNull();

    // What the library's start and end do for scripts (the updater slot); installed by the
    // bindings, empty until then.
    typedef void (*LifetimeHook)();
    static void SetLifetimeHooks(LifetimeHook onStart, LifetimeHook onStop);
};

// Scripts' scene ids: a process-wide counter starting at 1.
int VNETAddSceneId(int id);
int VNETGetNextSceneId();
