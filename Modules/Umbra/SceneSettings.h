#pragma once

#include "Runtime/Camera/Scene/RendererPPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <vector>

class OcclusionPortal;
namespace Umbra
{
class Tome;
}

// A scene's baked occlusion: the data, the renderers its objects stand for (entry u for user id
// u) and the portals its gates stand for (entry p for user id renderer count + p). Context slot
// 23 while its scene is installed.
class SceneSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(SceneSettings, LevelGameManager)

    SceneSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SceneSettings() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    // Only a scene with occlusion data needs its settings in a built game.
    bool ShouldWriteForBuild() const override { return m_UmbraTome != nullptr; }
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Replaces the data and both lists; size 0 leaves no data.
    void SetUmbraTome(const std::vector<RendererPPtr>& renderers, const std::vector<PPtr<OcclusionPortal>>& portals,
        const uint8_t* data, int size);
    const Umbra::Tome* GetUmbraTome() const { return m_UmbraTome; }
    const std::vector<RendererPPtr>& GetPVSObjectsArray() const { return m_PVSObjectsArray; }
    const std::vector<PPtr<OcclusionPortal>>& GetPVSPortalsArray() const { return m_PVSPortalsArray; }
    // The renderer list's instance ids, in list order.
    const std::vector<int>& GetRendererInstanceIDs();

private:
    void LoadTome(const uint8_t* data, unsigned size);
    void ReleaseTome();

    const Umbra::Tome* m_UmbraTome;
    std::vector<RendererPPtr> m_PVSObjectsArray;
    std::vector<PPtr<OcclusionPortal>> m_PVSPortalsArray;
    std::vector<int> m_RendererInstanceIDs;
};

SceneSettings* GetSceneSettingsPtr();
// The data's own bytes, as a file stores them.
const uint8_t* GetTomeBytes(const Umbra::Tome* tome);
unsigned GetTomeByteCount(const Umbra::Tome* tome);
void RegisterClass_SceneSettings();

template<class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    dynamic_array<uint8_t> data(kMemDynamicArray);
    if (transfer.IsWriting() && m_UmbraTome != nullptr)
        data.assign(GetTomeBytes(m_UmbraTome), GetTomeBytes(m_UmbraTome) + GetTomeByteCount(m_UmbraTome));
    transfer.Transfer(data, "m_PVSData");
    transfer.Align();
    if (transfer.IsReading())
    {
        ReleaseTome();
        if (!data.empty())
            LoadTome(data.data(), data.size());
    }
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}
