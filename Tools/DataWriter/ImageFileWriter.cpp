#include "Tools/DataWriter/ImageFileWriter.h"

#include "Runtime/Textures/ImageEncoding.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace
{
void AppendImageFileBytes(void* user, const void* bytes, size_t count)
{
    std::vector<unsigned char>& out = *static_cast<std::vector<unsigned char>*>(user);
    const unsigned char* first = static_cast<const unsigned char*>(bytes);
    out.insert(out.end(), first, first + count);
}

void AppendTgaBytes(void* user, void* bytes, int count)
{
    AppendImageFileBytes(user, bytes, static_cast<size_t>(count));
}

bool IsOpaque(const imagefiles::Pixels& pixels)
{
    for (size_t k = 3; k < pixels.rgba.size(); k += 4)
        if (pixels.rgba[k] != 255)
            return false;
    return true;
}

std::vector<unsigned char> ToRGB24(const imagefiles::Pixels& pixels)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(pixels.rgba.size() / 4 * 3);
    for (size_t k = 0; k < pixels.rgba.size(); k += 4)
        rgb.insert(
            rgb.end(), pixels.rgba.begin() + static_cast<long>(k), pixels.rgba.begin() + static_cast<long>(k + 3));
    return rgb;
}
} // namespace

namespace imagefiles
{
Pixels TestPattern(int width, int height, bool withAlpha)
{
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float u = width > 1 ? static_cast<float>(x) / static_cast<float>(width - 1) : 0.0f;
            const float v = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
            unsigned char* pixel = pixels.rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
            const float shade = 48.0f * u + 8.0f * v;
            pixel[0] = static_cast<unsigned char>(140.0f + shade);
            pixel[1] = static_cast<unsigned char>(100.0f + shade);
            pixel[2] = static_cast<unsigned char>(60.0f + shade);
            pixel[3] = withAlpha ? static_cast<unsigned char>(255.0f - 96.0f * u) : 255;
        }
    return pixels;
}

std::vector<unsigned char> WritePng(const Pixels& pixels)
{
    std::vector<unsigned char> out;
    if (IsOpaque(pixels))
    {
        const std::vector<unsigned char> rgb = ToRGB24(pixels);
        ConvertBufferToPNGBuffer(
            rgb.data(), pixels.width, pixels.height, pixels.width * 3, kTexFormatRGB24, &out, AppendImageFileBytes);
    }
    else
        ConvertBufferToPNGBuffer(pixels.rgba.data(), pixels.width, pixels.height, pixels.width * 4, kTexFormatRGBA32,
            &out, AppendImageFileBytes);
    return out;
}

std::vector<unsigned char> WriteJpeg(const Pixels& pixels, int quality)
{
    std::vector<unsigned char> out;
    const std::vector<unsigned char> rgb = ToRGB24(pixels);
    ConvertBufferToJPGBuffer(
        rgb.data(), pixels.width, pixels.height, pixels.width * 3, quality, &out, AppendImageFileBytes);
    return out;
}

std::vector<unsigned char> WriteTga(const Pixels& pixels)
{
    // stb writes rows in the order given: the top row first.
    const size_t rowBytes = static_cast<size_t>(pixels.width) * 4;
    std::vector<unsigned char> topFirst(pixels.rgba.size());
    for (int row = 0; row < pixels.height; ++row)
        memcpy(topFirst.data() + (pixels.height - 1 - row) * rowBytes, pixels.rgba.data() + row * rowBytes, rowBytes);
    std::vector<unsigned char> out;
    stbi_write_tga_to_func(AppendTgaBytes, &out, pixels.width, pixels.height, 4, topFirst.data());
    return out;
}
} // namespace imagefiles
