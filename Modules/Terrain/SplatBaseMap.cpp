#include "Modules/Terrain/SplatBaseMap.h"

#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Core/Math/Simd/Form.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Two channels of a texel weighed in one multiply: bits holds them as bytes at bits 0 and 16 (a
// texel's word gives channels 0 and 2, the word shifted down by 8 gives 1 and 3). A product of two
// bytes fits in its 16 bits, so neither spills into the other, and the shift and mask leave each
// channel times weight over 256, rounded down. The blend puts the bytes back in the order it read
// them, so the channels land where they came from on either byte order.
inline uint32_t WeighChannelPair(uint32_t bits, uint32_t weight)
{
    return (((bits & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
}
// How many layers' weighed pairs one word sums before its 16-bit halves could carry: each adds at
// most 254.
const int kPairedLayers = 0xFFFF / 254;

#if VELTO_SIMD_SSE2
// The weighing of four layers' gathered samples in SSE2, the plain form's arithmetic lane for
// lane: a texel's four samples are sixteen bytes, widened to 16-bit lanes two layers at a time,
// each lane times its layer's weight (a product of bytes fits 16 bits) shifted down by 8, the four
// layers' lanes summed and packed back to bytes, which holds each sum at 255.
void WeighFourLayerRowSSE2(
    const uint32_t* samples, const uint8_t* weightRow, const size_t* weightColumns, int side, ColorRGBA32* outRow)
{
    const __m128i zero = _mm_setzero_si128();
    for (int c = 0; c < side; ++c)
    {
        const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + static_cast<size_t>(c) * 4));
        uint32_t weightBytes;
        std::memcpy(&weightBytes, weightRow + weightColumns[c], sizeof(weightBytes));
        // The weights as 16-bit lanes, each repeated for its layer's four channels.
        const __m128i weights = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(weightBytes)), zero);
        const __m128i pairs = _mm_unpacklo_epi16(weights, weights);
        const __m128i firstTwo = _mm_unpacklo_epi32(pairs, pairs);
        const __m128i lastTwo = _mm_unpackhi_epi32(pairs, pairs);
        const __m128i first = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero), firstTwo), 8);
        const __m128i last = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero), lastTwo), 8);
        __m128i sums = _mm_add_epi16(first, last);
        sums = _mm_add_epi16(sums, _mm_srli_si128(sums, 8));
        const uint32_t packed = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sums, sums)));
        std::memcpy(&outRow[c], &packed, sizeof(packed));
    }
}
#endif

// One row of the byte blend: every layer's samples of the row gathered into samples, each texel's
// beside each other, in walks with nothing else to carry; then every layer at each texel in turn,
// the sums in registers and the texel written once. The sums are of integers, so their order
// changes nothing. Layers is the count when it is 0; the usual counts of one alphamap are their
// own instances, whose layer loops unroll.
template<int kLayers>
void BlendByteRow(const SplatBaseMap::Sampler* samplers, uint32_t* samples, const uint8_t* weightRow,
    const size_t* weightColumns, int side, int runtimeLayers, ColorRGBA32* outRow)
{
    const int layers = kLayers != 0 ? kLayers : runtimeLayers;
    if (kLayers != 0)
    {
        // The layers walk their rows side by side, their places in registers: the walks' chains
        // of adds overlap rather than one waiting on the next.
        const ColorRGBA32* rows[kLayers != 0 ? kLayers : 1];
        int places[kLayers != 0 ? kLayers : 1];
        for (int k = 0; k < kLayers; ++k)
        {
            rows[k] = samplers[k].pixels + samplers[k].width * (samplers[k].y >> 16);
            places[k] = SplatWrapAdd(samplers[k].xStart, samplers[k].xStep / 2, samplers[k].xMask);
        }
        uint32_t* sample = samples;
        for (int c = 0; c < side; ++c)
            for (int k = 0; k < kLayers; ++k, ++sample)
            {
                std::memcpy(sample, &rows[k][places[k] >> 16], sizeof(*sample));
                places[k] = SplatWrapAdd(places[k], samplers[k].xStep, samplers[k].xMask);
            }
    }
    else
        for (int k = 0; k < layers; ++k)
        {
            const SplatBaseMap::Sampler& s = samplers[k];
            const ColorRGBA32* row = s.pixels + s.width * (s.y >> 16);
            int x = SplatWrapAdd(s.xStart, s.xStep / 2, s.xMask);
            uint32_t* sample = samples + k;
            for (int c = 0; c < side; ++c, sample += layers)
            {
                std::memcpy(sample, &row[x >> 16], sizeof(*sample));
                x = SplatWrapAdd(x, s.xStep, s.xMask);
            }
        }
#if VELTO_SIMD_SSE2
    if (kLayers == 4)
    {
        WeighFourLayerRowSSE2(samples, weightRow, weightColumns, side, outRow);
        return;
    }
#endif
    for (int c = 0; c < side; ++c)
    {
        const uint8_t* weight = weightRow + weightColumns[c];
        const uint32_t* texel = samples + static_cast<size_t>(c) * layers;
        int sum[4] = { 0, 0, 0, 0 };
        for (int first = 0; first < layers; first += kPairedLayers)
        {
            const int end = std::min(layers, first + kPairedLayers);
            uint32_t evenChannels = 0, oddChannels = 0;
            for (int k = first; k < end; ++k)
            {
                evenChannels += WeighChannelPair(texel[k], weight[k]);
                oddChannels += WeighChannelPair(texel[k] >> 8, weight[k]);
            }
            sum[0] += static_cast<int>(evenChannels & 0xFFFF);
            sum[1] += static_cast<int>(oddChannels & 0xFFFF);
            sum[2] += static_cast<int>(evenChannels >> 16);
            sum[3] += static_cast<int>(oddChannels >> 16);
        }
        const uint32_t packed = static_cast<uint32_t>(std::min(sum[0], 255))
            | static_cast<uint32_t>(std::min(sum[1], 255)) << 8 | static_cast<uint32_t>(std::min(sum[2], 255)) << 16
            | static_cast<uint32_t>(std::min(sum[3], 255)) << 24;
        std::memcpy(&outRow[c], &packed, sizeof(packed));
    }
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
    dynamic_array<float> squares(static_cast<size_t>(side) * 4, kMemTempAlloc);
    // The byte blend's samples of one row, every layer's beside each other at each texel.
    dynamic_array<uint32_t> samples(linear ? 0 : static_cast<size_t>(side) * layers, kMemTempAlloc);
    for (int r = 0; r < side; ++r)
    {
        const int alphaRow = static_cast<int>((static_cast<long long>(r) * alphaStep) >> 16);
        const uint8_t* weightRow = weights + static_cast<size_t>(alphaRow) * alphamapResolution * layers;
        ColorRGBA32* outRow = out.data() + static_cast<size_t>(r) * side;
        if (!linear)
        {
            switch (layers)
            {
            case 1:
                BlendByteRow<1>(samplers, samples.data(), weightRow, weightColumns.data(), side, layers, outRow);
                break;
            case 2:
                BlendByteRow<2>(samplers, samples.data(), weightRow, weightColumns.data(), side, layers, outRow);
                break;
            case 3:
                BlendByteRow<3>(samplers, samples.data(), weightRow, weightColumns.data(), side, layers, outRow);
                break;
            case 4:
                BlendByteRow<4>(samplers, samples.data(), weightRow, weightColumns.data(), side, layers, outRow);
                break;
            default:
                BlendByteRow<0>(samplers, samples.data(), weightRow, weightColumns.data(), side, layers, outRow);
                break;
            }
        }
        else
        {
            // Layer by layer over the row, each adding its weighed squares to the row's sums.
            std::fill(squares.begin(), squares.end(), 0.0f);
            for (int k = 0; k < layers; ++k)
            {
                const Sampler& s = samplers[k];
                const ColorRGBA32* row = s.pixels + s.width * (s.y >> 16);
                int x = SplatWrapAdd(s.xStart, s.xStep / 2, s.xMask);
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
