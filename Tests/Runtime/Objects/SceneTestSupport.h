#pragma once

#include "Runtime/Objects/Managers/BuildSettingsQuery.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/SceneLoadingServices.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <map>
#include <string>

#include <vector>

// A component that wants the transform messages (and the level-loaded message) and records what reaches it. It claims
// the id of a table class no test produces, so the message handler routes those messages to it.
class TransformMessageRecorder : public Velto::Component
{
public:
    enum
    {
        kRecorderClassID = 125
    };
    TransformMessageRecorder(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kRecorderClassID; }

    // The masks of "OnTransformChanged" in arrival order, and the counts of the others.
    std::vector<int> m_ChangedMasks;
    int m_ParentChanged = 0;
    int m_BeforeParentChanged = 0;
    int m_ChildrenChanged = 0;
    // The build indices of "OnLevelWasLoaded" in arrival order.
    std::vector<int> m_LevelsLoaded;

    // Registers the handlers once per process.
    static void RegisterHandlers();
};

// A game object with its transform (and optionally a recorder), made directly so tests do not
// depend on the class that stands in for ids 1 and 4 in the registry.
struct TestSceneNode
{
    Velto::GameObject* gameObject;
    Velto::Transform* transform;
    TransformMessageRecorder* recorder;
};

// Makes nodes and frees whatever of them is still alive at the end.
class SceneNodeFactory
{
public:
    SceneNodeFactory();
    ~SceneNodeFactory();

    TestSceneNode Make(const char* name, Velto::Transform* parent = nullptr, bool withRecorder = false);

private:
    struct Record
    {
        TestSceneNode node;
        int transformID;
    };
    void FreeRecord(Record& record);
    std::vector<Record> m_Records;
};

// Class registry, common strings and the manager context's class ids, once per process.
void InitializeSceneTestEnvironment();

// A loader that records the operations it is given. Waiting "integrates" every queued scene the
// way the load operation does: begin, (nothing to read), end.
class FakeSceneLoadingServices : public SceneLoadingServices
{
public:
    FakeSceneLoadingServices() { SetSceneLoadingServices(this); }
    ~FakeSceneLoadingServices() override { SetSceneLoadingServices(nullptr); }

    struct QueuedLoad
    {
        VeltoScene* scene;
        std::string file;
        int mode;
        bool mustCompleteNextFrame;
    };

    LoadSceneOperation* QueueLoadSceneOperation(
        VeltoScene& scene, const VeltoStr& fileToLoad, int mode, bool mustCompleteNextFrame) override;
    void ReleaseOperation(LoadSceneOperation*) override { ++m_Releases; }
    void QueueUnloadUnusedAssets() override { ++m_UnloadUnusedAssets; }
    void WaitForAllAsyncOperationsToComplete() override;
    VeltoStr GetAssetBundleScenePath(const char* name) override;
    bool HasMemoryOrCachedSerializedFile(const VeltoStr& path) override;

    std::vector<QueuedLoad> m_Loads;
    size_t m_Integrated = 0;
    int m_Releases = 0;
    int m_UnloadUnusedAssets = 0;
    std::map<std::string, std::string> m_BundleScenes;
};

// Build settings with a fixed scene list; the level names are "level%d".
class FakeBuildSettings : public BuildSettingsQuery
{
public:
    explicit FakeBuildSettings(std::vector<std::string> scenes)
        : m_Scenes(std::move(scenes))
    {
        SetBuildSettingsQuery(this);
    }
    ~FakeBuildSettings() override { SetBuildSettingsQuery(nullptr); }

    int GetSceneCount() const override { return static_cast<int>(m_Scenes.size()); }
    VeltoStr GetScenePath(int index) const override { return VeltoStr(m_Scenes[index].c_str()); }
    VeltoStr GetLevelName(int index) const override;
    int GetSceneIndex(const char* name) const override;

    std::vector<std::string> m_Scenes;
};
