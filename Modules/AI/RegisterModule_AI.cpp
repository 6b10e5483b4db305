// Entry point of the navigation module.
#include "Modules/AI/RegisterModule_AI.h"
#include "Modules/AI/NavMeshAgent.h"
#include "Modules/AI/NavMeshAreas.h"
#include "Modules/AI/NavMeshData.h"
#include "Modules/AI/NavMeshObstacle.h"
#include "Modules/AI/NavMeshSettings.h"
#include "Modules/AI/OffMeshLink.h"
#include "NavMeshAgentBindings.gen.h"
#include "NavMeshBindings.gen.h"
#include "NavMeshObstacleBindings.gen.h"
#include "NavMeshPathBindings.gen.h"
#include "OffMeshLinkBindings.gen.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers the navigation classes with the class registry, in the module's class order:
// NavMeshAreas, NavMeshData, NavMeshAgent, NavMeshSettings, OffMeshLink, NavMeshObstacle.
void RegisterAIClasses(ClassRegistrationContext*)
{
    RegisterClass_NavMeshAreas();
    RegisterClass_NavMeshData();
    RegisterClass_NavMeshAgent();
    RegisterClass_NavMeshSettings();
    RegisterClass_OffMeshLink();
    RegisterClass_NavMeshObstacle();
}

// Internal calls: its five binding tables, in this order.
void RegisterAIInternalCalls()
{
    ExportNavMeshBindings();
    ExportNavMeshPathBindings();
    ExportNavMeshAgentBindings();
    ExportNavMeshObstacleBindings();
    ExportOffMeshLinkBindings();
}

// Initialise: nothing; the navigation settings' class initialisation makes the manager.
void InitializeAIModule() { }

// Clean-up: nothing.
void CleanupAIModule() { }
} // namespace

void RegisterModule_AI()
{
    ModuleManager::Get().RegisterModule(
        &RegisterAIClasses, &RegisterAIInternalCalls, &InitializeAIModule, &CleanupAIModule);
}
