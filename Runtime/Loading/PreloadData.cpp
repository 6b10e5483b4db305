#include "Runtime/Loading/PreloadData.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

PreloadData::~PreloadData() { }

void PreloadData::GetInstanceIDArray(dynamic_array<int>& result) const
{
    for (const PPtr<Object>& asset : m_Assets)
        result.push_back(asset.GetInstanceID());
}

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

IMPLEMENT_OBJECT_CLASS(PreloadData)

void RegisterClass_PreloadData()
{
    Object::RegisterInitializeClassCallback(
        kClassIDPreloadData, &PreloadData::RegisterClass, nullptr, nullptr, nullptr);
}
