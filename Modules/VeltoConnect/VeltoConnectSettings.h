#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

// The project's purchasing flags, a part of the connect settings.
struct VeltoPurchasingSettings
{
    DECLARE_SERIALIZE(VeltoPurchasingSettings)

    bool m_Enabled = false;
    bool m_TestMode = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Transfer(m_TestMode, "m_TestMode");
        transfer.Align();
    }
};

// The project's analytics settings, a part of the connect settings.
struct VeltoAnalyticsSettings
{
    DECLARE_SERIALIZE(VeltoAnalyticsSettings)

    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    VeltoStr m_TestEventUrl;
    VeltoStr m_TestConfigUrl;

    void ResetDefaults() { *this = VeltoAnalyticsSettings(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
        transfer.Transfer(m_TestMode, "m_TestMode");
        transfer.Align();
        transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
        transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
        transfer.Align();
    }
};

// The connect settings (context slot 22): purchasing and analytics. Resetting restores the
// analytics defaults only; the purchasing flags keep what the project chose.
class VeltoConnectSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(VeltoConnectSettings, GlobalGameManager)

public:
    VeltoConnectSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~VeltoConnectSettings() override;

    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    VeltoPurchasingSettings& GetPurchasingSettings() { return m_VeltoPurchasingSettings; }
    VeltoAnalyticsSettings& GetAnalyticsSettings() { return m_VeltoAnalyticsSettings; }

private:
    VeltoPurchasingSettings m_VeltoPurchasingSettings;
    VeltoAnalyticsSettings m_VeltoAnalyticsSettings;
};

template<class TransferFunction>
void VeltoConnectSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_VeltoPurchasingSettings, "VeltoPurchasingSettings");
    transfer.Transfer(m_VeltoAnalyticsSettings, "VeltoAnalyticsSettings");
}

// The manager in slot 22, null when there is none; the parts of that manager, null without it.
VeltoConnectSettings* GetVeltoConnectSettingsPtr();
VeltoPurchasingSettings* GetVeltoPurchasingSettings();
VeltoAnalyticsSettings* GetVeltoAnalyticsSettings();
void RegisterClass_VeltoConnectSettings();
