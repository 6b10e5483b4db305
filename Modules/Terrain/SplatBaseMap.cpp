#include "Modules/Terrain/SplatBaseMap.h"

#include "Runtime/Core/Math/ScalarMath.h"

#include <algorithm>
#include <cmath>

namespace
{
const int kSplatFixedOne = 65536;

// Texel coordinates are 16.16 fixed point wrapped by the texture's mask. A layer's tiling comes
// from stored sizes, so its step may be anything an int holds: the sum wraps as unsigned, which
// the mask of a power-of-two texture makes the same as the plain sum where that does not overflow.
inline int SplatWrapAdd(int a, int b, int mask)
{
    return static_cast<int>((static_cast<unsigned>(a) + static_cast<unsigned>(b)) & static_cast<unsigned>(mask));
}

uint8_t SplatSaturateByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    return static_cast<uint8_t>(std::min(value, 255.0f));
}
} // namespace

int SplatBaseMap::ClampResolution(int resolution)
{
    return std::min(std::max(resolution, kMinResolution), kMaxResolution);
}

int SplatBaseMap::SpecularMetallicMapSize(int baseMapResolution, int alphamapResolution)
{
    return std::min(baseMapResolution / 4, alphamapResolution);
}

int SplatBaseMap::ChooseMip(int width, int height, int baseMapResolution, float tilesX, float tilesZ, int mipCount)
{
    // A stored tile size of 0 or no number makes the tiling endless or no number: the conversions
    // saturate.
    const int perTileX = std::max(1, TruncateToInt32(baseMapResolution / tilesX));
    const int perTileZ = std::max(1, TruncateToInt32(baseMapResolution / tilesZ));
    const long long ratio = static_cast<long long>(width) * height / (static_cast<long long>(perTileX) * perTileZ);
    if (ratio <= 0)
        return 0;
    const int mip = static_cast<int>(0.5 * std::log2(static_cast<double>(ratio)));
    return mip < 0 ? 0 : std::min(mip, std::max(mipCount - 1, 0));
}

SplatBaseMap::Sampler SplatBaseMap::MakeSampler(const ColorRGBA32* pixels, int width, int height, float tilesX,
    float tilesZ, float offsetX, float offsetZ, int baseMapResolution)
{
    Sampler sampler;
    sampler.pixels = pixels;
    sampler.width = width;
    sampler.height = height;
    sampler.xMask = width * kSplatFixedOne - 1;
    sampler.yMask = height * kSplatFixedOne - 1;
    sampler.xStep = TruncateToInt32(tilesX * width / baseMapResolution * kSplatFixedOne);
    sampler.yStep = TruncateToInt32(tilesZ * height / baseMapResolution * kSplatFixedOne);
    sampler.xStart = TruncateToInt32(offsetX * width * kSplatFixedOne);
    sampler.y = SplatWrapAdd(TruncateToInt32(offsetZ * height * kSplatFixedOne), sampler.yStep / 2, sampler.yMask);
    return sampler;
}

SplatBaseMap::Sampler SplatBaseMap::MakeWhiteSampler()
{
    static const ColorRGBA32 s_White(255, 255, 255, 255);
    Sampler sampler;
    sampler.pixels = &s_White;
    return sampler;
}

void SplatBaseMap::Blend(Sampler* samplers, int layers, const uint8_t* weights, int alphamapResolution, int side,
    bool linear, dynamic_array<ColorRGBA32>& out)
{
    out.resize_uninitialized(static_cast<size_t>(side) * static_cast<size_t>(side));
    if (layers <= 0)
    {
        std::fill(out.begin(), out.end(), ColorRGBA32(255, 255, 255, 255));
        return;
    }
    const int alphaStep = static_cast<int>(static_cast<long long>(alphamapResolution) * kSplatFixedOne / side);
    // Where each base-map column reads its weights in an alphamap row: the same for every row.
    dynamic_array<size_t> weightColumns(static_cast<size_t>(side), kMemTempAlloc);
    for (int c = 0; c < side; ++c)
        weightColumns[c] = static_cast<size_t>((static_cast<long long>(c) * alphaStep) >> 16) * layers;
    dynamic_array<int> sums(static_cast<size_t>(side) * 4, kMemTempAlloc);
    dynamic_array<float> squares(static_cast<size_t>(side) * 4, kMemTempAlloc);
    for (int r = 0; r < side; ++r)
    {
        const int alphaRow = static_cast<int>((static_cast<long long>(r) * alphaStep) >> 16);
        const uint8_t* weightRow = weights + static_cast<size_t>(alphaRow) * alphamapResolution * layers;
        ColorRGBA32* outRow = out.data() + static_cast<size_t>(r) * side;
        // Layer by layer over the row, each adding its weighed texels to the row's sums.
        if (!linear)
            std::fill(sums.begin(), sums.end(), 0);
        else
            std::fill(squares.begin(), squares.end(), 0.0f);
        for (int k = 0; k < layers; ++k)
        {
            const Sampler& s = samplers[k];
            const ColorRGBA32* row = s.pixels + s.width * (s.y >> 16);
            int x = SplatWrapAdd(s.xStart, s.xStep / 2, s.xMask);
            if (!linear && alphaStep == kSplatFixedOne)
            {
                // An alphamap of the base map's size, the default: its texels are read in turn.
                int* sum = sums.data();
                const uint8_t* weight = weightRow + k;
                for (int c = 0; c < side; ++c, sum += 4, weight += layers)
                {
                    const ColorRGBA32& texel = row[x >> 16];
                    const int w = *weight;
                    sum[0] += (texel.r * w) >> 8;
                    sum[1] += (texel.g * w) >> 8;
                    sum[2] += (texel.b * w) >> 8;
                    sum[3] += (texel.a * w) >> 8;
                    x = SplatWrapAdd(x, s.xStep, s.xMask);
                }
            }
            else if (!linear)
            {
                int* sum = sums.data();
                for (int c = 0; c < side; ++c, sum += 4)
                {
                    const ColorRGBA32& texel = row[x >> 16];
                    const int w = weightRow[weightColumns[c] + k];
                    sum[0] += (texel.r * w) >> 8;
                    sum[1] += (texel.g * w) >> 8;
                    sum[2] += (texel.b * w) >> 8;
                    sum[3] += (texel.a * w) >> 8;
                    x = SplatWrapAdd(x, s.xStep, s.xMask);
                }
            }
            else
            {
                float* square = squares.data();
                for (int c = 0; c < side; ++c, square += 4)
                {
                    const ColorRGBA32& texel = row[x >> 16];
                    const float w = weightRow[weightColumns[c] + k] / 255.0f;
                    const uint8_t channels[4] = { texel.r, texel.g, texel.b, texel.a };
                    for (int channel = 0; channel < 4; ++channel)
                    {
                        const float value = channels[channel] / 255.0f;
                        square[channel] += value * value * w;
                    }
                    x = SplatWrapAdd(x, s.xStep, s.xMask);
                }
            }
        }
        if (!linear)
        {
            const int* sum = sums.data();
            for (int c = 0; c < side; ++c, sum += 4)
                outRow[c] = ColorRGBA32(static_cast<uint8_t>(std::min(sum[0], 255)),
                    static_cast<uint8_t>(std::min(sum[1], 255)), static_cast<uint8_t>(std::min(sum[2], 255)),
                    static_cast<uint8_t>(std::min(sum[3], 255)));
        }
        else
        {
            const float* square = squares.data();
            for (int c = 0; c < side; ++c, square += 4)
                outRow[c] = ColorRGBA32(SplatSaturateByte(std::sqrt(square[0]) * 255.0f),
                    SplatSaturateByte(std::sqrt(square[1]) * 255.0f), SplatSaturateByte(std::sqrt(square[2]) * 255.0f),
                    SplatSaturateByte(std::sqrt(square[3]) * 255.0f));
        }
        for (int k = 0; k < layers; ++k)
            samplers[k].y = SplatWrapAdd(samplers[k].y, samplers[k].yStep, samplers[k].yMask);
    }
}
