#include "Modules/Terrain/SpeedTreeWindAsset.h"

#include "Modules/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_CLASS(SpeedTreeWindAsset)
IMPLEMENT_OBJECT_SERIALIZE(SpeedTreeWindAsset)

void RegisterClass_SpeedTreeWindAsset()
{
    Object::RegisterInitializeClassCallback(kClassIDSpeedTreeWindAsset, &SpeedTreeWindAsset::RegisterClass,
        &SpeedTreeWindAsset::InitializeClass, nullptr, &SpeedTreeWindAsset::CleanupClass);
}

SpeedTreeWindAsset::SpeedTreeWindAsset(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

SpeedTreeWindAsset::~SpeedTreeWindAsset() = default;

void SpeedTreeWindAsset::MainThreadCleanup()
{
    if (SpeedTreeWindManager* manager = SpeedTreeWindManager::GetInstancePtr())
        manager->UnregisterGlobalWind(m_Wind);
    Super::MainThreadCleanup();
}

void SpeedTreeWindAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (SpeedTreeWindManager* manager = SpeedTreeWindManager::GetInstancePtr())
        manager->RegisterGlobalWind(m_Wind);
}
