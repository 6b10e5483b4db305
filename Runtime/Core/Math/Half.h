#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

// Float to half-float conversion through tables indexed by the float's biased exponent. Truncates,
// never rounds; NaN payload bits survive.
class FloatToHalfConverter
{
public:
    // Built on first use; concurrent first uses wait for one build.
    static void InitializePrecomputeTables();

    static std::uint16_t Convert(float f)
    {
        if (!s_Built.load(std::memory_order_acquire))
            InitializePrecomputeTables();
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        std::uint32_t exponent = (bits >> 23) & 0xFF;
        std::uint32_t sign = (bits >> 16) & 0x8000u;
        std::uint32_t mantissa = bits & 0x007FFFFFu;
        return static_cast<std::uint16_t>(s_Base[exponent] | sign | (mantissa >> s_Shift[exponent]));
    }

    static bool IsBuilt() { return s_Built.load(std::memory_order_acquire); }

private:
    static std::uint16_t s_Base[256];
    static std::uint8_t s_Shift[256];
    static std::atomic<bool> s_Built;

    static void BuildTables();
};

inline std::uint16_t FloatToHalf(float f)
{
    return FloatToHalfConverter::Convert(f);
}

void HalfToFloat(std::uint16_t h, float& out);

// Floating-point exceptions stay as the platform sets them.
inline void InitFloatExceptions() { }
