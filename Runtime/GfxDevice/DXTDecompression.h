#pragma once

#include <cstdint>

// Decoding of S3TC blocks (DXT1, DXT3, DXT5) into RGBA32 pixels, four bytes R, G, B, A.
// The decoders write whole 4x4 blocks: the destination has room for blocksAcross x 4 columns at
// destinationWidth pixels a row, and blocksDown x 4 rows.

struct DXTColBlock
{
    uint16_t color0;
    uint16_t color1;
    // Byte r holds pixel row r, pixel c in bits 2c and 2c + 1.
    uint8_t rows[4];
};

struct DXTAlphaBlock3BitLinear
{
    uint8_t alpha0;
    uint8_t alpha1;
    // Bytes 0-2 hold the 3-bit indices of rows 0 and 1, bytes 3-5 those of rows 2 and 3.
    uint8_t indices[6];
};

struct Color8888
{
    uint8_t r, g, b, a;
};

// DXT1 blocks whose color0 is not above color1 have three colours and transparent black; the
// colour blocks of DXT3 and DXT5 always have four.
void GetColorBlockColors(const DXTColBlock& block, Color8888 colors[4], bool allowTransparent);
void GetColorBlockColors(const DXTColBlock& block, Color8888 colors[4]);
void DecodeColorBlock(uint32_t* destination, const DXTColBlock& block, int destinationWidth, const Color8888 colors[4]);
// Replaces the alpha byte of each of the block's pixels; keepMask selects the bytes kept.
void DecodeAlpha3BitLinear(
    uint32_t* destination, const DXTAlphaBlock3BitLinear& block, int destinationWidth, uint32_t keepMask);

void DecompressDXT1(
    int blocksAcross, int blocksDown, int destinationWidth, const uint32_t* source, uint32_t* destination);
void DecompressDXT3(
    int blocksAcross, int blocksDown, int destinationWidth, const uint32_t* source, uint32_t* destination);
void DecompressDXT5(
    int blocksAcross, int blocksDown, int destinationWidth, const uint32_t* source, uint32_t* destination);
