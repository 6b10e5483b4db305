#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

// One probe of a renderer's reflection: its box, texture, decode values, and its position with
// the box-projection flag (1 or 0) as the fourth component.
struct ReflectionProbeEntry
{
    AABB box = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    uint32_t textureID = 0;
    Vector4f hdrDecodeValues = Vector4f(0, 0, 0, 0);
    Vector4f positionAndBoxProjection = Vector4f(0, 0, 0, 0);
};

// The two probes a renderer reflects and the weight of the first (the second gets 1 - blend).
struct ReflectionSample
{
    ReflectionProbeEntry entries[2];
    float blend = 0.0f;
};
