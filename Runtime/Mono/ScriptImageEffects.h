#pragma once

class MonoBehaviour;

// Cameras live above the managed runtime: the camera layer installs how a behaviour with an
// OnRenderImage method joins and leaves the image effects of the camera on its game object.
struct ScriptImageEffectHooks
{
    typedef void (*AddFunction)(MonoBehaviour& behaviour, bool transformsToLDR, bool afterOpaque);
    typedef void (*RemoveFunction)(MonoBehaviour& behaviour);
    // Both flags come from OnRenderImage's attributes.
    AddFunction addEffect = nullptr;
    RemoveFunction removeEffect = nullptr;
};

// Null uninstalls; the hooks are copied.
void SetScriptImageEffectHooks(const ScriptImageEffectHooks* hooks);
const ScriptImageEffectHooks& GetScriptImageEffectHooks();
