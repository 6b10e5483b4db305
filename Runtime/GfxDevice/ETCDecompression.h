#pragma once

#include <cstdint>

// Decoding of ETC1 and ETC2 blocks (RGB, RGB with punch-through alpha, RGBA with an EAC alpha
// block) into RGBA32 pixels. Blocks cover ceil(width / 4) x ceil(height / 4) of the image, row by
// row; a block writes only the columns and rows that lie inside destinationWidth x
// destinationHeight, so nothing is written outside the destination.

void DecompressETC2_RGB8(
    uint8_t* destination, const uint8_t* source, int width, int height, int destinationWidth, int destinationHeight);
void DecompressETC2_RGB8_A1(
    uint8_t* destination, const uint8_t* source, int width, int height, int destinationWidth, int destinationHeight);
void DecompressETC2_RGBA8(
    uint8_t* destination, const uint8_t* source, int width, int height, int destinationWidth, int destinationHeight);
