#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>

// The project's advertising settings (context slot 17). No advertising network runs on this
// platform: the settings are carried for scripts only. Game ids exist for two platforms.
class VeltoAdsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(VeltoAdsSettings, GlobalGameManager)

public:
    // The two platforms that have a game id and may be switched off.
    static const int kIPhonePlatform = 8;
    static const int kAndroidPlatform = 11;

    VeltoAdsSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~VeltoAdsSettings() override;

    void Reset() override;
    void ResetSettings();
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetInitializeOnStartup() const { return m_InitializeOnStartup; }
    void SetInitializeOnStartup(bool initialize) { m_InitializeOnStartup = initialize; }
    bool GetTestMode() const { return m_TestMode; }
    void SetTestMode(bool testMode) { m_TestMode = testMode; }

    // Bit platform of the set; false from 32 up.
    bool IsPlatformEnabled(int platform) const;
    // Only the two game-id platforms change; any other is ignored.
    void SetPlatformEnabled(int platform, bool enabled);
    // Any other platform logs an error: the getter answers "", the setter changes nothing.
    VeltoStr GetGameId(int platform) const;
    void SetGameId(int platform, const VeltoStr& gameId);

private:
    bool m_Enabled;
    bool m_InitializeOnStartup;
    bool m_TestMode;
    uint32_t m_EnabledPlatforms;
    VeltoStr m_IosGameId;
    VeltoStr m_AndroidGameId;
};

template<class TransferFunction>
void VeltoAdsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_EnabledPlatforms, "m_EnabledPlatforms");
    transfer.Transfer(m_IosGameId, "m_IosGameId");
    transfer.Transfer(m_AndroidGameId, "m_AndroidGameId");
}

// The manager in slot 17, null when there is none.
VeltoAdsSettings* GetVeltoAdsSettingsPtr();
void RegisterClass_VeltoAdsSettings();
