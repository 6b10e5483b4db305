// Entry point of the the UDP transport module.
#include "Modules/VNET/RegisterModule_VNET.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "VNETworkingBindings.gen.h"

namespace
{
// Registers no classes with the class registry.
void RegisterVNETClasses(ClassRegistrationContext*) { }

// Internal calls: the transport's script API, in its table order. The runtime keeps the table only
// once it has started (it registers the calls right after its start); before that it would drop
// the table and the copies of its names.
void RegisterVNETInternalCalls()
{
    if (mono_get_root_domain() != nullptr)
        ExportVNETworkingBindings();
}

// Initialise: nothing.
void InitializeVNETModule() { }

// Clean-up: nothing.
void CleanupVNETModule() { }
} // namespace

void RegisterModule_VNET()
{
    ModuleManager::Get().RegisterModule(
        &RegisterVNETClasses, &RegisterVNETInternalCalls, &InitializeVNETModule, &CleanupVNETModule);
}
