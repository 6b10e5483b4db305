#pragma once

#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

// Bytes of images and mip chains in every format, compressed ones included. Sizes are computed in
// 64 bits: the largest images of the widest formats pass 4 GiB, and callers that store sizes in 32
// bits refuse what does not fit (FitsImageSize).

// 0 when a side is below 1.
// How many whole or part units of divisor value spans, in 64 bits so no size wraps.
inline int64_t DivideRoundingUp(int value, int divisor)
{
    return (static_cast<int64_t>(value) + divisor - 1) / divisor;
}

int64_t CalculateImageSize(int width, int height, TextureFormat format);
// The same with 24-bit formats sized as 32-bit ones, as devices store them.
int64_t CalculateImageSizeForTypicalGPU(int width, int height, TextureFormat format);
// 1 + the highest set bit of the largest side.
int CalculateMipMapCount3D(int width, int height, int depth);
int64_t CalculateImageMipLevelSize(int width, int height, TextureFormat format, int level);
// Bytes of levels 0 to level - 1.
int64_t CalculateMipMapOffset(int width, int height, TextureFormat format, int level);
// Bytes of the whole chain down to 1 x 1.
int64_t CalculateImageMipMapSize(int width, int height, TextureFormat format);
// The side of a compressed format's block: 4, or the ASTC block edge.
int GetCompressedBlockEdge(TextureFormat format);
// True when a size can be stored in the 32-bit fields of textures and their files.
bool FitsImageSize(int64_t size);
