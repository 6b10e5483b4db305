#pragma once

#include <cstdint>

// One LOD group manager's current choice for one camera, indexed by group: the mask byte (bit i =
// level i drawn) and the fade value. Entry 0 is always mask 0, fade 0.
struct LODDataArray
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    uint32_t count = 0;
};

// The fade value that means no fade.
constexpr float kLODFadeDisabled = 0.0f;
