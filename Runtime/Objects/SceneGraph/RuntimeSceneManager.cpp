#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/ObjectModel/CollectPPtrs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GarbageCollectSharedAssets.h"
#include "Runtime/Objects/SceneGraph/SceneLoadingServices.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/VeltoScene.h"

#include <cstring>

using Velto::GameObject;
using Velto::Transform;

namespace
{
RuntimeSceneManager* s_CurrentSceneManager = nullptr;
SceneLoadingServices* s_SceneLoadingServices = nullptr;
// Scene managers alive; the collection's root marker is registered while there is one.
int s_SceneManagerCount = 0;

// Built when the start-up registry runs its initialisers, destroyed by its clean-up.
RuntimeStatic<RuntimeSceneManager> s_SceneManagerHolder(
    kMemSceneManager, RuntimeStatic<RuntimeSceneManager>::kInitializeOnRuntimeInitialize);

// The game object, its components and everything below it, each with whatever it references.
// The hierarchy is walked here so that it is kept whole even where a class's reference transfer
// does not list its components or children.
void CollectDontDestroyOnLoadHierarchy(GameObject& gameObject, std::set<int>& instanceIDs)
{
    CollectPPtrs(gameObject, &instanceIDs);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Object* component = gameObject.GetComponentPtrAtIndex(i))
            CollectPPtrs(*component, &instanceIDs);
    if (Transform* transform = gameObject.QueryComponentTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                CollectDontDestroyOnLoadHierarchy(*child, instanceIDs);
}
} // namespace

SceneLoadingServices* GetSceneLoadingServices()
{
    return s_SceneLoadingServices;
}

void SetSceneLoadingServices(SceneLoadingServices* services)
{
    s_SceneLoadingServices = services;
}

RuntimeSceneManager& GetSceneManager()
{
    return *s_CurrentSceneManager;
}

RuntimeSceneManager* GetSceneManagerPtr()
{
    return s_CurrentSceneManager;
}

namespace
{
// A scene's level managers are referred to by nothing but the scene, so the collection of unused
// assets would destroy them under every loaded scene (the active one's too). The scenes are those
// of the instance GetSceneManager answers, the one loads go to.
void MarkLevelGameManagersOfEveryScene(GarbageCollectorThreadState& state)
{
    if (s_CurrentSceneManager == nullptr)
        return;
    for (int i = 0; i < s_CurrentSceneManager->GetSceneCount(); ++i)
        s_CurrentSceneManager->GetSceneAt(i)->MarkLevelGameManagerDependencies(state);
}
} // namespace

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemDynamicArray)
    , m_ActiveScene(nullptr)
    , m_IntegrationStack(kMemDynamicArray)
    , m_DontDestroyOnLoad(kMemDynamicArray)
    , m_PreviousInstance(s_CurrentSceneManager)
{
    s_CurrentSceneManager = this;
    if (s_SceneManagerCount++ == 0)
        GlobalCallbacks::Get().markGarbageCollectionRoots.Register(&MarkLevelGameManagersOfEveryScene);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    for (VeltoScene* scene : m_Scenes)
        DeleteScene(scene);
    m_Scenes.clear();
    if (s_CurrentSceneManager == this)
        s_CurrentSceneManager = m_PreviousInstance;
    if (--s_SceneManagerCount == 0)
        GlobalCallbacks::Get().markGarbageCollectionRoots.Unregister(&MarkLevelGameManagersOfEveryScene);
}

void RuntimeSceneManager::DeleteScene(VeltoScene* scene)
{
    scene->~VeltoScene();
    velto_free(scene, kMemSceneManager);
}

int RuntimeSceneManager::FindSceneIndex(const VeltoScene* scene) const
{
    for (size_t i = 0; i < m_Scenes.size(); ++i)
        if (m_Scenes[i] == scene)
            return static_cast<int>(i);
    return -1;
}

VeltoScene* RuntimeSceneManager::GetScene(int handle)
{
    for (VeltoScene* scene : m_Scenes)
        if (scene->GetHandle() == handle)
            return scene;
    return nullptr;
}

// ---- creating and loading ----

VeltoScene* RuntimeSceneManager::CreateScene()
{
    const int handle = Object::AllocateNextLowestInstanceID();
    VeltoScene* scene = VELTO_NEW(VeltoScene, kMemSceneManager)(handle, VeltoStr(), VeltoStr(), VeltoGUID(), -1);
    m_Scenes.push_back(scene);
    scene->CreateLevelGameManagers();
    scene->SetLoadingState(VeltoScene::kLoaded);
    return scene;
}

bool RuntimeSceneManager::PrepareNewBootstrapScene()
{
    return SetActiveScene(*CreateScene());
}

LoadSceneOperation* RuntimeSceneManager::LoadSceneAsync(const VeltoStr& path, const VeltoStr& fileToLoad,
    const VeltoStr& sharedAssetsPath, const VeltoGUID& guid, int buildIndex, LoadingMode mode,
    bool mustCompleteNextFrame, VeltoScene*& scene)
{
    const int handle = Object::AllocateNextLowestInstanceID();
    scene = VELTO_NEW(VeltoScene, kMemSceneManager)(handle, path, sharedAssetsPath, guid, buildIndex);
    m_Scenes.push_back(scene);
    return LoadSceneAsyncInto(*scene, fileToLoad, mode, mustCompleteNextFrame);
}

LoadSceneOperation* RuntimeSceneManager::LoadSceneAsyncInto(
    VeltoScene& scene, const VeltoStr& fileToLoad, LoadingMode mode, bool mustCompleteNextFrame)
{
    SceneLoadingServices* services = GetSceneLoadingServices();
    if (services == nullptr)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0,
            "Scene '%s' can't be loaded: no scene loader is installed.", scene.GetPath().c_str());
        return nullptr;
    }
    scene.SetLoadingState(VeltoScene::kLoading);
    LoadSceneOperation* operation = services->QueueLoadSceneOperation(scene, fileToLoad, mode, mustCompleteNextFrame);
    if (mode == kLoadSceneReplace || mode == 3)
        services->QueueUnloadUnusedAssets();
    return operation;
}

VeltoScene* RuntimeSceneManager::LoadScene(const VeltoStr& path, const VeltoStr& fileToLoad,
    const VeltoStr& sharedAssetsPath, const VeltoGUID& guid, int buildIndex, LoadingMode mode)
{
    VeltoScene* scene = nullptr;
    LoadSceneOperation* operation
        = LoadSceneAsync(path, fileToLoad, sharedAssetsPath, guid, buildIndex, mode, true, scene);
    if (operation != nullptr)
    {
        SceneLoadingServices* services = GetSceneLoadingServices();
        services->WaitForAllAsyncOperationsToComplete();
        services->ReleaseOperation(operation);
    }
    return scene;
}

void RuntimeSceneManager::BeginIntegrateMainThread(VeltoScene* scene)
{
    m_IntegrationStack.push_back(scene);
}

void RuntimeSceneManager::EndIntegrateMainThread()
{
    if (m_IntegrationStack.empty())
        return;
    VeltoScene* scene = m_IntegrationStack.back();
    m_IntegrationStack.pop_back();
    scene->SetLoadingState(VeltoScene::kLoaded);
    if (m_ActiveScene == nullptr)
        SetActiveScene(*scene);
}

// ---- the active scene ----

VeltoScene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_IntegrationStack.empty() ? nullptr : m_IntegrationStack.back();
}

VeltoScene* RuntimeSceneManager::GetIntegratingOrActiveScene() const
{
    return m_IntegrationStack.empty() ? m_ActiveScene : m_IntegrationStack.back();
}

bool RuntimeSceneManager::SetActiveScene(VeltoScene& scene)
{
    if (scene.GetLoadingState() != VeltoScene::kLoaded || m_ActiveScene == &scene)
        return false;
    VeltoScene* previous = m_ActiveScene;
    m_ActiveScene = &scene;
    scene.RegisterLevelGameManagersWithManagerContext();
    GlobalCallbacks::Get().activeSceneChanged.Invoke(previous, &scene);
    return true;
}

// ---- unloading ----

bool RuntimeSceneManager::UnloadScene(VeltoScene* scene)
{
    if (FindSceneIndex(scene) < 0)
        return false;
    if (scene->GetLoadingState() == VeltoScene::kNotLoaded)
        return true;
    if (scene->GetLoadingState() == VeltoScene::kLoading)
        return false;
    if (GetLoadedSceneCount() == 1)
    {
        DebugStringToFile(Format("Unloading the last scene %s(build index: %d), is not supported. Please use "
                                 "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                              scene->GetPath().c_str(), scene->GetBuildIndex()),
            0, __FILE__, __LINE__, kLogModeWarning);
        return false;
    }
    if (scene == m_ActiveScene)
    {
        for (VeltoScene* other : m_Scenes)
        {
            if (other != scene && other->GetLoadingState() == VeltoScene::kLoaded)
            {
                SetActiveScene(*other);
                break;
            }
        }
    }
    scene->UnloadSceneObjects();
    GlobalCallbacks::Get().sceneUnloaded.Invoke(scene->GetHandle());
    scene->UnloadLevelGameManagers();
    scene->SetLoadingState(VeltoScene::kNotLoaded);
    return true;
}

bool RuntimeSceneManager::RemoveScene(VeltoScene* scene)
{
    const int index = FindSceneIndex(scene);
    if (index < 0)
        return false;
    m_Scenes.erase(m_Scenes.begin() + index);
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
    DeleteScene(scene);
    return true;
}

bool RuntimeSceneManager::UnloadAndRemoveScene(VeltoScene* scene)
{
    if (!UnloadScene(scene))
        return false;
    return RemoveScene(scene);
}

bool RuntimeSceneManager::MergeScenes(VeltoScene& source, VeltoScene& destination)
{
    VeltoScene::RootList& roots = source.GetRoots();
    while (!roots.empty())
    {
        Transform& root = *roots.front();
        VeltoScene::RemoveRootFromScene(root, true);
        VeltoScene::AddRootToScene(destination, root);
    }
    return UnloadAndRemoveScene(&source);
}

void RuntimeSceneManager::UnloadAllScenesWithoutDestroyingGameObjects()
{
    for (VeltoScene* scene : m_Scenes)
        if (scene->GetLoadingState() == VeltoScene::kLoaded)
            GlobalCallbacks::Get().sceneUnloaded.Invoke(scene->GetHandle());

    dynamic_array<VeltoScene*> kept(kMemDynamicArray);
    for (VeltoScene* scene : m_Scenes)
    {
        if (scene->GetLoadingState() == VeltoScene::kLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->GetLoadingState() == VeltoScene::kLoaded)
        {
            scene->UnloadLevelGameManagers();
            scene->ClearRoots();
        }
        DeleteScene(scene);
    }
    m_Scenes.swap(kept);
    m_ActiveScene = nullptr;
}

// ---- objects that survive scene changes ----

bool RuntimeSceneManager::DontDestroyOnLoad(Object& object)
{
    GameObject* gameObject = dynamic_pptr_cast<GameObject>(&object);
    if (gameObject == nullptr)
    {
        if (Velto::Component* component = dynamic_pptr_cast<Velto::Component>(&object))
            gameObject = component->GetGameObjectPtr();
    }
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        DebugStringToFile("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.", 0,
            __FILE__, __LINE__, kLogModeWarning, object.GetInstanceID());
        return false;
    }
    m_DontDestroyOnLoad.push_back(PPtr<GameObject>(gameObject));
    VeltoScene::RemoveRootFromScene(*transform, true);
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<int>& instanceIDs)
{
    instanceIDs.clear();
    for (size_t i = 0; i < m_DontDestroyOnLoad.size();)
    {
        GameObject* gameObject = dynamic_pptr_cast<GameObject>(m_DontDestroyOnLoad[i]);
        if (gameObject == nullptr)
        {
            m_DontDestroyOnLoad[i] = m_DontDestroyOnLoad.back();
            m_DontDestroyOnLoad.pop_back();
            continue;
        }
        CollectDontDestroyOnLoadHierarchy(*gameObject, instanceIDs);
        ++i;
    }
}

// ---- queries ----

void RuntimeSceneManager::GetScenes(const dynamic_array<int>& handles, dynamic_array<VeltoScene*>& scenes)
{
    for (int handle : handles)
        if (VeltoScene* scene = GetScene(handle))
            scenes.push_back(scene);
}

void RuntimeSceneManager::GetLoadedScenes(dynamic_array<VeltoScene*>& scenes) const
{
    for (VeltoScene* scene : m_Scenes)
        if (scene->GetLoadingState() != VeltoScene::kNotLoaded)
            scenes.push_back(scene);
}

int RuntimeSceneManager::GetLoadedSceneCount() const
{
    int count = 0;
    for (const VeltoScene* scene : m_Scenes)
        if (scene->GetLoadingState() == VeltoScene::kLoaded)
            ++count;
    return count;
}

VeltoScene* RuntimeSceneManager::FindSceneByPath(const char* path) const
{
    for (VeltoScene* scene : m_Scenes)
        if (std::strcmp(scene->GetPath().c_str(), path) == 0)
            return scene;
    return nullptr;
}

VeltoScene* RuntimeSceneManager::FindSceneByBuildIndex(int buildIndex) const
{
    for (VeltoScene* scene : m_Scenes)
        if (scene->GetBuildIndex() == buildIndex)
            return scene;
    return nullptr;
}

VeltoScene* RuntimeSceneManager::FindSceneByName(const char* name) const
{
    if (std::strchr(name, '/') == nullptr)
    {
        for (VeltoScene* scene : m_Scenes)
            if (StrICmp(scene->GetName().c_str(), name) == 0)
                return scene;
        return nullptr;
    }
    // A query with a separator names a path: it matches a scene's path with or without its extension.
    for (VeltoScene* scene : m_Scenes)
    {
        const std::string path(scene->GetPath().c_str());
        if (StrICmp(path.c_str(), name) == 0 || StrICmp(DeletePathNameExtension(path).c_str(), name) == 0)
            return scene;
    }
    return nullptr;
}

bool RuntimeSceneManager::IsLevelManagerOwnedByScene(const Object* manager) const
{
    for (const VeltoScene* scene : m_Scenes)
        if (scene->HasLevelGameManager(manager))
            return true;
    return false;
}
