#pragma once

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <string>

// The device and advertising identity scripts ask the analytics client for (context slot 21).
// This platform keeps no advertising identity; the device id is the host framework's.
class VeltoAnalyticsManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(VeltoAnalyticsManager, GlobalGameManager)

public:
    VeltoAnalyticsManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~VeltoAnalyticsManager() override;

    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // Null: there is no advertising identity.
    const char* GetVeltoAdsId() const { return nullptr; }
    bool GetVeltoAdsTrackingEnabled() const { return false; }
    // The host framework's answer, "" without one.
    std::string GetDeviceUniqueIdentifier() const;
};

// The manager in slot 21, null when there is none.
VeltoAnalyticsManager* GetVeltoAnalyticsManagerPtr();
void RegisterClass_VeltoAnalyticsManager();
