#include "Runtime/GfxDevice/ImageBlitterFloat.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

// Imath's half converts without its lookup table, so no library is linked for it.
#define IMATH_HALF_NO_LOOKUP_TABLE
#include <Imath/half.h>

namespace prcore
{
void GetValue1p0(float& value)
{
    value = 1.0f;
}

void GetValue1p0(Imath::half& value);

void GetValue1p0(Imath::half& value)
{
    value.setBits(0x3C00);
}
} // namespace prcore

namespace
{
using Imath::half;

// The floating-point formats in lookup-list order.
const TextureFormat kFloatBlitFormats[8] = { kTexFormatRFloat, kTexFormatRGFloat, kTexFormatRGBFloat,
    kTexFormatRGBAFloat, kTexFormatARGBFloat, kTexFormatRHalf, kTexFormatRGHalf, kTexFormatRGBAHalf };

// Where each named channel R, G, B, A sits in a pixel (-1: absent), how many components a pixel
// has and whether they are halves.
struct FloatPixelLayout
{
    int channel[4];
    int components;
    bool isHalf;
};

constexpr FloatPixelLayout kFloatPixelLayouts[8] = {
    { { 0, -1, -1, -1 }, 1, false },
    { { 0, 1, -1, -1 }, 2, false },
    { { 0, 1, 2, -1 }, 3, false },
    { { 0, 1, 2, 3 }, 4, false },
    { { 1, 2, 3, 0 }, 4, false },
    { { 0, -1, -1, -1 }, 1, true },
    { { 0, 1, -1, -1 }, 2, true },
    { { 0, 1, 2, 3 }, 4, true },
};

// ARGB32 bytes: A, R, G, B.
constexpr int kARGB32Channel[4] = { 1, 2, 3, 0 };
const float kByteToFloat = 0.0039215688f;

int FloatBlitIndex(TextureFormat format)
{
    for (int i = 0; i < 8; ++i)
        if (kFloatBlitFormats[i] == format)
            return i;
    return -1;
}

template<bool IsHalf>
struct FloatComponent
{
    typedef float Type;
};

template<>
struct FloatComponent<true>
{
    typedef half Type;
};

template<class Component>
float ComponentToFloat(const Component& value)
{
    return static_cast<float>(value);
}

template<int Source, int Destination>
void ConvertFloatRowPair(const prcore::InnerInfo* info)
{
    constexpr FloatPixelLayout from = kFloatPixelLayouts[Source];
    constexpr FloatPixelLayout to = kFloatPixelLayouts[Destination];
    typedef typename FloatComponent<from.isHalf>::Type In;
    typedef typename FloatComponent<to.isHalf>::Type Out;
    const In* source = static_cast<const In*>(info->source);
    Out* destination = static_cast<Out*>(info->dest);
    for (int i = 0; i < info->count; ++i, source += from.components, destination += to.components)
        for (int c = 0; c < 4; ++c)
        {
            if (to.channel[c] < 0)
                continue;
            Out& target = destination[to.channel[c]];
            if (from.channel[c] < 0)
                prcore::GetValue1p0(target);
            else if constexpr (from.isHalf && to.isHalf)
                target = source[from.channel[c]];
            else
                target = Out(ComponentToFloat(source[from.channel[c]]));
        }
}

template<int Source>
void ConvertFloatRowToARGB32(const prcore::InnerInfo* info)
{
    constexpr FloatPixelLayout from = kFloatPixelLayouts[Source];
    typedef typename FloatComponent<from.isHalf>::Type In;
    const In* source = static_cast<const In*>(info->source);
    uint8_t* destination = static_cast<uint8_t*>(info->dest);
    for (int i = 0; i < info->count; ++i, source += from.components, destination += 4)
        for (int c = 0; c < 4; ++c)
        {
            float value = 1.0f;
            if (from.channel[c] >= 0)
                value = std::min(1.0f, std::max(0.0f, ComponentToFloat(source[from.channel[c]])));
            destination[kARGB32Channel[c]] = static_cast<uint8_t>(static_cast<unsigned>(0.5f + value * 255.0f));
        }
}

template<int Destination>
void ConvertARGB32RowToFloat(const prcore::InnerInfo* info)
{
    constexpr FloatPixelLayout to = kFloatPixelLayouts[Destination];
    typedef typename FloatComponent<to.isHalf>::Type Out;
    const uint8_t* source = static_cast<const uint8_t*>(info->source);
    Out* destination = static_cast<Out*>(info->dest);
    for (int i = 0; i < info->count; ++i, source += 4, destination += to.components)
        for (int c = 0; c < 4; ++c)
            if (to.channel[c] >= 0)
                destination[to.channel[c]] = Out(static_cast<float>(source[kARGB32Channel[c]]) * kByteToFloat);
}

template<int Source, int... Destinations>
constexpr std::array<prcore::RowFunction, 8> MakeFloatPairRow(std::integer_sequence<int, Destinations...>)
{
    return { { (Source == Destinations ? nullptr : &ConvertFloatRowPair<Source, Destinations>)... } };
}

template<int... Sources>
constexpr std::array<std::array<prcore::RowFunction, 8>, 8> MakeFloatPairTable(std::integer_sequence<int, Sources...>)
{
    return { { MakeFloatPairRow<Sources>(std::make_integer_sequence<int, 8>())... } };
}

template<int... Formats>
constexpr std::array<prcore::RowFunction, 8> MakeToARGB32Table(std::integer_sequence<int, Formats...>)
{
    return { { &ConvertFloatRowToARGB32<Formats>... } };
}

template<int... Formats>
constexpr std::array<prcore::RowFunction, 8> MakeFromARGB32Table(std::integer_sequence<int, Formats...>)
{
    return { { &ConvertARGB32RowToFloat<Formats>... } };
}

constexpr std::array<std::array<prcore::RowFunction, 8>, 8> kFloatToFloatRows
    = MakeFloatPairTable(std::make_integer_sequence<int, 8>());
constexpr std::array<prcore::RowFunction, 8> kFloatToARGB32Rows
    = MakeToARGB32Table(std::make_integer_sequence<int, 8>());
constexpr std::array<prcore::RowFunction, 8> kARGB32ToFloatRows
    = MakeFromARGB32Table(std::make_integer_sequence<int, 8>());

// One converter or a chain of two through an ARGB32 row buffer that grows to the longest row.
class FloatRowConverter
{
public:
    FloatRowConverter(TextureFormat source, TextureFormat destination)
    {
        const int from = FloatBlitIndex(source), to = FloatBlitIndex(destination);
        if (from >= 0 && to >= 0)
            m_First = kFloatToFloatRows[from][to];
        else if (from >= 0)
        {
            m_First = kFloatToARGB32Rows[from];
            if (destination != kTexFormatARGB32)
                m_Second = prcore::GetIntegerBlitter(kTexFormatARGB32, destination, prcore::kBlitCopy);
            m_Chain = destination != kTexFormatARGB32;
        }
        else if (to >= 0)
        {
            m_Second = kARGB32ToFloatRows[to];
            if (source != kTexFormatARGB32)
                m_First = prcore::GetIntegerBlitter(source, kTexFormatARGB32, prcore::kBlitCopy);
            else
                m_First = m_Second, m_Second = nullptr;
            m_Chain = source != kTexFormatARGB32;
        }
    }
    ~FloatRowConverter()
    {
        if (m_Buffer != nullptr)
            VELTO_FREE(kMemTempAlloc, m_Buffer);
    }
    FloatRowConverter(const FloatRowConverter&) = delete;
    FloatRowConverter& operator=(const FloatRowConverter&) = delete;

    bool IsValid() const { return m_First != nullptr && (!m_Chain || m_Second != nullptr); }

    void Convert(void* destination, const void* source, int count)
    {
        if (!m_Chain)
        {
            const prcore::InnerInfo info = { destination, source, nullptr, count, 0, 0, 0 };
            m_First(&info);
            return;
        }
        if (count > m_BufferPixels)
        {
            if (m_Buffer != nullptr)
                VELTO_FREE(kMemTempAlloc, m_Buffer);
            m_Buffer = static_cast<uint8_t*>(VELTO_MALLOC(kMemTempAlloc, static_cast<size_t>(count + 1) * 4));
            m_BufferPixels = count;
        }
        const prcore::InnerInfo first = { m_Buffer, source, nullptr, count, 0, 0, 0 };
        m_First(&first);
        const prcore::InnerInfo second = { destination, m_Buffer, nullptr, count, 0, 0, 0 };
        m_Second(&second);
    }

private:
    prcore::RowFunction m_First = nullptr;
    prcore::RowFunction m_Second = nullptr;
    bool m_Chain = false;
    uint8_t* m_Buffer = nullptr;
    int m_BufferPixels = 0;
};

bool IsFloatBlitFormat(TextureFormat format)
{
    return FloatBlitIndex(format) >= 0;
}

void ConvertFloatImageRows(const ImageReference& source, ImageReference& destination)
{
    FloatRowConverter converter(source.GetFormat(), destination.GetFormat());
    if (!converter.IsValid())
        return;
    const int width = std::min(source.GetWidth(), destination.GetWidth());
    const int height = std::min(source.GetHeight(), destination.GetHeight());
    for (int y = 0; y < height; ++y)
        converter.Convert(destination.GetRowPtr(y), source.GetRowPtr(y), width);
}

// Four-float pixels, bilinear in 32-bit float; neighbours beyond the last row or column are
// taken from that row or column.
void ScaleFloatImageBilinear(const ImageReference& source, ImageReference& destination)
{
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int dw = destination.GetWidth(), dh = destination.GetHeight();
    const prcore::BlitAxisSteps xs = prcore::ComputeBlitAxisSteps(sw, dw, prcore::kBlitBilinearScale);
    const prcore::BlitAxisSteps ys = prcore::ComputeBlitAxisSteps(sh, dh, prcore::kBlitBilinearScale);
    uint32_t y = ys.start;
    for (int row = 0; row < dh; ++row, y += ys.step)
    {
        const int upperRow = std::min(static_cast<int>(y >> 16), sh - 1);
        const int lowerRow = std::min(upperRow + 1, sh - 1);
        const float* upper = reinterpret_cast<const float*>(source.GetRowPtr(upperRow));
        const float* lower = reinterpret_cast<const float*>(source.GetRowPtr(lowerRow));
        const float wy = static_cast<float>(y & 0xFFFF) / 65536.0f;
        float* out = reinterpret_cast<float*>(destination.GetRowPtr(row));
        uint32_t x = xs.start;
        for (int k = 0; k < dw; ++k, x += xs.step, out += 4)
        {
            const int xi = std::min(static_cast<int>(x >> 16), sw - 1);
            const int xn = std::min(xi + 1, sw - 1);
            const float wx = static_cast<float>(x & 0xFFFF) / 65536.0f;
            for (int c = 0; c < 4; ++c)
                out[c] = (wx * lower[xn * 4 + c] + (1 - wx) * lower[xi * 4 + c]) * wy
                    + (wx * upper[xn * 4 + c] + (1 - wx) * upper[xi * 4 + c]) * (1 - wy);
        }
    }
}

// Scaling within the floating-point formats: only four-float images of one format.
bool ScaleFloatImage(const ImageReference& source, ImageReference& destination)
{
    const TextureFormat format = source.GetFormat();
    if (format != destination.GetFormat())
    {
        ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return false;
    }
    if (format != kTexFormatRGBAFloat && format != kTexFormatARGBFloat)
    {
        ErrorString("Bilinear floating-point blitter is only supported for RGBA float formats");
        return false;
    }
    ScaleFloatImageBilinear(source, destination);
    return true;
}
} // namespace

namespace prcore
{
void BlitImageFloat(const ImageReference& source, ImageReference& destination, int mode)
{
    const bool sizesDiffer
        = source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight();
    const bool scale = sizesDiffer && (mode == kBlitPointScale || mode == kBlitBilinearScale);
    if (!scale)
    {
        ConvertFloatImageRows(source, destination);
        return;
    }
    const bool sourceFloat = IsFloatBlitFormat(source.GetFormat());
    const bool destinationFloat = IsFloatBlitFormat(destination.GetFormat());
    if (sourceFloat && destinationFloat)
    {
        ScaleFloatImage(source, destination);
        return;
    }
    if (sourceFloat)
    {
        // Filter in the source's format at the destination's size, then convert.
        Image scaled(destination.GetWidth(), destination.GetHeight(), source.GetFormat());
        if (ScaleFloatImage(source, scaled))
            ConvertFloatImageRows(scaled, destination);
        return;
    }
    Image converted(source.GetWidth(), source.GetHeight(), destination.GetFormat());
    ConvertFloatImageRows(source, converted);
    ScaleFloatImage(converted, destination);
}
} // namespace prcore
