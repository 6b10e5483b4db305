#include "Modules/Terrain/SplatBaseMap.h"

#include <algorithm>
#include <cmath>

namespace
{
const int kSplatFixedOne = 65536;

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
    const int perTileX = std::max(1, static_cast<int>(baseMapResolution / tilesX));
    const int perTileZ = std::max(1, static_cast<int>(baseMapResolution / tilesZ));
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
    sampler.xStep = static_cast<int>(tilesX * width / baseMapResolution * kSplatFixedOne);
    sampler.yStep = static_cast<int>(tilesZ * height / baseMapResolution * kSplatFixedOne);
    sampler.xStart = static_cast<int>(offsetX * width * kSplatFixedOne);
    sampler.y = (static_cast<int>(offsetZ * height * kSplatFixedOne) + sampler.yStep / 2) & sampler.yMask;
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
    dynamic_array<int> xs(static_cast<size_t>(layers), kMemTempAlloc);
    dynamic_array<int> rowStarts(static_cast<size_t>(layers), kMemTempAlloc);
    for (int r = 0; r < side; ++r)
    {
        const int alphaRow = static_cast<int>((static_cast<long long>(r) * alphaStep) >> 16);
        for (int k = 0; k < layers; ++k)
        {
            Sampler& s = samplers[k];
            xs[k] = (s.xStart + s.xStep / 2) & s.xMask;
            rowStarts[k] = s.width * (s.y >> 16);
        }
        for (int c = 0; c < side; ++c)
        {
            const int alphaColumn = static_cast<int>((static_cast<long long>(c) * alphaStep) >> 16);
            const uint8_t* weight
                = weights + (static_cast<size_t>(alphaRow) * alphamapResolution + alphaColumn) * layers;
            int sum[4] = { 0, 0, 0, 0 };
            float squares[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
            for (int k = 0; k < layers; ++k)
            {
                const Sampler& s = samplers[k];
                const ColorRGBA32& texel = s.pixels[rowStarts[k] + (xs[k] >> 16)];
                const int w = weight[k];
                const uint8_t channels[4] = { texel.r, texel.g, texel.b, texel.a };
                for (int channel = 0; channel < 4; ++channel)
                {
                    if (linear)
                    {
                        const float value = channels[channel] / 255.0f;
                        squares[channel] += value * value * (w / 255.0f);
                    }
                    else
                        sum[channel] += (channels[channel] * w) >> 8;
                }
                xs[k] = (xs[k] + s.xStep) & s.xMask;
            }
            ColorRGBA32& texelOut = out[static_cast<size_t>(r) * side + c];
            if (linear)
                texelOut = ColorRGBA32(SplatSaturateByte(std::sqrt(squares[0]) * 255.0f),
                    SplatSaturateByte(std::sqrt(squares[1]) * 255.0f),
                    SplatSaturateByte(std::sqrt(squares[2]) * 255.0f),
                    SplatSaturateByte(std::sqrt(squares[3]) * 255.0f));
            else
                texelOut = ColorRGBA32(static_cast<uint8_t>(std::min(sum[0], 255)),
                    static_cast<uint8_t>(std::min(sum[1], 255)), static_cast<uint8_t>(std::min(sum[2], 255)),
                    static_cast<uint8_t>(std::min(sum[3], 255)));
        }
        for (int k = 0; k < layers; ++k)
            samplers[k].y = (samplers[k].y + samplers[k].yStep) & samplers[k].yMask;
    }
}
