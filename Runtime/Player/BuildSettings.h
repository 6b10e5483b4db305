#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Objects/Managers/BuildSettingsQuery.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialization/SerializeHash128.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the build the player runs was made with (context slot 10): the scenes in build order, the
// plug-ins to load at start-up, feature switches, the editor version and the class and script
// hashes that decide whether asset bundles fit this player.
class BuildSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager)

    typedef std::map<int, Hash128> ClassHashes;
    typedef std::map<Hash128, Hash128> ScriptHashes;

    BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BuildSettings() override;

    void Reset() override;
    // Rebuilds the level file names and the numeric version; the scene code reads the scenes
    // through this manager from now on.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Build index of a scene named by its short name or by its path without the first component
    // and the extension (both ignoring case); -1 for none.
    int GetSceneIndex(const std::string& name) const;
    // The same, logging an error when no scene matches.
    int GetSceneIndexChecked(const std::string& name) const;
    int GetSceneCount() const { return static_cast<int>(scenes.size()); }
    // The last path component without extension; empty out of range.
    std::string GetSceneName(int index) const;
    // The level file name ("level%d"); empty out of range.
    std::string GetScenePathName(int index) const;
    std::string GetScenePathName(const std::string& name) const { return GetScenePathName(GetSceneIndex(name)); }
    // The all-zero hash when absent.
    Hash128 GetHashOfClass(int classID) const;
    Hash128 GetHashOfScript(const Hash128& script) const;
    uint32_t GetNumericVersion() const { return m_NumericVersion; }

    // The serialized fields, in transfer order.
    std::vector<VeltoStr> scenes;
    std::vector<VeltoStr> preloadedPlugins;
    bool m_Reserved3[4];
    bool isEmbedded;
    bool m_Reserved5;
    bool hasShadows;
    bool hasSoftShadows;
    bool hasLocalLightShadows;
    bool m_Reserved9;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    bool hasClusterRendering;
    VeltoStr m_Version;
    VeltoStr m_Reserved15;
    ClassHashes runtimeClassHashes;
    ScriptHashes scriptHashes;
    std::vector<int> m_GraphicsAPIs;

private:
    // The scene code's view of this manager.
    class SceneQuery : public BuildSettingsQuery
    {
    public:
        explicit SceneQuery(const BuildSettings& owner)
            : m_Owner(owner)
        {
        }
        int GetSceneCount() const override { return m_Owner.GetSceneCount(); }
        VeltoStr GetScenePath(int buildIndex) const override;
        VeltoStr GetLevelName(int buildIndex) const override;
        int GetSceneIndex(const char* name) const override;

    private:
        const BuildSettings& m_Owner;
    };

    void RebuildRuntimeFields();

    std::vector<std::string> m_LevelNames;
    uint32_t m_NumericVersion;
    SceneQuery m_SceneQuery;
};

// The manager of slot 10; only valid once the settings are loaded.
BuildSettings& GetBuildSettings();
// Null while slot 10 holds no build settings.
BuildSettings* GetBuildSettingsPtr();
void RegisterClass_BuildSettings();

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Transfer(m_Reserved3[0], "m_Reserved0");
    transfer.Transfer(m_Reserved3[1], "m_Reserved1");
    transfer.Transfer(m_Reserved3[2], "m_Reserved2");
    transfer.Transfer(m_Reserved3[3], "m_Reserved3");
    transfer.Transfer(isEmbedded, "isEmbedded");
    transfer.Transfer(m_Reserved5, "m_Reserved4");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(m_Reserved9, "m_Reserved5");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_Reserved15, "m_Reserved6");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
    transfer.Transfer(scriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}
