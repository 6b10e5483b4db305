#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"

#include <cstdint>

// The base map's arithmetic, apart from the textures it reads and writes: which mip of a layer
// texture to read, how a layer's texels are stepped over in 16.16 fixed point, and the blend of
// every layer by its alphamap weight into one colour per base-map texel.
namespace SplatBaseMap
{
const int kMinResolution = 16;
const int kMaxResolution = 2048;

// Alphamap and base-map sides keep to 16 .. 2048.
int ClampResolution(int resolution);
// The specular/metallic map's side.
int SpecularMetallicMapSize(int baseMapResolution, int alphamapResolution);
// The mip of a width x height texture whose texels come closest to one a base-map texel, for a
// layer tiled tilesX by tilesZ times over a base map of baseMapResolution.
int ChooseMip(int width, int height, int baseMapResolution, float tilesX, float tilesZ, int mipCount);

// One layer's texels (mipWidth x mipHeight of the chosen mip) and its fixed-point walk over them.
struct Sampler
{
    const ColorRGBA32* pixels = nullptr;
    int width = 1;
    int height = 1;
    int xMask = 0;
    int yMask = 0;
    int xStep = 0;
    int yStep = 0;
    int xStart = 0;
    int y = 0;
};

// A sampler walking a tiled layer; offsets are the layer's tile offsets as fractions of a tile.
Sampler MakeSampler(const ColorRGBA32* pixels, int width, int height, float tilesX, float tilesZ, float offsetX,
    float offsetZ, int baseMapResolution);
// One white texel: what a layer without its texture blends as.
Sampler MakeWhiteSampler();

// Blends the layers into side x side RGBA bytes. weights holds layers bytes per alphamap texel
// (pixel-major, alphamapResolution a side); a weight of 255 scales a channel by 255 / 256. With
// linear blending the colours are squared before the weighted sum and its root is taken after.
// No layers give opaque white.
void Blend(Sampler* samplers, int layers, const uint8_t* weights, int alphamapResolution, int side, bool linear,
    dynamic_array<ColorRGBA32>& out);
} // namespace SplatBaseMap
