#pragma once

#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstddef>

class Image;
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

// Decodes on the calling thread into a new texture without an instance id, then gives it its id and
// uploads it on the main thread (a main-thread job of the background queue, which it waits for; on
// the main thread at once). Null, the texture destroyed, when it cannot take the decoded size.
Texture2D* CreateTextureFromBufferOnBackgroundThread(const void* data, size_t size, bool markNonReadable);
// The main-thread step: the instance id, the upload (DXT levels as they are, others with their
// mipmaps rebuilt) and the awake of a texture loaded from a thread.
void UpdateTextureImageDataOnMainThread(Texture2D* texture);

// Decodes a PNG or JPEG buffer into an image of the format (rows bottom-up, as textures hold them):
// RGBA32, ARGB32 and BGRA32 from either, RGB24 and BGR24 from JPEG. False for anything else or a
// failed decode, which leaves the image's pixels undefined.
bool DecodeImageBuffer(const void* data, size_t size, TextureFormat format, Image& image);

// The error image's rows, bottom row first: 8 x 8 RGB24.
const unsigned char* GetLoadImageErrorPixels();
