#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <vector>

// What a scene or asset bundle must load first: the objects, and the names of the asset bundles
// they may come from.
class PreloadData : public NamedObject
{
    DECLARE_OBJECT_CLASS(PreloadData, NamedObject)

    PreloadData(MemLabelIdentifier label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
    ~PreloadData() override;

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Assets, "m_Assets");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }

    void GetInstanceIDArray(dynamic_array<int>& result) const;

    std::vector<PPtr<Object>> m_Assets;
    std::vector<VeltoStr> m_Dependencies;
};

void RegisterClass_PreloadData();
