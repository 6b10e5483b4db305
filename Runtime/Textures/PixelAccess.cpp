#include "Runtime/Textures/PixelAccess.h"

#include "Runtime/Core/Math/Half.h"
#include "Runtime/Core/Math/ScalarMath.h"

#include <cstring>

namespace
{
uint16_t ReadPixelWord(const uint8_t* data)
{
    return static_cast<uint16_t>(data[0] | (data[1] << 8));
}

void WritePixelWord(uint8_t* data, unsigned value)
{
    data[0] = static_cast<uint8_t>(value);
    data[1] = static_cast<uint8_t>(value >> 8);
}

float ReadPixelFloat(const uint8_t* data, int index)
{
    float value;
    std::memcpy(&value, data + index * 4, 4);
    return value;
}

void WritePixelFloat(uint8_t* data, int index, float value)
{
    std::memcpy(data + index * 4, &value, 4);
}

float ReadPixelHalf(const uint8_t* data, int index)
{
    float value;
    HalfToFloat(ReadPixelWord(data + index * 2), value);
    return value;
}

void WritePixelHalf(uint8_t* data, int index, float value)
{
    WritePixelWord(data + index * 2, FloatToHalf(value));
}

uint8_t Nibble17(unsigned value, int shift)
{
    return static_cast<uint8_t>(((value >> shift) & 15) * 17);
}

// A colour channel (NaN as 0, as every byte conversion takes it) in a field of `top` steps.
unsigned NormalizedToSteps(float c, float top)
{
    return static_cast<unsigned>(0.5f + ClampForConversion(c, 0.0f, 1.0f) * top);
}

unsigned NormalizedToNibble(float c)
{
    return NormalizedToSteps(c, 15.0f);
}

bool IsFloatClassPixelFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatARGBFloat:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat:
    case kTexFormatRGBFloat:
        return true;
    default:
        return false;
    }
}

bool ReadBytePixelLayout(const uint8_t* d, TextureFormat format, ColorRGBA32& out)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        out = ColorRGBA32(255, 255, 255, d[0]);
        return true;
    case kTexFormatRGB24:
        out = ColorRGBA32(d[0], d[1], d[2], 255);
        return true;
    case kTexFormatRGBA32:
        out = ColorRGBA32(d[0], d[1], d[2], d[3]);
        return true;
    case kTexFormatARGB32:
        out = ColorRGBA32(d[1], d[2], d[3], d[0]);
        return true;
    case kTexFormatBGR24:
        out = ColorRGBA32(d[2], d[1], d[0], 255);
        return true;
    case kTexFormatBGRA32:
        out = ColorRGBA32(d[2], d[1], d[0], d[3]);
        return true;
    default:
        return false;
    }
}

// The byte layouts every writer stores the same way.
bool WriteBytePixelLayout(uint8_t* d, const ColorRGBA32& c, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        d[0] = c.a;
        return true;
    case kTexFormatRGB24:
        d[0] = c.r, d[1] = c.g, d[2] = c.b;
        return true;
    case kTexFormatBGR24:
        d[0] = c.b, d[1] = c.g, d[2] = c.r;
        return true;
    case kTexFormatRGBA32:
        d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
        return true;
    case kTexFormatARGB32:
        d[0] = c.a, d[1] = c.r, d[2] = c.g, d[3] = c.b;
        return true;
    case kTexFormatBGRA32:
        d[0] = c.b, d[1] = c.g, d[2] = c.r, d[3] = c.a;
        return true;
    case kTexFormatABGR32:
        d[0] = c.a, d[1] = c.b, d[2] = c.g, d[3] = c.r;
        return true;
    default:
        return false;
    }
}

// Stores the channels a float-class format holds; ARGBFloat keeps its own order.
bool WriteFloatClassPixel(uint8_t* d, const ColorRGBAf& c, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatARGBFloat:
        WritePixelFloat(d, 0, c.a), WritePixelFloat(d, 1, c.r), WritePixelFloat(d, 2, c.g), WritePixelFloat(d, 3, c.b);
        return true;
    case kTexFormatRGBAFloat:
        WritePixelFloat(d, 3, c.a);
        // fall through
    case kTexFormatRGBFloat:
        WritePixelFloat(d, 2, c.b);
        // fall through
    case kTexFormatRGFloat:
        WritePixelFloat(d, 1, c.g);
        // fall through
    case kTexFormatRFloat:
        WritePixelFloat(d, 0, c.r);
        return true;
    case kTexFormatRGBAHalf:
        WritePixelHalf(d, 3, c.a), WritePixelHalf(d, 2, c.b);
        // fall through
    case kTexFormatRGHalf:
        WritePixelHalf(d, 1, c.g);
        // fall through
    case kTexFormatRHalf:
        WritePixelHalf(d, 0, c.r);
        return true;
    default:
        return false;
    }
}
} // namespace

void SetToOpaqueWhite(ColorRGBA32& color)
{
    color = ColorRGBA32(255, 255, 255, 255);
}

void SetToOpaqueWhite(ColorRGBAf& color)
{
    color = ColorRGBAf(1, 1, 1, 1);
}

bool ReadPixelImpl(const uint8_t* data, TextureFormat format, ColorRGBA32& out)
{
    if (ReadBytePixelLayout(data, format, out))
        return true;
    if (IsFloatClassPixelFormat(format))
    {
        ColorRGBAf color;
        ReadPixelImpl(data, format, color);
        out = ColorRGBA32(color);
        return true;
    }
    const unsigned v = ReadPixelWord(data);
    switch (format)
    {
    case kTexFormatARGB4444:
        out = ColorRGBA32(Nibble17(v, 8), Nibble17(v, 4), Nibble17(v, 0), Nibble17(v, 12));
        return true;
    case kTexFormatRGBA4444:
        out = ColorRGBA32(Nibble17(v, 12), Nibble17(v, 8), Nibble17(v, 4), Nibble17(v, 0));
        return true;
    case kTexFormatRGB565:
    {
        const unsigned r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        out = ColorRGBA32(static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
            static_cast<uint8_t>((b << 3) | (b >> 2)), 255);
        return true;
    }
    default:
        SetToOpaqueWhite(out);
        return false;
    }
}

bool ReadPixelImpl(const uint8_t* data, TextureFormat format, ColorRGBAf& out)
{
    ColorRGBA32 bytes;
    if (ReadBytePixelLayout(data, format, bytes))
    {
        out = bytes;
        return true;
    }
    const unsigned v = ReadPixelWord(data);
    switch (format)
    {
    case kTexFormatARGB4444:
        out = ColorRGBAf(((v >> 8) & 15) / 15.0f, ((v >> 4) & 15) / 15.0f, (v & 15) / 15.0f, (v >> 12) / 15.0f);
        return true;
    case kTexFormatRGBA4444:
        out = ColorRGBAf((v >> 12) / 15.0f, ((v >> 8) & 15) / 15.0f, ((v >> 4) & 15) / 15.0f, (v & 15) / 15.0f);
        return true;
    case kTexFormatRGB565:
        out = ColorRGBAf((v >> 11) / 31.0f, ((v >> 5) & 63) / 63.0f, (v & 31) / 31.0f, 1.0f);
        return true;
    case kTexFormatARGBFloat:
        out = ColorRGBAf(
            ReadPixelFloat(data, 1), ReadPixelFloat(data, 2), ReadPixelFloat(data, 3), ReadPixelFloat(data, 0));
        return true;
    case kTexFormatRGBAFloat:
        out = ColorRGBAf(
            ReadPixelFloat(data, 0), ReadPixelFloat(data, 1), ReadPixelFloat(data, 2), ReadPixelFloat(data, 3));
        return true;
    case kTexFormatRGBFloat:
        out = ColorRGBAf(ReadPixelFloat(data, 0), ReadPixelFloat(data, 1), ReadPixelFloat(data, 2), 1.0f);
        return true;
    case kTexFormatRGFloat:
        out = ColorRGBAf(ReadPixelFloat(data, 0), ReadPixelFloat(data, 1), 1.0f, 1.0f);
        return true;
    case kTexFormatRFloat:
        out = ColorRGBAf(ReadPixelFloat(data, 0), 1.0f, 1.0f, 1.0f);
        return true;
    case kTexFormatRGBAHalf:
        out = ColorRGBAf(
            ReadPixelHalf(data, 0), ReadPixelHalf(data, 1), ReadPixelHalf(data, 2), ReadPixelHalf(data, 3));
        return true;
    case kTexFormatRGHalf:
        out = ColorRGBAf(ReadPixelHalf(data, 0), ReadPixelHalf(data, 1), 1.0f, 1.0f);
        return true;
    case kTexFormatRHalf:
        out = ColorRGBAf(ReadPixelHalf(data, 0), 1.0f, 1.0f, 1.0f);
        return true;
    default:
        SetToOpaqueWhite(out);
        return false;
    }
}

bool WritePixel(uint8_t* data, const ColorRGBA32& c, TextureFormat format)
{
    if (WriteBytePixelLayout(data, c, format))
        return true;
    switch (format)
    {
    case kTexFormatARGB4444:
        WritePixelWord(data, (c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        return true;
    case kTexFormatRGBA4444:
        WritePixelWord(data, (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | (c.a >> 4));
        return true;
    case kTexFormatRGB565:
        WritePixelWord(data, (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
        return true;
    case kTexFormatARGBFloat:
        // The byte writer leaves the one four-float layout with alpha first to the float writer.
        return false;
    default:
        return WriteFloatClassPixel(data, ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f), format);
    }
}

bool WritePixel(uint8_t* data, const ColorRGBAf& c, TextureFormat format)
{
    if (WriteFloatClassPixel(data, c, format))
        return true;
    switch (format)
    {
    case kTexFormatARGB4444:
        WritePixelWord(data,
            NormalizedToNibble(c.a) << 12 | NormalizedToNibble(c.r) << 8 | NormalizedToNibble(c.g) << 4
                | NormalizedToNibble(c.b));
        return true;
    case kTexFormatRGBA4444:
        WritePixelWord(data,
            NormalizedToNibble(c.r) << 12 | NormalizedToNibble(c.g) << 8 | NormalizedToNibble(c.b) << 4
                | NormalizedToNibble(c.a));
        return true;
    case kTexFormatRGB565:
        WritePixelWord(data,
            NormalizedToSteps(c.r, 31.0f) << 11 | NormalizedToSteps(c.g, 63.0f) << 5 | NormalizedToSteps(c.b, 31.0f));
        return true;
    default:
        return WriteBytePixelLayout(data, ColorRGBA32(c), format);
    }
}
