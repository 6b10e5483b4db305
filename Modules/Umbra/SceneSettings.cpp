#include "Modules/Umbra/SceneSettings.h"

#include "Modules/Umbra/OcclusionPortal.h"
#include "Modules/Umbra/Runtime/UmbraKit.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Interfaces/IUmbra.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)
IMPLEMENT_OBJECT_CLASS(SceneSettings)

SceneSettings::SceneSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
    , m_UmbraTome(nullptr)
{
}

SceneSettings::~SceneSettings()
{
    ReleaseTome();
}

const uint8_t* GetTomeBytes(const Umbra::Tome* tome)
{
    return tome != nullptr ? tome->GetBytes() : nullptr;
}

unsigned GetTomeByteCount(const Umbra::Tome* tome)
{
    return tome != nullptr ? tome->GetSize() : 0;
}

void SceneSettings::LoadTome(const uint8_t* data, unsigned size)
{
    IUmbra* umbra = GetIUmbra();
    m_UmbraTome = umbra != nullptr ? umbra->LoadUmbraTome(data, size) : nullptr;
}

void SceneSettings::ReleaseTome()
{
    if (m_UmbraTome == nullptr)
        return;
    if (IUmbra* umbra = GetIUmbra())
        umbra->CleanupUmbraTomeData(m_UmbraTome);
    m_UmbraTome = nullptr;
}

void SceneSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Velto::GetRendererScene().CleanupPVSAndRequestRebuild();
}

void SceneSettings::MainThreadCleanup()
{
    Velto::RendererScene& scene = Velto::GetRendererScene();
    if (m_UmbraTome != nullptr && scene.GetUmbraTome() == m_UmbraTome)
        scene.CleanupPVSAndRequestRebuild();
    ReleaseTome();
    Super::MainThreadCleanup();
}

void SceneSettings::SetUmbraTome(const std::vector<RendererPPtr>& renderers,
    const std::vector<PPtr<OcclusionPortal>>& portals, const uint8_t* data, int size)
{
    Velto::GetRendererScene().CleanupPVSAndRequestRebuild();
    ReleaseTome();
    m_PVSObjectsArray = renderers;
    m_PVSPortalsArray = portals;
    if (size > 0 && data != nullptr)
        LoadTome(data, static_cast<unsigned>(size));
}

const std::vector<int>& SceneSettings::GetRendererInstanceIDs()
{
    m_RendererInstanceIDs.resize(m_PVSObjectsArray.size());
    for (size_t index = 0; index < m_PVSObjectsArray.size(); ++index)
        m_RendererInstanceIDs[index] = m_PVSObjectsArray[index].GetInstanceID();
    return m_RendererInstanceIDs;
}

SceneSettings* GetSceneSettingsPtr()
{
    Object* manager = GetManagerFromContext(kSceneSettings);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDSceneSettings) ? static_cast<SceneSettings*>(manager)
                                                                               : nullptr;
}

void RegisterClass_SceneSettings()
{
    Object::RegisterInitializeClassCallback(
        kClassIDSceneSettings, &SceneSettings::RegisterClass, nullptr, nullptr, nullptr);
}
