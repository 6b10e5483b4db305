#include "Runtime/Player/BuildSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/NumberConversion.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

namespace
{
const char* const kDefaultVersion = "1.6.0";
} // namespace

BuildSettings::BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_NumericVersion(0)
    , m_SceneQuery(*this)
{
    Reset();
    m_NumericVersion = ::GetNumericVersion(m_Version.c_str());
}

BuildSettings::~BuildSettings()
{
    if (GetBuildSettingsQuery() == &m_SceneQuery)
        SetBuildSettingsQuery(nullptr);
}

IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

void BuildSettings::Reset()
{
    Super::Reset();
    scenes.clear();
    preloadedPlugins.clear();
    for (bool& reserved : m_Reserved3)
        reserved = false;
    isEmbedded = false;
    m_Reserved5 = false;
    hasShadows = true;
    hasSoftShadows = true;
    hasLocalLightShadows = true;
    m_Reserved9 = false;
    enableDynamicBatching = true;
    isDebugBuild = true;
    usesOnMouseEvents = true;
    hasClusterRendering = false;
    m_Version = kDefaultVersion;
    m_Reserved15.clear();
    runtimeClassHashes.clear();
    scriptHashes.clear();
    m_GraphicsAPIs.clear();
}

void BuildSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    RebuildRuntimeFields();
    SetBuildSettingsQuery(&m_SceneQuery);
}

void BuildSettings::RebuildRuntimeFields()
{
    m_LevelNames.resize(scenes.size());
    for (size_t i = 0; i < m_LevelNames.size(); ++i)
        m_LevelNames[i] = Format("level%d", static_cast<int>(i)).c_str();
    m_NumericVersion = ::GetNumericVersion(m_Version.c_str());
}

int BuildSettings::GetSceneIndex(const std::string& name) const
{
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const std::string path(scenes[i].c_str());
        const std::string withoutExtension = DeletePathNameExtension(path);
        const std::string shortName = GetLastPathNameComponent(withoutExtension);
        const std::string partialPath = DeleteFirstPathNameComponent(withoutExtension);
        if (StrICmp(name.c_str(), shortName.c_str()) == 0 || StrICmp(name.c_str(), partialPath.c_str()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int BuildSettings::GetSceneIndexChecked(const std::string& name) const
{
    const int index = GetSceneIndex(name);
    if (index == -1)
        ErrorString(Format("Level %s couldn't be found because it has not been added to the build settings.\nTo add "
                           "a level to the build settings use the menu File->Build Settings...",
            name.c_str()));
    return index;
}

std::string BuildSettings::GetSceneName(int index) const
{
    if (index < 0 || index >= GetSceneCount())
        return std::string();
    return GetLastPathNameComponent(DeletePathNameExtension(std::string(scenes[index].c_str())));
}

std::string BuildSettings::GetScenePathName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_LevelNames.size())
        return std::string();
    return m_LevelNames[index];
}

Hash128 BuildSettings::GetHashOfClass(int classID) const
{
    ClassHashes::const_iterator found = runtimeClassHashes.find(classID);
    return found != runtimeClassHashes.end() ? found->second : Hash128();
}

Hash128 BuildSettings::GetHashOfScript(const Hash128& script) const
{
    ScriptHashes::const_iterator found = scriptHashes.find(script);
    return found != scriptHashes.end() ? found->second : Hash128();
}

VeltoStr BuildSettings::SceneQuery::GetScenePath(int buildIndex) const
{
    return m_Owner.scenes[buildIndex];
}

VeltoStr BuildSettings::SceneQuery::GetLevelName(int buildIndex) const
{
    return VeltoStr(m_Owner.GetScenePathName(buildIndex).c_str());
}

int BuildSettings::SceneQuery::GetSceneIndex(const char* name) const
{
    return m_Owner.GetSceneIndex(std::string(name != nullptr ? name : ""));
}

BuildSettings* GetBuildSettingsPtr()
{
    Object* manager = GetManagerFromContext(kBuildSettings);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDBuildSettings) ? static_cast<BuildSettings*>(manager)
                                                                               : nullptr;
}

BuildSettings& GetBuildSettings()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    Assert(settings != nullptr);
    return *settings;
}

IMPLEMENT_OBJECT_CLASS(BuildSettings)

void RegisterClass_BuildSettings()
{
    Object::RegisterInitializeClassCallback(
        kClassIDBuildSettings, &BuildSettings::RegisterClass, nullptr, nullptr, nullptr);
}
