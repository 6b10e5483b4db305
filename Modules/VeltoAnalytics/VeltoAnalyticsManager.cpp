#include "Modules/VeltoAnalytics/VeltoAnalyticsManager.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Player/SystemInfo.h"

IMPLEMENT_OBJECT_SERIALIZE(VeltoAnalyticsManager)
IMPLEMENT_OBJECT_CLASS(VeltoAnalyticsManager)

VeltoAnalyticsManager::VeltoAnalyticsManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

VeltoAnalyticsManager::~VeltoAnalyticsManager() { }

std::string VeltoAnalyticsManager::GetDeviceUniqueIdentifier() const
{
    return systeminfo::GetDeviceUniqueIdentifier();
}

VeltoAnalyticsManager* GetVeltoAnalyticsManagerPtr()
{
    Object* manager = GetManagerFromContext(kVeltoAnalyticsManager);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDVeltoAnalyticsManager)
        ? static_cast<VeltoAnalyticsManager*>(manager)
        : nullptr;
}

void RegisterClass_VeltoAnalyticsManager()
{
    Object::RegisterInitializeClassCallback(
        kClassIDVeltoAnalyticsManager, &VeltoAnalyticsManager::RegisterClass, nullptr, nullptr, nullptr);
}
