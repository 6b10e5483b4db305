#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

class SharedLightData;

// One light that can affect what a camera sees this frame; it holds one reference on the light's
// data for as long as the camera's culling results live.
struct ActiveLight
{
    SharedLightData* light = nullptr;
    uint8_t insideShadowRange = 0;
    uint8_t visibleOnScreen = 0;
    int lightmapModeForRender = 0;
    uint32_t cullingMask = 0;
    uint8_t intersectsNear = 0;
    uint8_t intersectsFar = 0;
    AABB boundingBox = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // In viewport fractions; the additive passes' scissor rectangle.
    Rectf screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    uint8_t hasCookie = 0;
    int renderMode = 0;
    int lightType = 0;
    int lightIndex = 0;
    // Centre and radius of the light's reach (local lights only).
    Vector4f boundingSphere = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    float importance = 0.0f;
    uint8_t isOffscreen = 0;
    float fade = 1.0f;
    // Whether the light casts shadows this frame and, if so, its entry in the culling results'
    // shadowed lights (-1 for none).
    uint8_t shadows = 0;
    int shadowedLightIndex = -1;
    // The shadow caster culling of this light.
    JobFence cullingFence;
};

// A camera's active lights, always in this order: directional (the main light first when there
// is one), on-screen spot, on-screen point, off-screen spot, off-screen point.
struct ActiveLights
{
    ActiveLights() = default;
    ~ActiveLights() { Release(); }
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;

    // Drops the records and their references on the lights' data; clears the counts and flags.
    void Release();

    int GetLocalLightCount() const
    {
        return numOnscreenSpotLights + numOnscreenPointLights + numOffscreenSpotLights + numOffscreenPointLights;
    }

    dynamic_array<ActiveLight> lights { kMemTempJobAlloc };
    uint8_t hasMainLight = 0;
    int numDirLights = 0;
    int numOnscreenSpotLights = 0;
    int numOnscreenPointLights = 0;
    int numOffscreenSpotLights = 0;
    int numOffscreenPointLights = 0;
    uint8_t hasShadowedDirectional = 0;
    dynamic_array<Vector4f> localLightSpheres { kMemTempJobAlloc };
};

// One entry of an object's ranked light list: the light's index in the active lights.
struct CulledLight
{
    int lightIndex;
    float importance;
};
