#pragma once

#include <vector>

// Encoded image files for tests, the game-data builder's inputs and the example game's generator.
// Pixels are RGBA32 (bytes R, G, B, A), rows bottom first as textures hold them; the files are
// written top row first, as image files are.
namespace imagefiles
{
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// A smooth pattern that block compression keeps closely at every mip level: a warm colour (each
// channel its own level) brightening by 48 to the right and by 8 upwards, so a mirrored or flipped
// image shows. withAlpha makes alpha fall from 255 at the left edge to 159 at the right; else every
// pixel is opaque.
Pixels TestPattern(int width = 64, int height = 64, bool withAlpha = false);

// PNG through the engine's encoder: RGB samples when every pixel is opaque, else RGBA.
std::vector<unsigned char> WritePng(const Pixels& pixels);
// JPEG through the engine's encoder (no alpha) at the quality, 1 to 100.
std::vector<unsigned char> WriteJpeg(const Pixels& pixels, int quality = 95);
// 32-bit TGA through stb_image_write (run-length encoded, its default).
std::vector<unsigned char> WriteTga(const Pixels& pixels);
} // namespace imagefiles
