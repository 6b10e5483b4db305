#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Random.h"

#include <cstdint>

// The texel values of the generated built-in textures, apart from the textures themselves.
namespace builtintex
{
// A soft round spot: 1 at the centre, falling with the squared distance to 0 at the edge circle.
uint8_t HaloTexel(int x, int y, int width, int height);
// The light falloff along x, 0 to 1 over the width.
float AttenuationValue(int x, int width);
// The normalised Blinn-Phong lobe, N.H along x to the quarter power and roughness along y, in gamma
// space; the last column fades out for the smoothest rows.
float NHxRoughnessValue(int x, int y, int width, int height);
// A random rotation in the plane: cosine in red and alpha, minus and plus sine in green and blue.
ColorRGBA32 RandomRotationTexel(Rand& random);

enum
{
    kDitherLayerCount = 16,
    kDitherLayerTexels = 16
};
// Sixteen 4 x 4 ordered-dither layers, layer after layer: layer L covers more texels as L grows,
// and layer 15 - L is the exact complement of layer L.
void FillDitherLayers(uint8_t layers[kDitherLayerCount * kDitherLayerTexels]);
} // namespace builtintex
