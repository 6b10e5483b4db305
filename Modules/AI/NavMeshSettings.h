#pragma once

#include "Modules/AI/NavMeshData.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

// A scene's navigation: the baked data it loads (context slot 26 while its scene is installed).
// Its class initialisation makes the navigation manager and connects it to scene loading,
// scene unloading and the unused-asset collection.
class NavMeshSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager)

    NavMeshSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshSettings() override;

    static void InitializeClass();
    static void CleanupClass();

    bool ShouldWriteForBuild() const override { return GetNavMeshData() != nullptr; }
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_NavMeshData, "m_NavMeshData");
    }

    NavMeshData* GetNavMeshData() const { return m_NavMeshData; }
    void SetNavMeshData(NavMeshData* data) { m_NavMeshData = data; }

private:
    PPtr<NavMeshData> m_NavMeshData;
};

NavMeshSettings* GetNavMeshSettingsPtr();
void RegisterClass_NavMeshSettings();
