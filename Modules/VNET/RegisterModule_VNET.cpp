// Entry point of the the UDP transport module.
#include "Modules/VNET/RegisterModule_VNET.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "VNETworkingBindings.gen.h"

namespace
{
// Registers no classes with the class registry.
void RegisterVNETClasses(ClassRegistrationContext*) { }

// Internal calls: the transport's script API, in its table order.
void RegisterVNETInternalCalls()
{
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
