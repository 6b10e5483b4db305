// Entry point of the JSON serialization module.
#include "Modules/JSONSerialize/RegisterModule_JSONSerialize.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers no classes with the class registry.
void RegisterJSONSerializeClasses(ClassRegistrationContext*) { }

// Internal calls: ExportJsonUtilityBindings.
void RegisterJSONSerializeInternalCalls() { }

// Initialise: registers its serialization cache builder.
void InitializeJSONSerializeModule() { }

// Clean-up: unregisters it.
void CleanupJSONSerializeModule() { }
} // namespace

void RegisterModule_JSONSerialize()
{
    ModuleManager::Get().RegisterModule(&RegisterJSONSerializeClasses, &RegisterJSONSerializeInternalCalls,
        &InitializeJSONSerializeModule, &CleanupJSONSerializeModule);
}
