#include "Runtime/Core/Math/Half.h"

#include <mutex>

std::uint16_t FloatToHalfConverter::s_Base[256];
std::uint8_t FloatToHalfConverter::s_Shift[256];
std::atomic<bool> FloatToHalfConverter::s_Built { false };
static std::once_flag s_BuildOnce;

void FloatToHalfConverter::InitializePrecomputeTables()
{
    std::call_once(s_BuildOnce, BuildTables);
}

void FloatToHalfConverter::BuildTables()
{
    for (int e = -127; e <= 128; ++e)
    {
        int index = e + 127;
        if (e < -24)
        {
            // Too small even for a half subnormal: a signed zero.
            s_Base[index] = 0;
            s_Shift[index] = 24;
        }
        else if (e < -14)
        {
            s_Base[index] = static_cast<std::uint16_t>(0x0400 >> (-e - 14));
            s_Shift[index] = static_cast<std::uint8_t>(-e - 1);
        }
        else if (e <= 15)
        {
            s_Base[index] = static_cast<std::uint16_t>((e + 15) << 10);
            s_Shift[index] = 13;
        }
        else
        {
            // Overflow becomes infinity; infinity and NaN keep the top mantissa bits.
            s_Base[index] = 0x7C00;
            s_Shift[index] = e == 128 ? 13 : 24;
        }
    }
    s_Built.store(true, std::memory_order_release);
}

void HalfToFloat(std::uint16_t h, float& out)
{
    std::uint32_t sign = static_cast<std::uint32_t>(h & 0x8000u) << 16;
    std::uint32_t m = h & 0x7FFFu;
    std::uint32_t bits;
    if (m == 0)
    {
        bits = sign;
        std::memcpy(&out, &bits, sizeof out);
        return;
    }

    std::uint32_t b = m << 13;
    const std::uint32_t kExponentMask = 0x0F800000u; // the half exponent bits after the shift
    float magnitude;
    if ((b & kExponentMask) == 0)
    {
        // Subnormal half: build 1.m * 2^-14 and remove the implicit one.
        bits = b + 113u * (1u << 23);
        std::memcpy(&magnitude, &bits, sizeof magnitude);
        magnitude -= 0.00006103515625f;
    }
    else
    {
        bits = (b & kExponentMask) == kExponentMask ? b + 224u * (1u << 23) : b + 112u * (1u << 23);
        std::memcpy(&magnitude, &bits, sizeof magnitude);
    }
    std::memcpy(&bits, &magnitude, sizeof bits);
    bits |= sign;
    std::memcpy(&out, &bits, sizeof out);
}
