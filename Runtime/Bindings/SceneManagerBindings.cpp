// SceneManager: counting, finding, creating, activating, loading, unloading and merging scenes,
// and moving roots between them.
#include "SceneManagerBindings.gen.h"

#include "Runtime/Bindings/ScriptingAsyncOperation.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Objects/SceneGraph/SceneBuildInfo.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/VeltoScene.h"
#include "Runtime/Player/BuildSettings.h"

#include <string>

namespace
{
int HandleOf(const VeltoScene* scene)
{
    return scene != nullptr ? scene->GetHandle() : 0;
}

VeltoScene* FindScene(int handle)
{
    RuntimeSceneManager* scenes = GetSceneManagerPtr();
    return scenes != nullptr ? scenes->GetScene(handle) : nullptr;
}
} // namespace

int SceneManager_Get_Custom_PropSceneCount()
{
    RuntimeSceneManager* scenes = GetSceneManagerPtr();
    return scenes != nullptr ? scenes->GetSceneCount() : 0;
}
int SceneManager_Get_Custom_PropSceneCountInBuildSettings()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetSceneCount() : 0;
}
void SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene(ScriptingSceneHandle& value)
{
    RuntimeSceneManager* scenes = GetSceneManagerPtr();
    value.handle = scenes != nullptr ? HandleOf(scenes->GetActiveScene()) : 0;
}
bool SceneManager_CUSTOM_INTERNAL_CALL_SetActiveScene(const ScriptingSceneHandle& scene)
{
    VeltoScene* found = FindScene(scene.handle);
    if (found == nullptr)
    {
        Scripting::RaiseArgumentException("SceneManager.SetActiveScene failed; invalid scene");
        return false;
    }
    if (found->GetLoadingState() == VeltoScene::kNotLoaded)
    {
        Scripting::RaiseArgumentException(
            "SceneManager.SetActiveScene failed; scene '%s' is not loaded and therefore cannot be set active",
            found->GetName().c_str());
        return false;
    }
    return GetSceneManager().SetActiveScene(*found);
}
void SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByPath(const ICallString& scenePath, ScriptingSceneHandle& value)
{
    RuntimeSceneManager* scenes = GetSceneManagerPtr();
    value.handle = scenes != nullptr ? HandleOf(scenes->FindSceneByPath(ICallStringToUTF8(scenePath).c_str())) : 0;
}
void SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByName(const ICallString& name, ScriptingSceneHandle& value)
{
    RuntimeSceneManager* scenes = GetSceneManagerPtr();
    value.handle = scenes != nullptr ? HandleOf(scenes->FindSceneByName(ICallStringToUTF8(name).c_str())) : 0;
}
void SceneManager_CUSTOM_INTERNAL_CALL_GetSceneAt(int index, ScriptingSceneHandle& value)
{
    RuntimeSceneManager* scenes = GetSceneManagerPtr();
    if (scenes == nullptr || index < 0 || index >= scenes->GetSceneCount())
    {
        Scripting::RaiseOutOfRangeException("Scene index \"%d\" is out of range.", index);
        return;
    }
    value.handle = HandleOf(scenes->GetSceneAt(index));
}
MonoObject* SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal(
    const ICallString& sceneName, int sceneBuildIndex, bool isAdditive, bool mustCompleteNextFrame)
{
    const std::string name = ICallStringToUTF8(sceneName);
    SceneBuildInfo info;
    if (!GetSceneBuildInfo(name.c_str(), sceneBuildIndex, info))
        return nullptr;
    VeltoScene* scene = nullptr;
    LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync(info.scenePath, info.dataFileToLoad,
        info.sharedAssetsFile, VeltoGUID(), info.buildIndex,
        isAdditive ? RuntimeSceneManager::kLoadSceneAdditive : RuntimeSceneManager::kLoadSceneReplace,
        mustCompleteNextFrame, scene);
    // A scene asked for by name keeps the name exactly as the script wrote it.
    if (scene != nullptr && sceneBuildIndex == -1)
        scene->SetName(VeltoStr(name.c_str(), name.size()));
    return CreateScriptingAsyncOperation(operation);
}
void SceneManager_CUSTOM_INTERNAL_CALL_CreateScene(const ICallString& sceneName, ScriptingSceneHandle& value)
{
    if (sceneName.IsNull())
    {
        Scripting::RaiseArgumentNullException("The input scene name cannot be null");
        return;
    }
    const std::string name = ICallStringToUTF8(sceneName);
    if (name.empty())
    {
        Scripting::RaiseArgumentException("The input scene name cannot be empty");
        return;
    }
    RuntimeSceneManager& scenes = GetSceneManager();
    if (scenes.FindSceneByName(name.c_str()) != nullptr)
    {
        Scripting::RaiseArgumentException("Scene with name \"%s\" already exists", name.c_str());
        return;
    }
    VeltoScene* scene = scenes.CreateScene();
    scene->SetName(VeltoStr(name.c_str(), name.size()));
    value.handle = scene->GetHandle();
}
bool SceneManager_CUSTOM_UnloadSceneNameIndexInternal(const ICallString& sceneName, int sceneBuildIndex)
{
    RuntimeSceneManager* scenes = GetSceneManagerPtr();
    if (scenes == nullptr)
        return false;
    VeltoScene* scene = sceneBuildIndex == -1 ? scenes->FindSceneByName(ICallStringToUTF8(sceneName).c_str())
                                              : scenes->FindSceneByBuildIndex(sceneBuildIndex);
    return scene != nullptr && scenes->UnloadAndRemoveScene(scene);
}
void SceneManager_CUSTOM_INTERNAL_CALL_MergeScenes(
    const ScriptingSceneHandle& sourceScene, const ScriptingSceneHandle& destinationScene)
{
    VeltoScene* destination = FindScene(destinationScene.handle);
    if (destination == nullptr)
    {
        Scripting::RaiseArgumentException("DestinationScene is invalid");
        return;
    }
    if (destination->GetLoadingState() != VeltoScene::kLoaded)
    {
        Scripting::RaiseArgumentException("Destination scene is not loaded");
        return;
    }
    VeltoScene* source = FindScene(sourceScene.handle);
    if (source == nullptr)
    {
        Scripting::RaiseArgumentException("Source scene is invalid");
        return;
    }
    if (source->GetLoadingState() != VeltoScene::kLoaded)
    {
        Scripting::RaiseArgumentException("Source scene is not loaded");
        return;
    }
    if (source != destination)
        GetSceneManager().MergeScenes(*source, *destination);
}
void SceneManager_CUSTOM_INTERNAL_CALL_MoveGameObjectToScene(
    ReadOnlyScriptingObjectOfType<Velto::GameObject> go, const ScriptingSceneHandle& scene)
{
    VeltoScene* destination = FindScene(scene.handle);
    if (destination == nullptr)
    {
        Scripting::RaiseArgumentException("Destination scene is not valid");
        return;
    }
    if (destination->GetLoadingState() == VeltoScene::kNotLoaded)
    {
        Scripting::RaiseArgumentException("Destination scene is not loaded");
        return;
    }
    Velto::GameObject* gameObject = go.GetReference();
    if (gameObject == nullptr)
        return;
    Velto::Transform* transform = gameObject->QueryComponentTransform();
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        Scripting::RaiseArgumentException("Gameobject is not a root in a scene");
        return;
    }
    VeltoScene::RemoveRootFromScene(*transform, false);
    VeltoScene::AddRootToScene(*destination, *transform);
}
