#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>
#include <string>

class ImageReference;

// PNG and JPEG encoding of images; files are written top row first, so the last row in memory
// comes first. Encoded bytes go through an append function; the array forms grow the array.

typedef void (*ImageEncodeAppendFunction)(void* user, const void* bytes, size_t count);
// Appends to a dynamic_array<uint8_t>, growing it by at least half its capacity at a time.
void AppendToImageByteArray(void* array, const void* bytes, size_t count);

// RGB24 or RGBA32 rows (any other format is written as RGBA32 rows).
bool ConvertBufferToPNGBuffer(const void* data, int width, int height, int rowBytes, TextureFormat format, void* user,
    ImageEncodeAppendFunction append);
// RGB24 rows at the quality (library scale 1 to 100).
bool ConvertBufferToJPGBuffer(
    const void* data, int width, int height, int rowBytes, int quality, void* user, ImageEncodeAppendFunction append);

// Images of other formats are converted first: to RGBA32 when the format has alpha, else RGB24,
// for PNG; always to RGB24 for JPEG. True when bytes came out.
bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<uint8_t>& out);
bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path);
bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<uint8_t>& out, int quality);

struct jpeg_compress_struct;
// The destination of an encoder: a buffer that, when full, goes to the flush function (or only
// counts the flush); the bytes of the last partial buffer are added to *byteCount at the end.
typedef void (*JpegFlushFunction)(void* user, const void* buffer, size_t size);
void jpeg_memory_dest(jpeg_compress_struct* compress, uint8_t* buffer, size_t size, int* byteCount);
void jpeg_memory_dest(
    jpeg_compress_struct* compress, uint8_t* buffer, size_t size, int* byteCount, void* user, JpegFlushFunction flush);
