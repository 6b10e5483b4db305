// Scene: what a scene handle names (path, name, build index, load state, roots).
#include "SceneBindings.gen.h"

#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/VeltoScene.h"

namespace
{
VeltoScene* SceneOfHandle(int handle)
{
    RuntimeSceneManager* scenes = GetSceneManagerPtr();
    return handle != 0 && scenes != nullptr ? scenes->GetScene(handle) : nullptr;
}

MonoString* SceneText(int handle, const VeltoStr& (VeltoScene::*text)() const)
{
    const VeltoScene* scene = SceneOfHandle(handle);
    if (scene == nullptr)
        return nullptr;
    const VeltoStr& value = (scene->*text)();
    return MonoStringNewLength(value.c_str(), value.size());
}
} // namespace

bool Scene_CUSTOM_IsValidInternal(int sceneHandle)
{
    return SceneOfHandle(sceneHandle) != nullptr;
}
MonoString* Scene_CUSTOM_GetPathInternal(int sceneHandle)
{
    return SceneText(sceneHandle, &VeltoScene::GetPath);
}
MonoString* Scene_CUSTOM_GetNameInternal(int sceneHandle)
{
    return SceneText(sceneHandle, &VeltoScene::GetName);
}
bool Scene_CUSTOM_GetIsLoadedInternal(int sceneHandle)
{
    const VeltoScene* scene = SceneOfHandle(sceneHandle);
    return scene != nullptr && scene->GetLoadingState() == VeltoScene::kLoaded;
}
bool Scene_CUSTOM_GetIsDirtyInternal(int)
{
    return false;
}
int Scene_CUSTOM_GetBuildIndexInternal(int sceneHandle)
{
    const VeltoScene* scene = SceneOfHandle(sceneHandle);
    return scene != nullptr ? scene->GetBuildIndex() : -1;
}
int Scene_CUSTOM_GetRootCountInternal(int sceneHandle)
{
    const VeltoScene* scene = SceneOfHandle(sceneHandle);
    return scene != nullptr ? scene->GetRootCount() : 0;
}
void Scene_CUSTOM_GetRootGameObjectsInternal(int sceneHandle, MonoObject* resultRootList)
{
    if (resultRootList == nullptr)
    {
        Scripting::RaiseNullException("(null)");
        return;
    }
    dynamic_array<MonoObject*> wrappers(kMemTempAlloc);
    if (VeltoScene* scene = SceneOfHandle(sceneHandle))
    {
        wrappers.reserve(static_cast<size_t>(scene->GetRootCount()));
        for (ListNode<Velto::Transform>& node : scene->GetRoots())
            if (Velto::GameObject* gameObject = (*node).GetGameObjectPtr())
                wrappers.push_back(Scripting::ScriptingWrapperFor(gameObject));
    }
    FillScriptingListFromSimpleObjects(resultRootList, nullptr, wrappers.data(), static_cast<int>(wrappers.size()));
}
