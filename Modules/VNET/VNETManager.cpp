#include "Modules/VNET/VNETManager.h"
#include "Modules/VNET/VNETLibraryManager.h"
#include "Modules/VNET/VNETScriptingUpdater.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/INetwork.h"

#include <atomic>

namespace
{
VNET::NetLibraryManager* s_Library = nullptr;
VNETManager::LifetimeHook s_OnStart = nullptr;
VNETManager::LifetimeHook s_OnStop = nullptr;
std::atomic<int> s_NextSceneId { 1 };
} // namespace

void VNETManager::InitializeClass(const VNETGlobalProfile* profile)
{
    if (s_Library != nullptr)
        return;
    const VNETGlobalProfile defaults;
    s_Library = VELTO_NEW(VNET::NetLibraryManager, kMemVnet)(profile != nullptr ? *profile : defaults);
    VNET::ScriptingUpdater::Init();
    if (s_OnStart != nullptr)
        s_OnStart();
    SetINetwork(s_Library);
}

void VNETManager::Cleanup()
{
    if (s_Library == nullptr)
        return;
    VNET::ScriptingUpdater::Cleanup();
    if (s_OnStop != nullptr)
        s_OnStop();
    SetINetwork(nullptr);
    VNET::NetLibraryManager* library = s_Library;
    s_Library = nullptr;
    VELTO_DELETE(library, kMemVnet);
}

bool VNETManager::IsStarted()
{
    return s_Library != nullptr;
}

VNET::NetLibraryManager* VNETManager::GetOrNull()
{
    return s_Library;
}

void VNETManager::SetLifetimeHooks(LifetimeHook onStart, LifetimeHook onStop)
{
    s_OnStart = onStart;
    s_OnStop = onStop;
}

int VNETAddSceneId(int id)
{
    int current = s_NextSceneId.load();
    while (id >= current && !s_NextSceneId.compare_exchange_weak(current, id + 1))
    {
    }
    return s_NextSceneId.load();
}

int VNETGetNextSceneId()
{
    return s_NextSceneId.fetch_add(1);
}
