#pragma once

#include "Modules/Terrain/SpeedTreeWind.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"

// The wind of a tree kind as an asset. While loaded, its wind is one of the wind manager's global
// winds, following the directional zones.
class SpeedTreeWindAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(SpeedTreeWindAsset, NamedObject)

public:
    SpeedTreeWindAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SpeedTreeWindAsset() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if (!transfer.IsRemapPPtrTransfer())
            transfer.Transfer(m_Wind, "m_Wind");
    }

    static void InitializeClass() { }
    static void CleanupClass() { }

    SpeedTreeWind m_Wind;
};

void RegisterClass_SpeedTreeWindAsset();
