// Entry point of the occlusion module.
#include "Modules/Umbra/RegisterModule_Umbra.h"

#include "Modules/Umbra/OcclusionPortal.h"
#include "Modules/Umbra/SceneSettings.h"
#include "Modules/Umbra/UmbraModule.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
UmbraModule* s_UmbraModule = nullptr;

// The renderer scene maps the active scene settings' objects through this.
bool ActiveOcclusionSceneData(OcclusionSceneData& data)
{
    SceneSettings* settings = GetSceneSettingsPtr();
    if (settings == nullptr)
        return false;
    const std::vector<int>& ids = settings->GetRendererInstanceIDs();
    data.tome = settings->GetUmbraTome();
    data.rendererInstanceIDs = ids.data();
    data.rendererCount = static_cast<unsigned>(ids.size());
    return true;
}

// Registers SceneSettings, OcclusionPortal and OcclusionArea with the class registry.
void RegisterUmbraClasses(ClassRegistrationContext*)
{
    RegisterClass_SceneSettings();
    RegisterClass_OcclusionPortal();
    RegisterClass_OcclusionArea();
}

// Internal calls: nothing: the occlusion module has no internal calls.
void RegisterUmbraInternalCalls() { }

// Publishes IUmbra over our occlusion kit.
void InitializeUmbraModule()
{
    if (s_UmbraModule != nullptr)
        return;
    s_UmbraModule = VELTO_NEW(UmbraModule, kMemCulling)();
    SetIUmbra(s_UmbraModule);
    SetOcclusionSceneDataFunction(&ActiveOcclusionSceneData);
}

void CleanupUmbraModule()
{
    if (s_UmbraModule == nullptr)
        return;
    SetOcclusionSceneDataFunction(nullptr);
    SetIUmbra(nullptr);
    VELTO_DELETE(s_UmbraModule, kMemCulling);
    s_UmbraModule = nullptr;
}
} // namespace

void RegisterModule_Umbra()
{
    ModuleManager::Get().RegisterModule(
        &RegisterUmbraClasses, &RegisterUmbraInternalCalls, &InitializeUmbraModule, &CleanupUmbraModule);
}
