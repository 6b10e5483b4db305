#include "Runtime/GfxDevice/ETCDecompression.h"

#include <algorithm>

namespace
{
const int kEtcModifiers[8][2]
    = { { 2, 8 }, { 5, 17 }, { 9, 29 }, { 13, 42 }, { 18, 60 }, { 24, 80 }, { 33, 106 }, { 47, 183 } };
const int kEtcDistances[8] = { 3, 6, 11, 16, 23, 32, 41, 64 };
const int kEacModifiers[16][8] = { { -3, -6, -9, -15, 2, 5, 8, 14 }, { -3, -7, -10, -13, 2, 6, 9, 12 },
    { -2, -5, -8, -13, 1, 4, 7, 12 }, { -2, -4, -6, -13, 1, 3, 5, 12 }, { -3, -6, -8, -12, 2, 5, 7, 11 },
    { -3, -7, -9, -11, 2, 6, 8, 10 }, { -4, -7, -8, -11, 3, 6, 7, 10 }, { -3, -5, -8, -11, 2, 4, 7, 10 },
    { -2, -6, -8, -10, 1, 5, 7, 9 }, { -2, -5, -8, -10, 1, 4, 7, 9 }, { -2, -4, -8, -10, 1, 3, 7, 9 },
    { -2, -5, -7, -10, 1, 4, 6, 9 }, { -3, -4, -7, -10, 2, 3, 6, 9 }, { -1, -2, -3, -10, 0, 1, 2, 9 },
    { -4, -6, -8, -9, 3, 5, 7, 8 }, { -3, -5, -7, -9, 2, 4, 6, 8 } };

// A decoded block: 16 pixels R, G, B, A, pixel (x, y) at y * 4 + x.
struct EtcBlockPixels
{
    uint8_t rgba[16][4];
};

uint64_t ReadEtcWord(const uint8_t* bytes)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = (word << 8) | bytes[i];
    return word;
}

int EtcBits(uint64_t word, int high, int low)
{
    return static_cast<int>((word >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

uint8_t ClampEtc(int value)
{
    return static_cast<uint8_t>(std::min(255, std::max(0, value)));
}

int Extend4(int v)
{
    return v * 17;
}

int Extend5(int v)
{
    return (v << 3) | (v >> 2);
}

void SetEtcPixel(EtcBlockPixels& out, int x, int y, int r, int g, int b, int a)
{
    uint8_t* p = out.rgba[y * 4 + x];
    p[0] = ClampEtc(r);
    p[1] = ClampEtc(g);
    p[2] = ClampEtc(b);
    p[3] = ClampEtc(a);
}

// The 2-bit index of pixel (x, y): its most significant bit in bits 16-31, the other in 0-15,
// pixels numbered down each column.
int EtcPixelIndex(uint64_t word, int x, int y)
{
    const int bit = x * 4 + y;
    return static_cast<int>(((word >> (bit + 16)) & 1) << 1 | ((word >> bit) & 1));
}

void DecodeEtcSubblocks(uint64_t word, const int base[2][3], bool punchThrough, EtcBlockPixels& out)
{
    const bool flip = (word >> 32) & 1;
    const int tables[2] = { EtcBits(word, 39, 37), EtcBits(word, 36, 34) };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int index = EtcPixelIndex(word, x, y);
            if (punchThrough && index == 2)
            {
                SetEtcPixel(out, x, y, 0, 0, 0, 0);
                continue;
            }
            const int* modifiers = kEtcModifiers[tables[sub]];
            int modifier = (index & 1) ? modifiers[1] : modifiers[0];
            if (index & 2)
                modifier = -modifier;
            if (punchThrough && index == 0)
                modifier = 0;
            SetEtcPixel(out, x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255);
        }
}

void DecodeEtcPaints(uint64_t word, const int paints[4][3], bool punchThrough, EtcBlockPixels& out)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int index = EtcPixelIndex(word, x, y);
            if (punchThrough && index == 2)
                SetEtcPixel(out, x, y, 0, 0, 0, 0);
            else
                SetEtcPixel(out, x, y, paints[index][0], paints[index][1], paints[index][2], 255);
        }
}

void DecodeEtcTMode(uint64_t word, bool punchThrough, EtcBlockPixels& out)
{
    const int c1[3] = { Extend4((EtcBits(word, 60, 59) << 2) | EtcBits(word, 57, 56)), Extend4(EtcBits(word, 55, 52)),
        Extend4(EtcBits(word, 51, 48)) };
    const int c2[3]
        = { Extend4(EtcBits(word, 47, 44)), Extend4(EtcBits(word, 43, 40)), Extend4(EtcBits(word, 39, 36)) };
    const int d = kEtcDistances[(EtcBits(word, 35, 34) << 1) | EtcBits(word, 32, 32)];
    int paints[4][3];
    for (int c = 0; c < 3; ++c)
    {
        paints[0][c] = c1[c];
        paints[1][c] = c2[c] + d;
        paints[2][c] = c2[c];
        paints[3][c] = c2[c] - d;
    }
    DecodeEtcPaints(word, paints, punchThrough, out);
}

void DecodeEtcHMode(uint64_t word, bool punchThrough, EtcBlockPixels& out)
{
    const int r1 = EtcBits(word, 62, 59);
    const int g1 = (EtcBits(word, 58, 56) << 1) | EtcBits(word, 52, 52);
    const int b1 = (EtcBits(word, 51, 51) << 3) | EtcBits(word, 49, 47);
    const int r2 = EtcBits(word, 46, 43);
    const int g2 = EtcBits(word, 42, 39);
    const int b2 = EtcBits(word, 38, 35);
    const int order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1 : 0;
    const int d = kEtcDistances[(EtcBits(word, 34, 34) << 2) | (EtcBits(word, 32, 32) << 1) | order];
    const int c1[3] = { Extend4(r1), Extend4(g1), Extend4(b1) };
    const int c2[3] = { Extend4(r2), Extend4(g2), Extend4(b2) };
    int paints[4][3];
    for (int c = 0; c < 3; ++c)
    {
        paints[0][c] = c1[c] + d;
        paints[1][c] = c1[c] - d;
        paints[2][c] = c2[c] + d;
        paints[3][c] = c2[c] - d;
    }
    DecodeEtcPaints(word, paints, punchThrough, out);
}

void DecodeEtcPlanar(uint64_t word, EtcBlockPixels& out)
{
    const int ro = EtcBits(word, 62, 57);
    const int go = (EtcBits(word, 56, 56) << 6) | EtcBits(word, 54, 49);
    const int bo = (EtcBits(word, 48, 48) << 5) | (EtcBits(word, 44, 43) << 3) | EtcBits(word, 41, 39);
    const int rh = (EtcBits(word, 38, 34) << 1) | EtcBits(word, 32, 32);
    const int gh = EtcBits(word, 31, 25);
    const int bh = EtcBits(word, 24, 19);
    const int rv = EtcBits(word, 18, 13);
    const int gv = EtcBits(word, 12, 6);
    const int bv = EtcBits(word, 5, 0);
    auto extend6 = [](int v) { return (v << 2) | (v >> 4); };
    auto extend7 = [](int v) { return (v << 1) | (v >> 6); };
    const int o[3] = { extend6(ro), extend7(go), extend6(bo) };
    const int h[3] = { extend6(rh), extend7(gh), extend6(bh) };
    const int v[3] = { extend6(rv), extend7(gv), extend6(bv) };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            int c[3];
            for (int i = 0; i < 3; ++i)
                c[i] = (x * (h[i] - o[i]) + y * (v[i] - o[i]) + 4 * o[i] + 2) >> 2;
            SetEtcPixel(out, x, y, c[0], c[1], c[2], 255);
        }
}

// ETC2 colour block; with alphaBit the differential bit is the opaque flag of the
// punch-through variant, which has no individual mode.
void DecodeEtc2ColorBlock(const uint8_t* bytes, bool alphaBit, EtcBlockPixels& out)
{
    const uint64_t word = ReadEtcWord(bytes);
    const bool diffBit = (word >> 33) & 1;
    const bool differential = alphaBit || diffBit;
    const bool punchThrough = alphaBit && !diffBit;
    if (!differential)
    {
        const int base[2][3]
            = { { Extend4(EtcBits(word, 63, 60)), Extend4(EtcBits(word, 55, 52)), Extend4(EtcBits(word, 47, 44)) },
                  { Extend4(EtcBits(word, 59, 56)), Extend4(EtcBits(word, 51, 48)), Extend4(EtcBits(word, 43, 40)) } };
        DecodeEtcSubblocks(word, base, false, out);
        return;
    }
    const int r = EtcBits(word, 63, 59), g = EtcBits(word, 55, 51), b = EtcBits(word, 47, 43);
    auto signed3 = [](int v) { return v >= 4 ? v - 8 : v; };
    const int r2 = r + signed3(EtcBits(word, 58, 56));
    const int g2 = g + signed3(EtcBits(word, 50, 48));
    const int b2 = b + signed3(EtcBits(word, 42, 40));
    if (r2 < 0 || r2 > 31)
        DecodeEtcTMode(word, punchThrough, out);
    else if (g2 < 0 || g2 > 31)
        DecodeEtcHMode(word, punchThrough, out);
    else if (b2 < 0 || b2 > 31)
        DecodeEtcPlanar(word, out);
    else
    {
        const int base[2][3] = { { Extend5(r), Extend5(g), Extend5(b) }, { Extend5(r2), Extend5(g2), Extend5(b2) } };
        DecodeEtcSubblocks(word, base, punchThrough, out);
    }
}

void DecodeEacAlphaBlock(const uint8_t* bytes, EtcBlockPixels& out)
{
    const uint64_t word = ReadEtcWord(bytes);
    const int base = EtcBits(word, 63, 56);
    const int multiplier = EtcBits(word, 55, 52);
    const int* modifiers = kEacModifiers[EtcBits(word, 51, 48)];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = x * 4 + y;
            const int index = EtcBits(word, 47 - 3 * i, 45 - 3 * i);
            out.rgba[y * 4 + x][3] = ClampEtc(base + modifiers[index] * multiplier);
        }
}

enum EtcBlockKind
{
    kEtcBlockRGB,
    kEtcBlockRGBA1,
    kEtcBlockRGBA8
};

void DecompressEtcBlocks(uint8_t* destination, const uint8_t* source, int width, int height, int destinationWidth,
    int destinationHeight, EtcBlockKind kind)
{
    const int blocksAcross = (width + 3) / 4;
    const int blocksDown = (height + 3) / 4;
    const int blockBytes = kind == kEtcBlockRGBA8 ? 16 : 8;
    for (int by = 0; by < blocksDown; ++by)
        for (int bx = 0; bx < blocksAcross; ++bx, source += blockBytes)
        {
            EtcBlockPixels pixels;
            if (kind == kEtcBlockRGBA8)
            {
                DecodeEtc2ColorBlock(source + 8, false, pixels);
                DecodeEacAlphaBlock(source, pixels);
            }
            else
                DecodeEtc2ColorBlock(source, kind == kEtcBlockRGBA1, pixels);
            const int columns = std::min(4, destinationWidth - bx * 4);
            const int rows = std::min(4, destinationHeight - by * 4);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x)
                {
                    uint8_t* to = destination + ((static_cast<size_t>(by) * 4 + y) * destinationWidth + bx * 4 + x) * 4;
                    const uint8_t* from = pixels.rgba[y * 4 + x];
                    to[0] = from[0];
                    to[1] = from[1];
                    to[2] = from[2];
                    to[3] = from[3];
                }
        }
}
} // namespace

void DecompressETC2_RGB8(
    uint8_t* destination, const uint8_t* source, int width, int height, int destinationWidth, int destinationHeight)
{
    DecompressEtcBlocks(destination, source, width, height, destinationWidth, destinationHeight, kEtcBlockRGB);
}

void DecompressETC2_RGB8_A1(
    uint8_t* destination, const uint8_t* source, int width, int height, int destinationWidth, int destinationHeight)
{
    DecompressEtcBlocks(destination, source, width, height, destinationWidth, destinationHeight, kEtcBlockRGBA1);
}

void DecompressETC2_RGBA8(
    uint8_t* destination, const uint8_t* source, int width, int height, int destinationWidth, int destinationHeight)
{
    DecompressEtcBlocks(destination, source, width, height, destinationWidth, destinationHeight, kEtcBlockRGBA8);
}
