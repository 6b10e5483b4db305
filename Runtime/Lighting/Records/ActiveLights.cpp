#include "Runtime/Lighting/Records/ActiveLights.h"

#include "Runtime/Lighting/Records/SharedLightData.h"

void ActiveLights::Release()
{
    for (ActiveLight& record : lights)
    {
        if (record.light != nullptr)
            record.light->Release();
        record.light = nullptr;
    }
    lights.clear();
    localLightSpheres.clear();
    hasMainLight = 0;
    numDirLights = 0;
    numOnscreenSpotLights = numOnscreenPointLights = 0;
    numOffscreenSpotLights = numOffscreenPointLights = 0;
    hasShadowedDirectional = 0;
}
