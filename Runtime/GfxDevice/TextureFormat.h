#pragma once

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

// What every format is: its display and family names, its pixel size and the properties the image
// and texture code branch on. All of it is constant.

// Bytes of one pixel from the table of formats 0 to 61: 0 for compressed and unassigned formats.
// ABGR32 is 4 and Luminance8 1 (the working formats); anything else outside the table 0.
int GetBytesFromTextureFormat(TextureFormat format);
// The same, 0 for every compressed format.
int GetBytesForOnePixel(TextureFormat format);
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format);
// Every buffer carries this many spare bytes behind its last row: the widest pixel.
int GetMaxBytesPerPixel(TextureFormat format);

bool IsValidTextureFormat(TextureFormat format);
bool IsAnyCompressedTextureFormat(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);
bool IsAlphaOnlyTextureFormat(TextureFormat format);
bool IsHalfTextureFormat(TextureFormat format);
bool IsFloatTextureFormat(TextureFormat format);
// 4 for the block formats whose sides must be multiples of 4, else 1.
int GetTextureSizeAllowedMultiple(TextureFormat format);
// The smallest side a mip level of the format is stored with.
int GetMinimumTextureMipSizeForFormat(TextureFormat format);
int GetMinimumTextureMipWidthForFormat(TextureFormat format);
int GetMinimumTextureMipHeightForFormat(TextureFormat format);
// The format with alpha that stands in for one without.
TextureFormat ConvertToAlphaTextureFormat(TextureFormat format);

const char* GetTextureFormatString(TextureFormat format);
const char* GetCompressionTypeString(TextureFormat format);

// One channel of an uncompressed format. Integer formats: the field's width, the position of its
// lowest bit in the pixel read as a little-endian integer, and its bits in place. Float and half
// formats: whether it is present, which component it is, and 1 << component.
struct TextureFormatChannel
{
    uint32_t bits;
    uint32_t shift;
    uint32_t mask;
};

struct TextureFormatInfo
{
    uint8_t isInteger;
    uint8_t isFloat;
    uint8_t isHalf;
    int bytesPerPixel;
    TextureFormatChannel luminance;
    TextureFormatChannel alpha;
    TextureFormatChannel red;
    TextureFormatChannel green;
    TextureFormatChannel blue;
};

// The channel layout of the format; formats without a layout of their own read RGBA32's. Never null.
const TextureFormatInfo* GetTextureFormatInfo(TextureFormat format);

bool IsDepthRTFormat(RenderTextureFormat format);
bool IsHalfRTFormat(RenderTextureFormat format);
bool IsFloatRTFormat(RenderTextureFormat format);

const char* GetTextureColorSpaceString(TextureColorSpace colorSpace);
// Build target 11 stores its gamma-space textures in its own sRGB variant.
TextureColorSpace ColorSpaceToTextureColorSpace(int buildTarget, ColorSpace colorSpace);
ColorSpace TextureColorSpaceToColorSpace(TextureColorSpace colorSpace);
