#include "Runtime/Camera/Culling/CameraLightCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowQuality.h"
#include "Runtime/Lighting/Records/LightingServices.h"

void CullCameraLights(Camera& camera, CullResults& results)
{
    SetupShadowCullData(camera, camera.GetPosition(), &results.sceneCullParameters, results.shadowCullData);
    results.shadowCullData.replacementShader = results.replacementShader;
    results.shadowCullData.replacementTagID = results.replacementTagID;
    results.activeLights.Release();
    results.hasShadowedDirectionalLight = false;
    LightingServices* services = GetLightingServices();
    const SceneCullingParameters& parameters = results.sceneCullParameters;
    if (services == nullptr || !parameters.cullLights)
        return;
    services->CullLights(parameters, results.shadowCullData, results.activeLights);
    results.hasShadowedDirectionalLight = results.activeLights.hasShadowedDirectional != 0;
    if (ShouldUseShadows(true))
        CullShadowCasters(results);
    services->CullAllPerObjectLights(parameters.renderingPath, results.nodes.data(),
        static_cast<int>(results.nodes.size()), results.activeLights, results.perObjectLights,
        results.perObjectLightOffsets);
}
