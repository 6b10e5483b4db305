#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

class ImageReference;

// Whole-image operations on the pixel buffers of textures.

// Fills a mip chain laid out level after level behind level 0 (uncompressed formats).
void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format);
// Repeats the last used column and row into the rest of the image.
void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight);
// True when a compressed image of width x height is stored as rows of whole blocks, the layout
// BlitCopyCompressedImage copies; false for the formats laid out otherwise (interleaved blocks,
// sizes rounded to a minimum rather than to blocks), whose rows it would read past their data.
bool IsBlockRowCompressedImage(TextureFormat format, int width, int height);
// Copies the block rows of a compressed image into a larger one, zeroing the rest with clearRest.
void BlitCopyCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
    uint8_t* destination, int destinationWidth, int destinationHeight, bool clearRest);
// DXT1 blocks become DXT5 blocks with an opaque alpha block.
void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
    int destinationWidth, int destinationHeight);
void ConvertPixels(
    const void* source, TextureFormat sourceFormat, void* destination, TextureFormat destinationFormat, int count);

// RGBA32 and ARGB32 only; other formats log "Unsupported".
void Premultiply(ImageReference& image);
void Premultiply(uint8_t* data, TextureFormat format, int count);

// Per-pixel channel operations on 32-bit pixels.
void DecodeRGBM(int width, int height, uint8_t* data, int rowBytes, TextureFormat format, int ranges);
void SetAlphaChannel(int width, int height, uint8_t* data, int rowBytes, TextureFormat format, uint8_t alpha);
void SetAlphaToRedChannel(int width, int height, uint8_t* data, int rowBytes, TextureFormat format);
uint8_t XenonToNormalSRGBTexture(uint8_t value);
void XenonToNormalSRGBTexture(int width, int height, uint8_t* data, int rowBytes, TextureFormat format);

// ARGBFloat images (A in float 0, then R, G, B).
void SRGB_GammaToLinear(ImageReference& image);
void SRGB_LinearToGamma(ImageReference& image);
void ConvertImageToRGBM(ImageReference& image);
void ConvertImageToDoubleLDR(ImageReference& image);

enum TextureWrapCoordinate
{
    kWrapCoordinateRepeat = 0,
    kWrapCoordinateClamp = 1
};
// A texel coordinate wrapped (repeat) or clamped into [0, size - 1].
int TextureWrap(int coord, int size, int mode);
