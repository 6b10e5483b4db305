#include "Runtime/Objects/Managers/ModuleManager.h"

#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"

namespace
{
// No initialiser in its record: the first Get creates it; the static clean-up destroys it.
RuntimeStatic<ModuleManager> s_ModuleManager(kMemManager, RuntimeStatic<ModuleManager>::kInitializeOnFirstUse, 0);
} // namespace

ModuleManager& ModuleManager::Get()
{
    return *s_ModuleManager.EnsureInitialized();
}

void ModuleManager::Load()
{
    if (m_Loaded)
        return;
    RegisterStaticallyLinkedModules();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    m_LoadCallbacks.Invoke(*this);
    m_Loaded = true;
}

void ModuleManager::RegisterModule(RegisterClassesCallback registerClasses, ModuleCallback registerInternalCalls,
    ModuleCallback initialize, ModuleCallback cleanup)
{
    m_RegisterClasses.Register(registerClasses);
    m_RegisterInternalCalls.Register(registerInternalCalls);
    m_Initialize.Register(initialize);
    m_Cleanup.Register(cleanup);
}

void ModuleManager::AddInitCallback(void (*callback)(ModuleManager& manager))
{
    m_LoadCallbacks.Register(callback);
}
