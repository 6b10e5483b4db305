#include "Runtime/Camera/CameraScriptImageEffects.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptImageEffects.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
void RenderScriptImageEffect(void* userData, RenderTexture* source, RenderTexture* destination)
{
    // The filter's owner is stored as its component, which the chain orders by.
    Velto::Component* component = static_cast<Velto::Component*>(userData);
    static_cast<MonoBehaviour*>(component)->RenderImageFilter(source, destination);
}

ImageFilter ScriptImageEffect(MonoBehaviour& behaviour)
{
    ImageFilter filter;
    filter.userData = static_cast<Velto::Component*>(&behaviour);
    filter.renderFunction = &RenderScriptImageEffect;
    return filter;
}

Camera* CameraOfBehaviour(MonoBehaviour& behaviour)
{
    Velto::GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr
        ? static_cast<Camera*>(gameObject->QueryComponentExactTypeImplementation(kClassIDCamera))
        : nullptr;
}

void AddScriptImageEffect(MonoBehaviour& behaviour, bool transformsToLDR, bool afterOpaque)
{
    Camera* camera = CameraOfBehaviour(behaviour);
    if (camera == nullptr)
        return;
    ImageFilter filter = ScriptImageEffect(behaviour);
    filter.transformsToLDR = transformsToLDR;
    filter.afterOpaque = afterOpaque;
    camera->GetImageFilters().AddImageFilter(filter);
}

void RemoveScriptImageEffect(MonoBehaviour& behaviour)
{
    if (Camera* camera = CameraOfBehaviour(behaviour))
        camera->GetImageFilters().RemoveImageFilter(ScriptImageEffect(behaviour));
}
} // namespace

void InstallScriptImageEffects()
{
    ScriptImageEffectHooks hooks;
    hooks.addEffect = &AddScriptImageEffect;
    hooks.removeEffect = &RemoveScriptImageEffect;
    SetScriptImageEffectHooks(&hooks);
}

void UninstallScriptImageEffects()
{
    SetScriptImageEffectHooks(nullptr);
}
