#pragma once

#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

// Compressed formats the device cannot sample are decoded on the CPU before upload.

// True for a compressed format the device cannot sample.
bool NeedToDecompressTextureFormat(TextureFormat format);
void PrintWarningAboutDecompressingTexture(TextureFormat format);
// Decoding compressed blocks comes with the software decoders: false, nothing written.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* source,
    int destinationWidth, int destinationHeight, uint32_t* destination);
