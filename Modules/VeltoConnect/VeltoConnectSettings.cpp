#include "Modules/VeltoConnect/VeltoConnectSettings.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_SERIALIZE(VeltoConnectSettings)
IMPLEMENT_OBJECT_CLASS(VeltoConnectSettings)

VeltoConnectSettings::VeltoConnectSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

VeltoConnectSettings::~VeltoConnectSettings() { }

void VeltoConnectSettings::Reset()
{
    Super::Reset();
    m_VeltoAnalyticsSettings.ResetDefaults();
}

VeltoConnectSettings* GetVeltoConnectSettingsPtr()
{
    Object* manager = GetManagerFromContext(kVeltoConnectSettings);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDVeltoConnectSettings)
        ? static_cast<VeltoConnectSettings*>(manager)
        : nullptr;
}

VeltoPurchasingSettings* GetVeltoPurchasingSettings()
{
    VeltoConnectSettings* settings = GetVeltoConnectSettingsPtr();
    return settings != nullptr ? &settings->GetPurchasingSettings() : nullptr;
}

VeltoAnalyticsSettings* GetVeltoAnalyticsSettings()
{
    VeltoConnectSettings* settings = GetVeltoConnectSettingsPtr();
    return settings != nullptr ? &settings->GetAnalyticsSettings() : nullptr;
}

void RegisterClass_VeltoConnectSettings()
{
    Object::RegisterInitializeClassCallback(
        kClassIDVeltoConnectSettings, &VeltoConnectSettings::RegisterClass, nullptr, nullptr, nullptr);
}
