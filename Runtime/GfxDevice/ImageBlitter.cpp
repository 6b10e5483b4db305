#include "Runtime/GfxDevice/ImageBlitter.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ImageBlitterFloat.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// The bit fields of a packed integer format; Luminance8 is one grey byte with no fields.
struct IntegerLayout
{
    int bytes;
    bool luminance;
    int alphaBits, alphaShift;
    int redBits, redShift;
    int greenBits, greenShift;
    int blueBits, blueShift;
};

constexpr IntegerLayout GetIntegerLayout(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatLuminance8:
        return { 1, true, 0, 0, 0, 0, 0, 0, 0, 0 };
    case kTexFormatAlpha8:
        return { 1, false, 8, 0, 0, 0, 0, 0, 0, 0 };
    case kTexFormatRGB565:
        return { 2, false, 0, 0, 5, 11, 6, 5, 5, 0 };
    case kTexFormatRGB24:
        return { 3, false, 0, 0, 8, 0, 8, 8, 8, 16 };
    case kTexFormatARGB4444:
        return { 2, false, 4, 12, 4, 8, 4, 4, 4, 0 };
    case kTexFormatARGB32:
        return { 4, false, 8, 0, 8, 8, 8, 16, 8, 24 };
    case kTexFormatBGR24:
        return { 3, false, 0, 0, 8, 16, 8, 8, 8, 0 };
    case kTexFormatABGR32:
        return { 4, false, 8, 0, 8, 24, 8, 16, 8, 8 };
    case kTexFormatRGBA4444:
        return { 2, false, 4, 0, 4, 12, 4, 8, 4, 4 };
    case kTexFormatBGRA32:
        return { 4, false, 8, 24, 8, 16, 8, 8, 8, 0 };
    default: // RGBA32
        return { 4, false, 8, 24, 8, 0, 8, 8, 8, 16 };
    }
}

struct LuminanceTable
{
    LuminanceTable()
    {
        for (int i = 0; i < 256; ++i)
        {
            entries[i * 4 + 0] = static_cast<uint8_t>(static_cast<float>(i) * 0.299f);
            entries[i * 4 + 1] = static_cast<uint8_t>(static_cast<float>(i) * 0.587f);
            entries[i * 4 + 2] = static_cast<uint8_t>(static_cast<float>(i) * 0.114f);
            entries[i * 4 + 3] = 0;
        }
    }
    uint8_t entries[256 * 4];
};

template<int Bytes>
inline uint32_t LoadPixel(const uint8_t* p)
{
    uint32_t value = 0;
    for (int i = 0; i < Bytes; ++i)
        value |= static_cast<uint32_t>(p[i]) << (8 * i);
    return value;
}

template<int Bytes>
inline void StorePixel(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < Bytes; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Narrowing keeps the top bits; widening replicates them into the new low bits.
inline uint32_t ResizeChannel(uint32_t value, int from, int to)
{
    if (from == to)
        return value;
    if (to < from)
        return value >> (from - to);
    return (value << (to - from)) | (value >> (2 * from - to));
}

inline uint32_t Field(uint32_t pixel, int bits, int shift)
{
    return (pixel >> shift) & ((1u << bits) - 1u);
}

inline uint32_t PutChannel(uint32_t value, bool present, int fromBits, int bits, int shift, uint32_t missing)
{
    if (bits == 0)
        return 0;
    const uint32_t v = present ? ResizeChannel(value, fromBits, bits) : missing & ((1u << bits) - 1u);
    return v << shift;
}

// Every row function takes the row's count and step into locals first: its byte stores may alias
// the row info, which would otherwise be read again at every pixel.
template<TextureFormat Source, TextureFormat Destination>
void ConvertRow(const prcore::InnerInfo* info)
{
    constexpr IntegerLayout s = GetIntegerLayout(Source);
    constexpr IntegerLayout d = GetIntegerLayout(Destination);
    const uint8_t* luminance = prcore::GetLuminanceTable();
    const uint8_t* from = static_cast<const uint8_t*>(info->source);
    uint8_t* to = static_cast<uint8_t*>(info->dest);
    const int count = info->count;
    for (int i = 0; i < count; ++i, from += s.bytes, to += d.bytes)
    {
        const uint32_t pixel = LoadPixel<s.bytes>(from);
        uint32_t r, g, b, a = 0;
        int colorBits[3];
        if (s.luminance)
        {
            r = g = b = pixel;
            colorBits[0] = colorBits[1] = colorBits[2] = 8;
        }
        else
        {
            r = s.redBits ? Field(pixel, s.redBits, s.redShift) : 0;
            g = s.greenBits ? Field(pixel, s.greenBits, s.greenShift) : 0;
            b = s.blueBits ? Field(pixel, s.blueBits, s.blueShift) : 0;
            a = s.alphaBits ? Field(pixel, s.alphaBits, s.alphaShift) : 0;
            colorBits[0] = s.redBits;
            colorBits[1] = s.greenBits;
            colorBits[2] = s.blueBits;
        }
        const bool hasColor = s.luminance || s.redBits != 0;
        uint32_t out;
        if (d.luminance)
        {
            const uint32_t r8 = hasColor ? ResizeChannel(r, colorBits[0], 8) : 0;
            const uint32_t g8 = hasColor ? ResizeChannel(g, colorBits[1], 8) : 0;
            const uint32_t b8 = hasColor ? ResizeChannel(b, colorBits[2], 8) : 0;
            out = luminance[r8 * 4 + 0] + luminance[g8 * 4 + 1] + luminance[b8 * 4 + 2];
        }
        else
        {
            out = PutChannel(r, hasColor, colorBits[0], d.redBits, d.redShift, 0)
                | PutChannel(g, hasColor, colorBits[1], d.greenBits, d.greenShift, 0)
                | PutChannel(b, hasColor, colorBits[2], d.blueBits, d.blueShift, 0)
                | PutChannel(a, s.alphaBits != 0, s.alphaBits, d.alphaBits, d.alphaShift, 0xFFFFFFFFu);
        }
        StorePixel<d.bytes>(to, out);
    }
}

struct DirectConverter
{
    TextureFormat source;
    TextureFormat destination;
    prcore::RowFunction function;
};

#define VELTO_CONVERTER(from, to)                                                                                      \
    {                                                                                                                  \
        from, to, &ConvertRow<from, to>                                                                                \
    }
const DirectConverter kDirectConverters[] = {
    VELTO_CONVERTER(kTexFormatLuminance8, kTexFormatRGB565),
    VELTO_CONVERTER(kTexFormatLuminance8, kTexFormatRGB24),
    VELTO_CONVERTER(kTexFormatLuminance8, kTexFormatARGB4444),
    VELTO_CONVERTER(kTexFormatLuminance8, kTexFormatARGB32),
    VELTO_CONVERTER(kTexFormatAlpha8, kTexFormatARGB32),
    VELTO_CONVERTER(kTexFormatRGB565, kTexFormatLuminance8),
    VELTO_CONVERTER(kTexFormatRGB565, kTexFormatRGB24),
    VELTO_CONVERTER(kTexFormatRGB565, kTexFormatARGB4444),
    VELTO_CONVERTER(kTexFormatRGB565, kTexFormatARGB32),
    VELTO_CONVERTER(kTexFormatRGB565, kTexFormatBGR24),
    VELTO_CONVERTER(kTexFormatRGB24, kTexFormatLuminance8),
    VELTO_CONVERTER(kTexFormatRGB24, kTexFormatRGB565),
    VELTO_CONVERTER(kTexFormatRGB24, kTexFormatARGB4444),
    VELTO_CONVERTER(kTexFormatRGB24, kTexFormatARGB32),
    VELTO_CONVERTER(kTexFormatARGB4444, kTexFormatLuminance8),
    VELTO_CONVERTER(kTexFormatARGB4444, kTexFormatRGB565),
    VELTO_CONVERTER(kTexFormatARGB4444, kTexFormatRGB24),
    VELTO_CONVERTER(kTexFormatARGB4444, kTexFormatARGB32),
    VELTO_CONVERTER(kTexFormatARGB4444, kTexFormatABGR32),
    VELTO_CONVERTER(kTexFormatARGB32, kTexFormatLuminance8),
    VELTO_CONVERTER(kTexFormatARGB32, kTexFormatAlpha8),
    VELTO_CONVERTER(kTexFormatARGB32, kTexFormatRGB565),
    VELTO_CONVERTER(kTexFormatARGB32, kTexFormatRGB24),
    VELTO_CONVERTER(kTexFormatARGB32, kTexFormatARGB4444),
    VELTO_CONVERTER(kTexFormatARGB32, kTexFormatBGR24),
    VELTO_CONVERTER(kTexFormatARGB32, kTexFormatABGR32),
    VELTO_CONVERTER(kTexFormatARGB32, kTexFormatRGBA4444),
    VELTO_CONVERTER(kTexFormatARGB32, kTexFormatBGRA32),
    VELTO_CONVERTER(kTexFormatARGB32, kTexFormatRGBA32),
    VELTO_CONVERTER(kTexFormatBGR24, kTexFormatARGB32),
    VELTO_CONVERTER(kTexFormatRGBA4444, kTexFormatARGB32),
    VELTO_CONVERTER(kTexFormatRGBA4444, kTexFormatABGR32),
    VELTO_CONVERTER(kTexFormatBGRA32, kTexFormatARGB32),
    VELTO_CONVERTER(kTexFormatBGRA32, kTexFormatABGR32),
    VELTO_CONVERTER(kTexFormatRGBA32, kTexFormatARGB32),
    VELTO_CONVERTER(kTexFormatRGBA32, kTexFormatABGR32),
    VELTO_CONVERTER(kTexFormatABGR32, kTexFormatARGB32),
};
#undef VELTO_CONVERTER

prcore::RowFunction FindDirectConverter(TextureFormat source, TextureFormat destination)
{
    for (const DirectConverter& converter : kDirectConverters)
        if (converter.source == source && converter.destination == destination)
            return converter.function;
    return nullptr;
}

template<int Bytes>
void PointSampleRow(const prcore::InnerInfo* info)
{
    const uint8_t* from = static_cast<const uint8_t*>(info->source);
    uint8_t* to = static_cast<uint8_t*>(info->dest);
    uint32_t x = info->u;
    const int count = info->count;
    const uint32_t du = info->du;
    for (int i = 0; i < count; ++i, x += du, to += Bytes)
        memcpy(to, from + (x >> 16) * Bytes, Bytes);
}

// The right-hand neighbour is read only where it carries weight: at the last sample of a row its
// weight is 0 and it may lie past the row.
inline uint32_t NeighbourIndex(uint32_t index, uint32_t weight)
{
    return weight != 0 ? index + 1 : index;
}

// 8-bit weights on every byte of the pixel.
template<int Bytes>
void BilinearRow8(const prcore::InnerInfo* info)
{
    const uint8_t* upper = static_cast<const uint8_t*>(info->source);
    const uint8_t* lower = static_cast<const uint8_t*>(info->source2);
    uint8_t* to = static_cast<uint8_t*>(info->dest);
    const uint32_t fy = (info->v >> 8) & 0xFF;
    uint32_t x = info->u;
    const int count = info->count;
    const uint32_t du = info->du;
    for (int i = 0; i < count; ++i, x += du, to += Bytes)
    {
        const uint32_t xi = x >> 16;
        const uint32_t fx = (x >> 8) & 0xFF;
        const uint32_t next = NeighbourIndex(xi, fx);
        const uint8_t* a0 = upper + xi * Bytes;
        const uint8_t* a1 = upper + next * Bytes;
        const uint8_t* b0 = lower + xi * Bytes;
        const uint8_t* b1 = lower + next * Bytes;
        for (int c = 0; c < Bytes; ++c)
        {
            const uint32_t h0 = ((256 - fx) * a0[c] + fx * a1[c]) >> 8;
            const uint32_t h1 = ((256 - fx) * b0[c] + fx * b1[c]) >> 8;
            to[c] = static_cast<uint8_t>(((256 - fy) * h0 + fy * h1) >> 8);
        }
    }
}

// 32-bit pixels as two lanes of two 8-bit channels each.
inline uint32_t LerpLanes(uint32_t a, uint32_t b, uint32_t weight)
{
    const uint32_t low = (((a & 0x00FF00FFu) * (256 - weight) + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    const uint32_t high
        = ((((a >> 8) & 0x00FF00FFu) * (256 - weight) + ((b >> 8) & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    return low | (high << 8);
}

// Two pixels' halfway mix as LerpLanes gives it at weight 128: each channel pair's sum fits its 16
// bits, and the product by 128 shifted down by 8 is the sum shifted down by 1.
inline uint32_t HalfwayLanes(uint32_t a, uint32_t b)
{
    const uint32_t low = (((a & 0x00FF00FFu) + (b & 0x00FF00FFu)) >> 1) & 0x00FF00FFu;
    const uint32_t high = ((((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu)) >> 1) & 0x00FF00FFu;
    return low | (high << 8);
}

// A row of an image halved in both directions, as a mip level is made: every sample lies halfway
// between two pixels across and two rows down, so each mix is at weight 128.
void HalvedRow32(const uint8_t* upper, const uint8_t* lower, uint8_t* to, uint32_t x, int count)
{
    for (int i = 0; i < count; ++i, x += 0x20000u, to += 4)
    {
        const uint32_t xi = x >> 16;
        uint32_t a0, a1, b0, b1;
        memcpy(&a0, upper + xi * 4, 4);
        memcpy(&a1, upper + (xi + 1) * 4, 4);
        memcpy(&b0, lower + xi * 4, 4);
        memcpy(&b1, lower + (xi + 1) * 4, 4);
        const uint32_t result = HalfwayLanes(HalfwayLanes(a0, a1), HalfwayLanes(b0, b1));
        memcpy(to, &result, 4);
    }
}

void BilinearRow32(const prcore::InnerInfo* info)
{
    const uint8_t* upper = static_cast<const uint8_t*>(info->source);
    const uint8_t* lower = static_cast<const uint8_t*>(info->source2);
    uint8_t* to = static_cast<uint8_t*>(info->dest);
    const uint32_t fy = (info->v >> 8) & 0xFF;
    uint32_t x = info->u;
    const int count = info->count;
    const uint32_t du = info->du;
    // A step of two pixels keeps the weight across at the first sample's for the whole row.
    if (du == 0x20000u && ((x >> 8) & 0xFF) == 0x80 && fy == 0x80)
    {
        HalvedRow32(upper, lower, to, x, count);
        return;
    }
    for (int i = 0; i < count; ++i, x += du, to += 4)
    {
        const uint32_t xi = x >> 16;
        const uint32_t fx = (x >> 8) & 0xFF;
        const uint32_t next = NeighbourIndex(xi, fx);
        uint32_t a0, a1, b0, b1;
        memcpy(&a0, upper + xi * 4, 4);
        memcpy(&a1, upper + next * 4, 4);
        memcpy(&b0, lower + xi * 4, 4);
        memcpy(&b1, lower + next * 4, 4);
        const uint32_t result = LerpLanes(LerpLanes(a0, a1, fx), LerpLanes(b0, b1, fx), fy);
        memcpy(to, &result, 4);
    }
}

// 16-bit pixels with fields of the given widths, weighted with WeightBits-bit weights.
template<int WeightBits, int F0Bits, int F0Shift, int F1Bits, int F1Shift, int F2Bits, int F2Shift, int F3Bits,
    int F3Shift>
void BilinearRow16(const prcore::InnerInfo* info)
{
    const uint8_t* upper = static_cast<const uint8_t*>(info->source);
    const uint8_t* lower = static_cast<const uint8_t*>(info->source2);
    uint8_t* to = static_cast<uint8_t*>(info->dest);
    constexpr uint32_t kOne = 1u << WeightBits;
    const uint32_t fy = (info->v & 0xFFFF) >> (16 - WeightBits);
    const int bits[4] = { F0Bits, F1Bits, F2Bits, F3Bits };
    const int shifts[4] = { F0Shift, F1Shift, F2Shift, F3Shift };
    uint32_t x = info->u;
    const int count = info->count;
    const uint32_t du = info->du;
    for (int i = 0; i < count; ++i, x += du, to += 2)
    {
        const uint32_t xi = x >> 16;
        const uint32_t fx = (x >> (16 - WeightBits)) & (kOne - 1);
        const uint32_t next = NeighbourIndex(xi, fx);
        const uint32_t a0 = LoadPixel<2>(upper + xi * 2), a1 = LoadPixel<2>(upper + next * 2);
        const uint32_t b0 = LoadPixel<2>(lower + xi * 2), b1 = LoadPixel<2>(lower + next * 2);
        uint32_t result = 0;
        for (int f = 0; f < 4; ++f)
        {
            if (bits[f] == 0)
                continue;
            const uint32_t h0
                = ((kOne - fx) * Field(a0, bits[f], shifts[f]) + fx * Field(a1, bits[f], shifts[f])) >> WeightBits;
            const uint32_t h1
                = ((kOne - fx) * Field(b0, bits[f], shifts[f]) + fx * Field(b1, bits[f], shifts[f])) >> WeightBits;
            result |= ((((kOne - fy) * h0 + fy * h1) >> WeightBits) & ((1u << bits[f]) - 1u)) << shifts[f];
        }
        StorePixel<2>(to, result);
    }
}

prcore::RowFunction GetPointSampler(TextureFormat format)
{
    if (!prcore::IsIntegerBlitFormat(format))
        return nullptr;
    switch (GetIntegerLayout(format).bytes)
    {
    case 1:
        return &PointSampleRow<1>;
    case 2:
        return &PointSampleRow<2>;
    case 3:
        return &PointSampleRow<3>;
    case 4:
        return &PointSampleRow<4>;
    default:
        return nullptr;
    }
}

prcore::RowFunction GetBilinearSampler(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatLuminance8:
    case kTexFormatAlpha8:
        return &BilinearRow8<1>;
    case kTexFormatRGB24:
    case kTexFormatBGR24:
        return &BilinearRow8<3>;
    case kTexFormatARGB32:
    case kTexFormatABGR32:
    case kTexFormatBGRA32:
    case kTexFormatRGBA32:
        return &BilinearRow32;
    case kTexFormatRGB565:
        return &BilinearRow16<5, 5, 11, 6, 5, 5, 0, 0, 0>;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
        return &BilinearRow16<4, 4, 12, 4, 8, 4, 4, 4, 0>;
    default:
        return nullptr;
    }
}

// The format the scaling sampler runs in.
TextureFormat ChooseScalingFormat(
    TextureFormat source, TextureFormat destination, int sourceWidth, int destinationWidth, int mode)
{
    if (source == destination)
        return source;
    if (mode == prcore::kBlitPointScale)
        return sourceWidth > destinationWidth ? source : destination;
    static const TextureFormat kPreference[]
        = { kTexFormatARGB32, kTexFormatABGR32, kTexFormatBGRA32, kTexFormatRGBA32, kTexFormatRGB24, kTexFormatBGR24,
              kTexFormatRGB565, kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatAlpha8, kTexFormatLuminance8 };
    for (TextureFormat format : kPreference)
    {
        if (format == source)
            return source;
        if (format == destination)
            return destination;
    }
    return kTexFormatNone;
}

const uint8_t* Row(const ImageReference& image, int y)
{
    return image.GetImageData() + static_cast<ptrdiff_t>(y) * image.GetRowBytes();
}

uint8_t* MutableRow(const ImageReference& image, int y)
{
    return image.GetImageData() + static_cast<ptrdiff_t>(y) * image.GetRowBytes();
}

void ScaleImage(const ImageReference& source, ImageReference& destination, int mode)
{
    const TextureFormat sourceFormat = source.GetFormat();
    const TextureFormat destinationFormat = destination.GetFormat();
    TextureFormat working
        = ChooseScalingFormat(sourceFormat, destinationFormat, source.GetWidth(), destination.GetWidth(), mode);
    prcore::RowFunction sampler
        = working == kTexFormatNone ? nullptr : prcore::GetIntegerBlitter(working, working, mode);
    if (sampler == nullptr)
    {
        working = prcore::DefaultIntegerBlitFormat(mode);
        sampler = prcore::GetIntegerBlitter(working, working, mode);
    }
    if (sampler == nullptr)
        return;

    const bool hasPre = working != sourceFormat;
    const bool hasPost = working != destinationFormat;
    prcore::BlitterRemapAny pre(sourceFormat, working);
    prcore::BlitterRemapAny post(working, destinationFormat);
    if ((hasPre && !pre.IsValid()) || (hasPost && !post.IsValid()))
        return;

    const int workingBytes = GetIntegerLayout(working).bytes;
    const int preWidth = hasPre ? source.GetWidth() : 0;
    const int postWidth = hasPost ? destination.GetWidth() : 0;
    const int bufferCount
        = (hasPost ? 1 : 0) + (hasPre ? 1 : 0) + (hasPre && mode == prcore::kBlitBilinearScale ? 1 : 0);
    const size_t bufferBytes = static_cast<size_t>(std::max(preWidth, postWidth) + 1) * workingBytes;
    uint8_t* buffers = bufferCount == 0
        ? nullptr
        : static_cast<uint8_t*>(VELTO_MALLOC(kMemTempAlloc, bufferBytes * static_cast<size_t>(bufferCount)));
    uint8_t* preUpper = hasPre ? buffers : nullptr;
    uint8_t* preLower = hasPre && mode == prcore::kBlitBilinearScale ? buffers + bufferBytes : preUpper;
    uint8_t* postBuffer = hasPost ? buffers + bufferBytes * static_cast<size_t>(bufferCount - 1) : nullptr;
    int upperIndex = -1;
    int lowerIndex = -1;

    const prcore::BlitAxisSteps xs = prcore::ComputeBlitAxisSteps(source.GetWidth(), destination.GetWidth(), mode);
    const prcore::BlitAxisSteps ys = prcore::ComputeBlitAxisSteps(source.GetHeight(), destination.GetHeight(), mode);
    uint32_t y = ys.start;
    for (int i = 0; i < destination.GetHeight(); ++i, y += ys.step)
    {
        const int sy = static_cast<int>(y >> 16);
        const int sy2 = sy + 1 < source.GetHeight() ? sy + 1 : sy;
        const void* upper = Row(source, sy);
        const void* lower = Row(source, sy2);
        if (hasPre)
        {
            if (upperIndex != sy)
            {
                if (lowerIndex == sy && preLower != preUpper)
                {
                    std::swap(preUpper, preLower);
                    std::swap(upperIndex, lowerIndex);
                }
                else
                {
                    prcore::InnerInfo convert = { preUpper, Row(source, sy), nullptr, source.GetWidth(), 0, 0, 0 };
                    pre.Blit(&convert);
                    upperIndex = sy;
                }
            }
            if (mode == prcore::kBlitBilinearScale && lowerIndex != sy2)
            {
                prcore::InnerInfo convert = { preLower, Row(source, sy2), nullptr, source.GetWidth(), 0, 0, 0 };
                pre.Blit(&convert);
                lowerIndex = sy2;
            }
            upper = preUpper;
            lower = mode == prcore::kBlitBilinearScale ? preLower : preUpper;
        }
        uint8_t* target = hasPost ? postBuffer : MutableRow(destination, i);
        const prcore::InnerInfo sample
            = { target, upper, lower, destination.GetWidth(), xs.start, xs.step, y & 0xFFFF };
        sampler(&sample);
        if (hasPost)
        {
            prcore::InnerInfo convert
                = { MutableRow(destination, i), postBuffer, nullptr, destination.GetWidth(), 0, 0, 0 };
            post.Blit(&convert);
        }
    }
    if (buffers != nullptr)
        VELTO_FREE(kMemTempAlloc, buffers);
}
} // namespace

namespace prcore
{
const uint8_t* GetLuminanceTable()
{
    static const LuminanceTable s_Table;
    return s_Table.entries;
}

bool IsIntegerBlitFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatLuminance8:
    case kTexFormatAlpha8:
    case kTexFormatRGB565:
    case kTexFormatRGB24:
    case kTexFormatARGB4444:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatABGR32:
    case kTexFormatRGBA4444:
    case kTexFormatBGRA32:
    case kTexFormatRGBA32:
        return true;
    default:
        return false;
    }
}

RowFunction GetIntegerBlitter(TextureFormat source, TextureFormat destination, int mode)
{
    switch (mode)
    {
    case kBlitCopy:
        return FindDirectConverter(source, destination);
    case kBlitPointScale:
        return GetPointSampler(source);
    case kBlitBilinearScale:
        return GetBilinearSampler(source);
    default:
        return nullptr;
    }
}

TextureFormat DefaultIntegerBlitFormat(int)
{
    return kTexFormatARGB32;
}

BlitAxisSteps ComputeBlitAxisSteps(int sourceSize, int destinationSize, int mode)
{
    if (mode == kBlitPointScale)
    {
        const uint32_t step = static_cast<uint32_t>((static_cast<int64_t>(sourceSize) << 16) / destinationSize);
        return { step >> 1, step };
    }
    if (destinationSize < sourceSize)
    {
        const int32_t step = static_cast<int32_t>((static_cast<int64_t>(sourceSize) << 16) / destinationSize);
        return { static_cast<uint32_t>((step >> 1) - 0x8000), static_cast<uint32_t>(step) };
    }
    const uint32_t step
        = (static_cast<uint32_t>(sourceSize - 1) << 16) / static_cast<uint32_t>(std::max(destinationSize - 1, 1));
    return { 0, step };
}

RowFunction SelectBlitFunc(
    TextureFormat format, unsigned count, const TextureFormat* formats, const RowFunction* functions)
{
    for (unsigned i = 0; i < count; ++i)
        if (formats[i] == format)
            return functions[i];
    return nullptr;
}

BlitterRemapAny::BlitterRemapAny(TextureFormat source, TextureFormat destination)
{
    if (RowFunction direct = FindDirectConverter(source, destination))
    {
        m_First = Blitter(direct);
        return;
    }
    m_TwoStage = true;
    m_First = Blitter(FindDirectConverter(source, kTexFormatARGB32));
    m_Second = Blitter(FindDirectConverter(kTexFormatARGB32, destination));
}

BlitterRemapAny::~BlitterRemapAny()
{
    if (m_Buffer != nullptr)
        VELTO_FREE(kMemTempAlloc, m_Buffer);
}

void BlitterRemapAny::Blit(const InnerInfo* info)
{
    if (!m_TwoStage)
    {
        m_First.Blit(info);
        return;
    }
    if (info->count > m_BufferPixels)
    {
        if (m_Buffer != nullptr)
            VELTO_FREE(kMemTempAlloc, m_Buffer);
        m_Buffer = static_cast<uint8_t*>(
            VELTO_MALLOC(kMemTempAlloc, static_cast<size_t>(m_IntermediateBytes) * (info->count + 1)));
        m_BufferPixels = info->count;
    }
    const InnerInfo first = { m_Buffer, info->source, nullptr, info->count, 0, 0, 0 };
    m_First.Blit(&first);
    const InnerInfo second = { info->dest, m_Buffer, nullptr, info->count, 0, 0, 0 };
    m_Second.Blit(&second);
}

void BlitImage(const ImageReference& source, ImageReference& destination, int mode)
{
    GetLuminanceTable();
    if (source.GetWidth() <= 0 || source.GetHeight() <= 0 || source.GetImageData() == nullptr
        || destination.GetWidth() <= 0 || destination.GetHeight() <= 0 || destination.GetImageData() == nullptr)
        return;
    const bool sizesDiffer
        = source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight();
    const bool scale = sizesDiffer && (mode == kBlitPointScale || mode == kBlitBilinearScale);
    const TextureFormat sourceFormat = source.GetFormat();
    const TextureFormat destinationFormat = destination.GetFormat();
    const int width = std::min(source.GetWidth(), destination.GetWidth());
    const int height = std::min(source.GetHeight(), destination.GetHeight());
    if (!scale && sourceFormat == destinationFormat)
    {
        const size_t rowBytes = static_cast<size_t>(width) * GetBytesFromTextureFormat(destinationFormat);
        for (int y = 0; y < height; ++y)
            memcpy(MutableRow(destination, y), Row(source, y), rowBytes);
        return;
    }
    if (IsHalfTextureFormat(sourceFormat) || IsFloatTextureFormat(sourceFormat)
        || IsHalfTextureFormat(destinationFormat) || IsFloatTextureFormat(destinationFormat))
    {
        BlitImageFloat(source, destination, mode);
        return;
    }
    if (!scale)
    {
        BlitterRemapAny converter(sourceFormat, destinationFormat);
        if (!converter.IsValid())
            return;
        for (int y = 0; y < height; ++y)
        {
            const InnerInfo info = { MutableRow(destination, y), Row(source, y), nullptr, width, 0, 0, 0 };
            converter.Blit(&info);
        }
        return;
    }
    ScaleImage(source, destination, mode);
}

void BlitImage(const ImageReference& source, ImageReference& destination, int x, int y)
{
    const int width = std::min(destination.GetWidth(), x + source.GetWidth()) - std::max(x, 0);
    const int height = std::min(destination.GetHeight(), y + source.GetHeight()) - std::max(y, 0);
    if (width <= 0 || height <= 0)
        return;
    const int destinationX = std::max(x, 0), destinationY = std::max(y, 0);
    const int sourceX = destinationX - x, sourceY = destinationY - y;
    ImageReference to(width, height, destination.GetRowBytes(), destination.GetFormat(),
        MutableRow(destination, destinationY)
            + static_cast<ptrdiff_t>(destinationX) * GetBytesFromTextureFormat(destination.GetFormat()));
    const ImageReference from(width, height, source.GetRowBytes(), source.GetFormat(),
        const_cast<uint8_t*>(Row(source, sourceY))
            + static_cast<ptrdiff_t>(sourceX) * GetBytesFromTextureFormat(source.GetFormat()));
    BlitImage(from, to, kBlitCopy);
}

void FlipImageY(ImageReference& image)
{
    if (image.GetWidth() == 0 || image.GetHeight() == 0 || image.GetImageData() == nullptr)
        return;
    const TextureFormatInfo* info = GetTextureFormatInfo(image.GetFormat());
    // Exchanging whole rows of pixels exchanges every element of them, half, float or integer; a
    // format without a layout of its own stays inside its rows.
    const size_t bytes = std::min(static_cast<size_t>(image.GetWidth()) * info->bytesPerPixel,
        static_cast<size_t>(std::max(image.GetRowBytes(), 0)));
    for (int top = 0, bottom = image.GetHeight() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(MutableRow(image, top), MutableRow(image, top) + bytes, MutableRow(image, bottom));
}

void ClearImage(ImageReference& image, const ColorRGBA32& color, int mode)
{
    const TextureFormat format = image.GetFormat();
    if (IsHalfTextureFormat(format) || IsFloatTextureFormat(format))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetImageData() == nullptr)
        return;
    const TextureFormatInfo* info = GetTextureFormatInfo(format);
    uint32_t writeMask = 0;
    if (mode & kClearColor)
        writeMask |= info->red.mask | info->green.mask | info->blue.mask;
    if (mode & kClearAlpha)
        writeMask |= info->alpha.mask;
    const uint32_t word = color.r | (color.g << 8) | (color.b << 16) | (static_cast<uint32_t>(color.a) << 24);
    // Each colour byte's top bit lands on the top bit of its field.
    const TextureFormatChannel* channels[4] = { &info->red, &info->green, &info->blue, &info->alpha };
    uint32_t value = 0;
    for (int c = 0; c < 4; ++c)
    {
        const TextureFormatChannel& channel = *channels[c];
        if (channel.bits == 0)
            continue;
        const int topOfByte = 8 * c + 7;
        const int topOfField = static_cast<int>(channel.shift + channel.bits) - 1;
        const uint32_t moved
            = topOfField >= topOfByte ? word << (topOfField - topOfByte) : word >> (topOfByte - topOfField);
        value |= moved & channel.mask;
    }
    const int bytes = std::max(1, std::min(info->bytesPerPixel, 4));
    // A format without a layout of its own stays inside its rows.
    const int pixels = std::min(image.GetWidth(), std::max(image.GetRowBytes(), 0) / bytes);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* pixel = MutableRow(image, y);
        for (int x = 0; x < pixels; ++x, pixel += bytes)
        {
            uint32_t current = 0;
            memcpy(&current, pixel, static_cast<size_t>(bytes));
            current = (value & writeMask) | (current & ~writeMask);
            memcpy(pixel, &current, static_cast<size_t>(bytes));
        }
    }
}
} // namespace prcore

int HighestBit(uint32_t value)
{
    static const int8_t kNibble[16] = { -1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3 };
    int base = 0;
    if (value & 0xFFFF0000u)
    {
        base += 16;
        value >>= 16;
    }
    if (value & 0xFF00u)
    {
        base += 8;
        value >>= 8;
    }
    if (value & 0xF0u)
    {
        base += 4;
        value >>= 4;
    }
    return value == 0 ? -1 : base + kNibble[value];
}
