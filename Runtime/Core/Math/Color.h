#pragma once

#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstdint>

// Float colour, linear or gamma depending on where it comes from.
class ColorRGBAf
{
public:
    float r, g, b, a;

    ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f)
        : r(inR)
        , g(inG)
        , b(inB)
        , a(inA)
    {
    }

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }

    float GreyScaleValue() const { return r * 0.3f + g * 0.59f + b * 0.11f; }

    ColorRGBAf& operator+=(const ColorRGBAf& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    ColorRGBAf& operator*=(float s)
    {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }

    bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }

    static const char* GetTypeString() { return "ColorRGBA"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

inline ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}
inline ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
}
inline ColorRGBAf operator*(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
}
inline ColorRGBAf operator*(const ColorRGBAf& c, float s)
{
    return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s);
}
inline ColorRGBAf operator*(float s, const ColorRGBAf& c)
{
    return c * s;
}

inline ColorRGBAf Lerp(const ColorRGBAf& x, const ColorRGBAf& y, float t)
{
    return ColorRGBAf(
        (1.0f - t) * x.r + t * y.r, (1.0f - t) * x.g + t * y.g, (1.0f - t) * x.b + t * y.b, (1.0f - t) * x.a + t * y.a);
}

// x clamped to [lowest, highest], with NaN at 0: a colour from data or a script may hold NaN, which
// no clamp by comparison removes and no integer conversion may meet.
inline float ClampForConversion(float x, float lowest, float highest)
{
    if (!(x == x))
        return 0.0f;
    return Clamp(x, lowest, highest);
}

inline unsigned NormalizedToByte(float x)
{
    x = ClampForConversion(x, 0.0f, 1.0f);
    return static_cast<unsigned>(0.5f + x * 255.0f);
}

inline unsigned NormalizedToWord(float x)
{
    x = ClampForConversion(x, 0.0f, 1.0f);
    return static_cast<unsigned>(0.5f + x * 65535.0f);
}

inline int NormalizedToSignedByte(float x)
{
    x = ClampForConversion(x, -1.0f, 1.0f);
    float v = 0.5f + x * 127.0f;
    if (v < 0.0f)
        v -= 0.99999994f;
    return static_cast<int>(v);
}

// Byte colour: r, g, b, a in memory order. Serialized as one 32-bit word "rgba".
class ColorRGBA32
{
public:
    std::uint8_t r, g, b, a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(std::uint8_t inR, std::uint8_t inG, std::uint8_t inB, std::uint8_t inA)
        : r(inR)
        , g(inG)
        , b(inB)
        , a(inA)
    {
    }
    explicit ColorRGBA32(const ColorRGBAf& c) { Set(c); }

    void Set(const ColorRGBAf& c)
    {
        r = static_cast<std::uint8_t>(NormalizedToByte(c.r));
        g = static_cast<std::uint8_t>(NormalizedToByte(c.g));
        b = static_cast<std::uint8_t>(NormalizedToByte(c.b));
        a = static_cast<std::uint8_t>(NormalizedToByte(c.a));
    }

    operator ColorRGBAf() const { return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

    std::uint8_t& operator[](int i) { return (&r)[i]; }
    const std::uint8_t& operator[](int i) const { return (&r)[i]; }

    std::uint32_t AsUInt32() const
    {
        std::uint32_t word;
        std::memcpy(&word, &r, sizeof word);
        return word;
    }
    void SetUInt32(std::uint32_t word) { std::memcpy(&r, &word, sizeof word); }

    ColorRGBA32& operator*=(const ColorRGBA32& c);

    bool operator==(const ColorRGBA32& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }

    static const char* GetTypeString() { return "ColorRGBA"; }

    // The word's bytes are r, g, b, a in memory order. A byte-swapping stream would reverse the
    // channels, so the word is swapped once more around the stream to keep the bytes in that order.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        std::uint32_t word = AsUInt32();
        const bool swap = transfer.ConvertEndianess();
        if (swap && !transfer.IsReading())
            word = SwapWordBytes(word);
        transfer.Transfer(word, "rgba");
        if (transfer.IsReading())
            SetUInt32(swap ? SwapWordBytes(word) : word);
    }

private:
    static std::uint32_t SwapWordBytes(std::uint32_t w) { return ByteSwapped(w); }
};

// a + floor((b - a) * f / 256) per channel, f in 0..256. Inline: particle colours blend one per
// particle a frame. The shift of a negative product rounds towards minus infinity on every compiler
// the engine builds with (and by the language from C++20).
inline ColorRGBA32 Lerp(const ColorRGBA32& x, const ColorRGBA32& y, int f)
{
    return ColorRGBA32(static_cast<std::uint8_t>(x.r + (((y.r - x.r) * f) >> 8)),
        static_cast<std::uint8_t>(x.g + (((y.g - x.g) * f) >> 8)),
        static_cast<std::uint8_t>(x.b + (((y.b - x.b) * f) >> 8)),
        static_cast<std::uint8_t>(x.a + (((y.a - x.a) * f) >> 8)));
}

// (a * (b + 1)) >> 8 per channel.
inline ColorRGBA32 operator*(const ColorRGBA32& x, const ColorRGBA32& y)
{
    return ColorRGBA32(static_cast<std::uint8_t>((x.r * (y.r + 1)) >> 8),
        static_cast<std::uint8_t>((x.g * (y.g + 1)) >> 8), static_cast<std::uint8_t>((x.b * (y.b + 1)) >> 8),
        static_cast<std::uint8_t>((x.a * (y.a + 1)) >> 8));
}

inline ColorRGBA32& ColorRGBA32::operator*=(const ColorRGBA32& c)
{
    *this = *this * c;
    return *this;
}

// RGBM: colour scaled into [0, range] with a shared multiplier in alpha.
ColorRGBAf DecodeRGBM(const ColorRGBA32& c, float range);
ColorRGBA32 EncodeRGBM(const ColorRGBAf& c, float range);
std::uint32_t DecodeRGBMChannel(std::uint32_t word, std::uint32_t multiplier, std::uint32_t mask, int shift);
