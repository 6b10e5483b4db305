#include "Runtime/Lighting/Records/LightingServices.h"

#include "Runtime/Lighting/Records/ReflectionSample.h"

namespace
{
LightingServices* s_LightingServices = nullptr;
}

LightingServices* GetLightingServices()
{
    return s_LightingServices;
}

LightingServices* SetLightingServices(LightingServices* services)
{
    LightingServices* previous = s_LightingServices;
    s_LightingServices = services;
    return previous;
}

void LightingServices::GetReflectionSample(
    BaseRenderer& renderer, const AABB& worldBounds, const ReflectionSample& defaultSample, ReflectionSample& sample)
{
    (void)renderer;
    (void)worldBounds;
    sample = defaultSample;
}
