#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

class ImageReference;

// Texels, rectangles and bilinear samples of images given as (data, width, height, format), rows
// of width x bytes per pixel, bottom row first. Reads of DXT and ETC images decode only the 4x4
// blocks the request touches; PVRTC images are read only as a whole. Refusals log an error.

// Coordinates outside the image are wrapped (repeat) or clamped to the edge.
template<class ColorType>
ColorType GetImagePixel(
    const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrap, int x, int y);
void SetImagePixel(ImageReference& image, int x, int y, TextureWrapMode wrap, const ColorRGBAf& color);

// blockWidth colours a row, row after row; a null out only checks the block, with its error.
template<class ColorType>
bool GetImagePixelBlock(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
    int blockHeight, ColorType* out);
bool SetImagePixelBlock(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
    int blockHeight, int arraySize, const ColorRGBAf* colors);

ColorRGBAf GetImagePixelBilinear(
    const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrap, float u, float v);

// DXT, ETC1 and ETC2 images are readable block by block, PVRTC only whole.
bool IsReadableCompressedFormat(TextureFormat format);

// The messages of refused reads and writes.
extern const char* const kGetPixelUnsupportedFormatMessage;
extern const char* const kSetPixelUnsupportedFormatMessage;
