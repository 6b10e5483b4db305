#include "Runtime/GfxDevice/PVRTCDecompression.h"

#include <algorithm>

namespace
{
struct PvrtcColor
{
    // Red, green and blue in 5 bits, alpha in 4.
    int r, g, b, a;
};

struct PvrtcGrid
{
    const uint8_t* data;
    int blocksAcross;
    int blocksDown;
    int blockWidth;
    bool twoBits;
};

bool IsPvrtcPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

int PvrtcBlocksAcross(int width, bool twoBits)
{
    return std::max(twoBits ? width / 8 : width / 4, 2);
}

int PvrtcBlocksDown(int height)
{
    return std::max(height / 4, 2);
}

// Bits of y and x interleaved, y lowest, over the smaller dimension; the larger one's remaining
// bits follow above.
uint32_t PvrtcMortonIndex(int blocksAcross, int blocksDown, uint32_t x, uint32_t y)
{
    const uint32_t minimum = static_cast<uint32_t>(std::min(blocksAcross, blocksDown));
    uint32_t rest = blocksDown < blocksAcross ? x : y;
    uint32_t index = 0;
    uint32_t source = 1, target = 1;
    int shift = 0;
    while (source < minimum)
    {
        if (y & source)
            index |= target;
        if (x & source)
            index |= target << 1;
        source <<= 1;
        target <<= 2;
        ++shift;
    }
    rest >>= shift;
    return index | (rest << (2 * shift));
}

const uint8_t* PvrtcBlockAt(const PvrtcGrid& grid, int x, int y)
{
    x = ((x % grid.blocksAcross) + grid.blocksAcross) % grid.blocksAcross;
    y = ((y % grid.blocksDown) + grid.blocksDown) % grid.blocksDown;
    return grid.data + static_cast<size_t>(PvrtcMortonIndex(grid.blocksAcross, grid.blocksDown, x, y)) * 8;
}

uint32_t PvrtcWord(const uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint32_t PvrtcModulationWord(const uint8_t* block)
{
    return PvrtcWord(block);
}

uint32_t PvrtcColorWord(const uint8_t* block)
{
    return PvrtcWord(block + 4);
}

PvrtcColor PvrtcColorA(uint32_t data)
{
    if (data & 0x8000)
        return { static_cast<int>((data >> 10) & 31), static_cast<int>((data >> 5) & 31),
            static_cast<int>((data & 0x1E) | ((data & 0x1E) >> 4)), 15 };
    return { static_cast<int>(((data & 0xF00) >> 7) | ((data & 0xF00) >> 11)),
        static_cast<int>(((data & 0xF0) >> 3) | ((data & 0xF0) >> 7)),
        static_cast<int>(((data & 0xE) << 1) | ((data & 0xE) >> 2)), static_cast<int>((data & 0x7000) >> 11) };
}

PvrtcColor PvrtcColorB(uint32_t data)
{
    if (data & 0x80000000u)
        return { static_cast<int>((data >> 26) & 31), static_cast<int>((data >> 21) & 31),
            static_cast<int>((data >> 16) & 31), 15 };
    return { static_cast<int>(((data & 0xF000000) >> 23) | ((data & 0xF000000) >> 27)),
        static_cast<int>(((data & 0xF00000) >> 19) | ((data & 0xF00000) >> 23)),
        static_cast<int>(((data & 0xF0000) >> 15) | ((data & 0xF0000) >> 19)),
        static_cast<int>((data & 0x70000000) >> 27) };
}

const int kPvrtcWeights[4] = { 0, 3, 5, 8 };

// The modulation of a pixel in eighths of colour B; 2-bit blocks in interpolated mode keep values
// for half their pixels and take the others from their neighbours. *punch is set for the
// punch-through pixels of 4-bit blocks.
int PvrtcStoredModulation2(const PvrtcGrid& grid, int px, int py);

int PvrtcPixelModulation(const PvrtcGrid& grid, int px, int py, bool* punch)
{
    *punch = false;
    const int bx = px / grid.blockWidth, by = py / 4;
    const uint8_t* block = PvrtcBlockAt(grid, bx, by);
    const uint32_t colorWord = PvrtcColorWord(block);
    const uint32_t bits = PvrtcModulationWord(block);
    const int x = px % grid.blockWidth, y = py % 4;
    if (!grid.twoBits)
    {
        const int value = (bits >> (2 * (y * 4 + x))) & 3;
        if (!(colorWord & 1))
            return kPvrtcWeights[value];
        if (value == 2)
            *punch = true;
        static const int kPunchWeights[4] = { 0, 4, 4, 8 };
        return kPunchWeights[value];
    }
    if (!(colorWord & 1))
        return ((bits >> (y * 8 + x)) & 1) ? 8 : 0;
    if (((x ^ y) & 1) == 0)
        return PvrtcStoredModulation2(grid, px, py);
    int mode = 1;
    if (bits & 1)
        mode = (bits & (1u << 20)) ? 3 : 2;
    const int w = grid.blocksAcross * grid.blockWidth, h = grid.blocksDown * 4;
    const int left = PvrtcStoredModulation2(grid, (px + w - 1) % w, py);
    const int right = PvrtcStoredModulation2(grid, (px + 1) % w, py);
    const int up = PvrtcStoredModulation2(grid, px, (py + h - 1) % h);
    const int down = PvrtcStoredModulation2(grid, px, (py + 1) % h);
    if (mode == 1)
        return (left + right + up + down + 2) / 4;
    if (mode == 2)
        return (left + right + 1) / 2;
    return (up + down + 1) / 2;
}

int PvrtcStoredModulation2(const PvrtcGrid& grid, int px, int py)
{
    const uint8_t* block = PvrtcBlockAt(grid, px / grid.blockWidth, py / 4);
    uint32_t bits = PvrtcModulationWord(block);
    const int x = px % grid.blockWidth, y = py % 4;
    if (!(PvrtcColorWord(block) & 1))
        return ((bits >> (y * 8 + x)) & 1) ? 8 : 0;
    // The stored pixels take two bits each in order; the lowest bit of the first and of the
    // centre pixel name the interpolation mode, and their values read as the other bit doubled.
    if (bits & 1)
    {
        if (bits & (1u << 21))
            bits |= 1u << 20;
        else
            bits &= ~(1u << 20);
    }
    if (bits & 2)
        bits |= 1;
    else
        bits &= ~1u;
    const int storedIndex = (y * 8 + x) / 2;
    return kPvrtcWeights[(bits >> (2 * storedIndex)) & 3];
}

int Expand5To8(int sum, int shiftHigh, int shiftLow)
{
    return (sum >> shiftHigh) + (sum >> shiftLow);
}
} // namespace

int64_t GetPVRTCDataSize(int width, int height, bool twoBitsPerPixel)
{
    if (width < 1 || height < 1)
        return 0;
    return static_cast<int64_t>(PvrtcBlocksAcross(width, twoBitsPerPixel)) * PvrtcBlocksDown(height) * 8;
}

bool DecompressPVRTC(
    const uint8_t* source, int width, int height, int destinationWidth, bool twoBitsPerPixel, uint32_t* destination)
{
    if (!IsPvrtcPowerOfTwo(width) || !IsPvrtcPowerOfTwo(height))
        return false;
    PvrtcGrid grid;
    grid.data = source;
    grid.twoBits = twoBitsPerPixel;
    grid.blockWidth = twoBitsPerPixel ? 8 : 4;
    grid.blocksAcross = PvrtcBlocksAcross(width, twoBitsPerPixel);
    grid.blocksDown = PvrtcBlocksDown(height);
    const int bw = grid.blockWidth, bh = 4;
    // Weights of the four block centres around a pixel total bw x bh: 16 at 4 bits, 32 at 2.
    const int colorShiftHigh = twoBitsPerPixel ? 7 : 6, colorShiftLow = twoBitsPerPixel ? 2 : 1;
    for (int py = 0; py < height; ++py)
    {
        const int sy = py - bh / 2;
        const int by0 = sy >= 0 ? sy / bh : -1;
        const int fy = sy - by0 * bh;
        for (int px = 0; px < width; ++px)
        {
            const int sx = px - bw / 2;
            const int bx0 = sx >= 0 ? sx / bw : -1;
            const int fx = sx - bx0 * bw;
            const uint8_t* corners[4] = { PvrtcBlockAt(grid, bx0, by0), PvrtcBlockAt(grid, bx0 + 1, by0),
                PvrtcBlockAt(grid, bx0, by0 + 1), PvrtcBlockAt(grid, bx0 + 1, by0 + 1) };
            const int weights[4] = { (bw - fx) * (bh - fy), fx * (bh - fy), (bw - fx) * fy, fx * fy };
            int a[4] = { 0, 0, 0, 0 }, b[4] = { 0, 0, 0, 0 };
            for (int i = 0; i < 4; ++i)
            {
                const uint32_t colorWord = PvrtcColorWord(corners[i]);
                const PvrtcColor ca = PvrtcColorA(colorWord), cb = PvrtcColorB(colorWord);
                a[0] += ca.r * weights[i];
                a[1] += ca.g * weights[i];
                a[2] += ca.b * weights[i];
                a[3] += ca.a * weights[i];
                b[0] += cb.r * weights[i];
                b[1] += cb.g * weights[i];
                b[2] += cb.b * weights[i];
                b[3] += cb.a * weights[i];
            }
            int colorA[4], colorB[4];
            for (int c = 0; c < 3; ++c)
            {
                colorA[c] = Expand5To8(a[c], colorShiftHigh, colorShiftLow);
                colorB[c] = Expand5To8(b[c], colorShiftHigh, colorShiftLow);
            }
            // Alpha has 4 bits: 17 times its value.
            const int alphaUnit = bw * bh;
            colorA[3] = a[3] * 17 / alphaUnit;
            colorB[3] = b[3] * 17 / alphaUnit;
            bool punch = false;
            const int modulation = PvrtcPixelModulation(grid, px, py, &punch);
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
            {
                const int value = std::min(255, (colorA[c] * (8 - modulation) + colorB[c] * modulation) / 8);
                pixel |= static_cast<uint32_t>(value) << (8 * c);
            }
            if (punch)
                pixel &= 0x00FFFFFFu;
            destination[static_cast<size_t>(py) * destinationWidth + px] = pixel;
        }
    }
    return true;
}
