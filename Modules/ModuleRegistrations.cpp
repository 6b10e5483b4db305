// The module list: the order here is the order in which every kind of module callback runs.
#include "Modules/ModuleRegistrations.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
const StaticallyLinkedModule kStaticallyLinkedModules[] = {
    { "UI", &RegisterModule_UI },
    { "VNET", &RegisterModule_VNET },
    { "Animation", &RegisterModule_Animation },
    { "ParticleSystem", &RegisterModule_ParticleSystem },
    { "ParticlesLegacy", &RegisterModule_ParticlesLegacy },
    { "Terrain", &RegisterModule_Terrain },
    { "AI", &RegisterModule_AI },
    { "TerrainPhysics", &RegisterModule_TerrainPhysics },
    { "Physics", &RegisterModule_Physics },
    { "Physics2D", &RegisterModule_Physics2D },
    { "VeltoConnect", &RegisterModule_VeltoConnect },
    { "VeltoAds", &RegisterModule_VeltoAds },
    { "CloudWebServices", &RegisterModule_CloudWebServices },
    { "VeltoAnalytics", &RegisterModule_VeltoAnalytics },
    { "Audio", &RegisterModule_Audio },
    { "TextRendering", &RegisterModule_TextRendering },
    { "Umbra", &RegisterModule_Umbra },
    { "VR", &RegisterModule_VR },
    { "IMGUI", &RegisterModule_IMGUI },
    { "JSONSerialize", &RegisterModule_JSONSerialize },
};
const int kStaticallyLinkedModuleCount
    = static_cast<int>(sizeof(kStaticallyLinkedModules) / sizeof(kStaticallyLinkedModules[0]));
} // namespace

const StaticallyLinkedModule* GetStaticallyLinkedModules(int& count)
{
    count = kStaticallyLinkedModuleCount;
    return kStaticallyLinkedModules;
}

void RegisterStaticallyLinkedModules()
{
    for (const StaticallyLinkedModule& module : kStaticallyLinkedModules)
        module.registerModule();
}
