#include "Runtime/Lighting/Records/LightingServices.h"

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
