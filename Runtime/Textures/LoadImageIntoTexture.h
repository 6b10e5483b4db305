#pragma once

#include <cstddef>

class Texture2D;

// How a loaded image is stored: as decoded, or compressed to DXT5 where the device samples DXT.
enum LoadImageCompression
{
    kLoadImageUncompressed = 0,
    kLoadImageDXTCompress = 1,
    kLoadImageDXTCompressDithered = 2
};

// Decodes a PNG (first byte 0x89) or JPEG (0xFF) buffer into the texture: ARGB32 from PNG, RGB24
// from JPEG, DXT5 when compressing. Anything else, or a failed decode, gives the 8 x 8 RGB24 error
// image (a red question mark on white) and still answers true; false only when the texture cannot
// take the size. markNonReadable drops the CPU pixels after upload.
bool LoadMemoryBufferIntoTexture(
    Texture2D& texture, const void* data, size_t size, LoadImageCompression compression, bool markNonReadable);

// The error image's rows, bottom row first: 8 x 8 RGB24.
const unsigned char* GetLoadImageErrorPixels();
