#pragma once

#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstddef>
#include <cstdint>

// Compressed formats the device cannot sample are decoded on the CPU before upload, and every
// CPU read of compressed pixels goes through the same decoders. Output is RGBA32.

// True for a compressed format the device cannot sample.
bool NeedToDecompressTextureFormat(TextureFormat format);
void PrintWarningAboutDecompressingTexture(TextureFormat format);

// True for the formats DecompressNativeTextureFormat decodes.
bool CanDecompressTextureFormat(TextureFormat format);
// The bytes the decoder reads for one image of that size: the whole block grid, never less than
// the image's CalculateImageSize. 0 for formats without a decoder.
int64_t GetDecompressionSourceSize(TextureFormat format, int width, int height);

// Decodes one image into destinationWidth x destinationHeight RGBA32 pixels; false, nothing
// written, for formats without a decoder. The source must hold the whole block grid, and DXT
// destinations need room for width and height rounded up to multiples of 4: the decoders trust
// their input, so outside data goes through DecompressTextureFormatChecked.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* source,
    int destinationWidth, int destinationHeight, uint32_t* destination);
bool DecompressNativeTextureFormatWithMipLevel(TextureFormat format, int width, int height, int mipLevel,
    const uint32_t* source, int destinationWidth, int destinationHeight, uint32_t* destination);

// The entry for data of unknown size: decodes nothing and answers false when the source's byte
// count is below what the decoder reads, or the destination is smaller than it writes.
bool DecompressTextureFormatChecked(TextureFormat format, int width, int height, const void* source, size_t sourceBytes,
    int destinationWidth, int destinationHeight, uint32_t* destination);
