// Entry point of the JSON serialization module.
#include "Modules/JSONSerialize/RegisterModule_JSONSerialize.h"

#include "JsonUtilityBindings.gen.h"
#include "Modules/JSONSerialize/JSONScriptingSerialization.h"
#include "Runtime/Mono/SerializationCommandCache.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers no classes with the class registry.
void RegisterJSONSerializeClasses(ClassRegistrationContext*) { }

void RegisterJSONSerializeInternalCalls()
{
    ExportJsonUtilityBindings();
}

} // namespace

// Script caches get the JSON queues beside the binary ones: the reading one first.
void InitializeJSONSerializeModule()
{
    RegisterSerializationCacheBuilder(&BuildJSONReadSerializationCache);
    RegisterSerializationCacheBuilder(&BuildJSONWriteSerializationCache);
}

void CleanupJSONSerializeModule()
{
    UnregisterSerializationCacheBuilder(&BuildJSONReadSerializationCache);
    UnregisterSerializationCacheBuilder(&BuildJSONWriteSerializationCache);
}

void RegisterModule_JSONSerialize()
{
    ModuleManager::Get().RegisterModule(&RegisterJSONSerializeClasses, &RegisterJSONSerializeInternalCalls,
        &InitializeJSONSerializeModule, &CleanupJSONSerializeModule);
}
