#pragma once

#include "Runtime/Camera/Scene/TransformInfo.h"

#include <cstdint>

class BaseRenderer;

// One renderer a camera must draw: its placement as culling found it, its LOD fade (0 = none),
// and the flags the per-object light culling writes.
struct VisibleNode
{
    TransformInfo transform;
    BaseRenderer* renderer;
    float lodFade;
    uint8_t lightCullFlags;
};
