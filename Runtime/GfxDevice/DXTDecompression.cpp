#include "Runtime/GfxDevice/DXTDecompression.h"

#include <cstring>

namespace
{
Color8888 WidenRGB565(uint16_t color)
{
    const int r = (color >> 11) & 31;
    const int g = (color >> 5) & 63;
    const int b = color & 31;
    Color8888 result;
    result.r = static_cast<uint8_t>((r << 3) | (r >> 2));
    result.g = static_cast<uint8_t>((g << 2) | (g >> 4));
    result.b = static_cast<uint8_t>((b << 3) | (b >> 2));
    result.a = 255;
    return result;
}

uint32_t PackDXTPixel(const Color8888& color)
{
    // Memory order R, G, B, A on a little-endian machine.
    return static_cast<uint32_t>(color.r) | (static_cast<uint32_t>(color.g) << 8)
        | (static_cast<uint32_t>(color.b) << 16) | (static_cast<uint32_t>(color.a) << 24);
}

DXTColBlock ReadDXTColBlock(const uint8_t* bytes)
{
    DXTColBlock block;
    block.color0 = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    block.color1 = static_cast<uint16_t>(bytes[2] | (bytes[3] << 8));
    std::memcpy(block.rows, bytes + 4, 4);
    return block;
}

void DecodeDXTColorAt(const uint8_t* bytes, bool allowTransparent, int destinationWidth, uint32_t* destination)
{
    const DXTColBlock block = ReadDXTColBlock(bytes);
    Color8888 colors[4];
    GetColorBlockColors(block, colors, allowTransparent);
    DecodeColorBlock(destination, block, destinationWidth, colors);
}

void DecodeDXT3Alpha(const uint8_t* bytes, int destinationWidth, uint32_t* destination)
{
    for (int row = 0; row < 4; ++row)
    {
        const int bits = bytes[row * 2] | (bytes[row * 2 + 1] << 8);
        uint32_t* line = destination + row * destinationWidth;
        for (int column = 0; column < 4; ++column)
        {
            const uint32_t alpha = ((bits >> (column * 4)) & 15) * 17;
            line[column] = (line[column] & 0x00FFFFFFu) | (alpha << 24);
        }
    }
}
} // namespace

void GetColorBlockColors(const DXTColBlock& block, Color8888 colors[4], bool allowTransparent)
{
    const Color8888 c0 = WidenRGB565(block.color0);
    const Color8888 c1 = WidenRGB565(block.color1);
    colors[0] = c0;
    colors[1] = c1;
    if (block.color0 > block.color1 || !allowTransparent)
    {
        colors[2].r = static_cast<uint8_t>((2 * c0.r + c1.r) / 3);
        colors[2].g = static_cast<uint8_t>((2 * c0.g + c1.g) / 3);
        colors[2].b = static_cast<uint8_t>((2 * c0.b + c1.b) / 3);
        colors[2].a = 255;
        colors[3].r = static_cast<uint8_t>((c0.r + 2 * c1.r) / 3);
        colors[3].g = static_cast<uint8_t>((c0.g + 2 * c1.g) / 3);
        colors[3].b = static_cast<uint8_t>((c0.b + 2 * c1.b) / 3);
        colors[3].a = 255;
        return;
    }
    colors[2].r = static_cast<uint8_t>((c0.r + c1.r) >> 1);
    colors[2].g = static_cast<uint8_t>((c0.g + c1.g) >> 1);
    colors[2].b = static_cast<uint8_t>((c0.b + c1.b) >> 1);
    colors[2].a = 255;
    colors[3] = Color8888 { 0, 0, 0, 0 };
}

void GetColorBlockColors(const DXTColBlock& block, Color8888 colors[4])
{
    GetColorBlockColors(block, colors, true);
}

void DecodeColorBlock(uint32_t* destination, const DXTColBlock& block, int destinationWidth, const Color8888 colors[4])
{
    uint32_t packed[4];
    for (int i = 0; i < 4; ++i)
        packed[i] = PackDXTPixel(colors[i]);
    for (int row = 0; row < 4; ++row)
    {
        uint32_t* line = destination + row * destinationWidth;
        for (int column = 0; column < 4; ++column)
            line[column] = packed[(block.rows[row] >> (column * 2)) & 3];
    }
}

void DecodeAlpha3BitLinear(
    uint32_t* destination, const DXTAlphaBlock3BitLinear& block, int destinationWidth, uint32_t keepMask)
{
    int alphas[8];
    const int a0 = block.alpha0;
    const int a1 = block.alpha1;
    alphas[0] = a0;
    alphas[1] = a1;
    if (a0 > a1)
    {
        for (int k = 2; k < 8; ++k)
            alphas[k] = ((8 - k) * a0 + (k - 1) * a1 + 3) / 7;
    }
    else
    {
        for (int k = 2; k < 6; ++k)
            alphas[k] = ((6 - k) * a0 + (k - 1) * a1 + 2) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    for (int pair = 0; pair < 2; ++pair)
    {
        const uint8_t* bytes = block.indices + pair * 3;
        const uint32_t bits = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
        for (int k = 0; k < 8; ++k)
        {
            const int row = pair * 2 + k / 4;
            const int column = k % 4;
            uint32_t& pixel = destination[row * destinationWidth + column];
            const uint32_t alpha = static_cast<uint32_t>(alphas[(bits >> (3 * k)) & 7]);
            pixel = (pixel & keepMask) | (alpha << 24);
        }
    }
}

namespace
{
// Calls decode(block bytes, top-left destination pixel) for each block, row of blocks by row.
template<class DecodeBlock>
void ForEachDXTBlock(int blocksAcross, int blocksDown, int destinationWidth, const uint32_t* source,
    uint32_t* destination, int blockBytes, DecodeBlock decode)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source);
    for (int by = 0; by < blocksDown; ++by)
        for (int bx = 0; bx < blocksAcross; ++bx, bytes += blockBytes)
            decode(bytes, destination + static_cast<size_t>(by) * 4 * destinationWidth + bx * 4);
}
} // namespace

void DecompressDXT1(
    int blocksAcross, int blocksDown, int destinationWidth, const uint32_t* source, uint32_t* destination)
{
    ForEachDXTBlock(blocksAcross, blocksDown, destinationWidth, source, destination, 8,
        [destinationWidth](const uint8_t* bytes, uint32_t* at)
        { DecodeDXTColorAt(bytes, true, destinationWidth, at); });
}

void DecompressDXT3(
    int blocksAcross, int blocksDown, int destinationWidth, const uint32_t* source, uint32_t* destination)
{
    ForEachDXTBlock(blocksAcross, blocksDown, destinationWidth, source, destination, 16,
        [destinationWidth](const uint8_t* bytes, uint32_t* at)
        {
            DecodeDXTColorAt(bytes + 8, false, destinationWidth, at);
            DecodeDXT3Alpha(bytes, destinationWidth, at);
        });
}

void DecompressDXT5(
    int blocksAcross, int blocksDown, int destinationWidth, const uint32_t* source, uint32_t* destination)
{
    ForEachDXTBlock(blocksAcross, blocksDown, destinationWidth, source, destination, 16,
        [destinationWidth](const uint8_t* bytes, uint32_t* at)
        {
            DecodeDXTColorAt(bytes + 8, false, destinationWidth, at);
            DXTAlphaBlock3BitLinear alpha;
            std::memcpy(&alpha, bytes, sizeof(alpha));
            DecodeAlpha3BitLinear(at, alpha, destinationWidth, 0x00FFFFFFu);
        });
}
