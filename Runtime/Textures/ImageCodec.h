#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// Pixels in memory: 8-bit channels, rows bottom-up as the graphics device reads them back, 4 bytes
// a pixel (RGBA) or 3 (RGB).
struct ImageBuffer
{
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;
    dynamic_array<uint8_t> pixels;

    uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width * bytesPerPixel; }
    const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * bytesPerPixel; }
};

enum ImageDecodeResult
{
    kImageDecoded = 0,
    // Neither a PNG nor a JPEG signature.
    kImageUnknownFormat,
    // The signature is there but the stream is broken or cut short.
    kImageCorrupt,
    // Wider or higher than the engine's largest texture.
    kImageTooLarge
};

// The largest side a decoded image may have.
const int kMaxDecodedImageSide = 8192;

// Decodes a PNG or JPEG file's bytes into RGBA rows, bottom row first.
ImageDecodeResult DecodeImageRGBA(const uint8_t* data, size_t length, ImageBuffer& image);

// Encodes an RGBA or RGB image as a 24-bit RGB PNG (alpha dropped; bottom row written last).
bool EncodePNGRGB(const ImageBuffer& image, dynamic_array<uint8_t>& bytes);
// Writes it to the path; false when encoding or writing fails.
bool WriteImageAsPNGFile(const ImageBuffer& image, const char* path);
