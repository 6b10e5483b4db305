#pragma once

#include "Runtime/Core/Math/Rect.h"

class MinMaxAABB;
struct ActiveLight;
struct CullResults;
struct ShadowMapJobHeader;

// What decides a map's size beyond the light.
struct ShadowMapSizeInputs
{
    int lightType = 0;
    // 3 minus the light's final shadow resolution (0 low ... 3 very high).
    int resolutionShift = 0;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    // The light's screen rectangle in viewport fractions (spot and point lights).
    Rectf lightScreenRect;
    bool largeMemory = false;
    int maxRenderTextureSize = 4096;
    int maxCubeMapSize = 4096;
};

// The square size before the cascade layout and the memory budget.
int CalculateShadowMapSize(const ShadowMapSizeInputs& inputs);
// Tiles of the cascades: 1x1, 2x1 (the map half as high) or 2x2.
void CalculateCascadeLayout(int cascadeCount, int& tilesAcross, int& tilesDown);

// The light's shadow map job, its matrices computed: null when the light gets no map (empty
// receiver bounds, no casters, no format or too little memory). The caller owns one reference
// and releases it when done; the render thread holds its own while it draws.
ShadowMapJobHeader* PrepareShadowMaps(
    const CullResults& cullResults, const ActiveLight& light, const MinMaxAABB& receiverBounds);
