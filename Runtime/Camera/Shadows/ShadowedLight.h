#pragma once

#include "Runtime/Camera/Scene/CullingOutput.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Core/Math/Plane.h"

// The culling volume of one light or one cascade: the camera planes facing the light and the
// planes through the frustum's silhouette edges as the light sees them.
struct ShadowCasterCull
{
    enum
    {
        kMaxPlanes = 10
    };
    Plane planes[kMaxPlanes];
    int count = 0;
};

// One light of a camera's cull that casts shadows, with its own culled casters.
struct ShadowedLight
{
    ShadowedLight() = default;
    ShadowedLight(const ShadowedLight&) = delete;
    ShadowedLight& operator=(const ShadowedLight&) = delete;
    ~ShadowedLight() { DestroyCullingOutput(cullingOutput); }

    // The light's index in the camera's active lights.
    int lightIndex = -1;
    CullingOutput cullingOutput;
    SceneCullingParameters cullingParameters;
};
