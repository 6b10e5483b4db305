#pragma once

// What the mouse-event raycasts of a camera share, in 3D and 2D: the ray they cast, the layers
// they hit and the game object they answer.
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

const float kMouseRayMinDistance = 1.1920929e-7f;
// Layer 2 ignores mouse events.
const unsigned kMouseRayIgnoredLayerBit = 1u << 2;

// The game object the physics interface hits with the camera's mouse ray, or null: without the
// physics module, for a distance that is too short or a direction without length nothing is cast.
// cast(physics, ray with a unit direction, layer mask, hit) answers whether it hit.
template<class Hit, class Physics, class Cast>
MonoObject* CastMouseRay(
    ReadOnlyScriptingObjectOfType<Camera> self, Physics* physics, const Ray& ray, float distance, Cast cast)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr || physics == nullptr || distance < kMouseRayMinDistance)
        return nullptr;
    const float length = Magnitude(ray.GetDirection());
    if (length <= Vector3f::epsilon)
        return nullptr;
    // The camera's own masks decide the layers; the caller's mask is not used.
    const int layerMask
        = static_cast<int>(camera->GetCullingMask() & camera->GetEventMask() & ~kMouseRayIgnoredLayerBit);
    Hit hit;
    if (!cast(*physics, Ray(ray.GetOrigin(), ray.GetDirection() / length), layerMask, hit))
        return nullptr;
    return Scripting::ScriptingWrapperFor(physics->GetGameObjectForRaycastHit(hit));
}
