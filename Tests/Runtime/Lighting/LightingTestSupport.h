#pragma once

#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightingModule.h"

#include <memory>
#include <vector>

// The lighting module installed for one test, lights made in code, and an orthographic view
// from the origin down -z over x and y in [-5, 5] and depths 0.3 to 100.
class LightingTestScope
{
public:
    LightingTestScope();
    ~LightingTestScope();

    RuntimeLight& AddLight(LightType type, const Vector3f& position, float range = 10.0f);
    RuntimeLight& AddDirectional(float intensity, int renderMode = kLightRenderModeAuto, int shadows = kShadowNone);

    SceneCullingParameters culling;
    ShadowCullData shadowCull;

private:
    std::vector<std::unique_ptr<RuntimeLight>> m_Lights;
};
