#pragma once

#include <cstddef>
#include <cstdint>

// Conversions between UTF-8 (engine strings), UTF-16 (managed strings, text rendering) and UTF-32.
// Ill-formed input makes a whole conversion fail: false with a count of 0. An incomplete sequence
// at the end of UTF-8 input is left out. Characters above U+FFFF become surrogate pairs in UTF-16.

enum ConversionResult
{
    kConversionOK = 0,
    kSourceExhausted = 1,
    kTargetExhausted = 2,
    kSourceIllegal = 3
};

enum ConversionFlags
{
    kStrictConversion = 0,
    // Surrogates and out-of-range values become U+FFFD instead of failing.
    kLenientConversion = 1
};

// The core steps; they advance the source and target pointers past what they consumed and wrote.
ConversionResult ConvertUTF8toUTF16Core(
    const uint8_t** source, const uint8_t* sourceEnd, uint16_t** target, uint16_t* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8Core(
    const uint16_t** source, const uint16_t* sourceEnd, uint8_t** target, uint8_t* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32Core(
    const uint8_t** source, const uint8_t* sourceEnd, uint32_t** target, uint32_t* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8Core(
    const uint32_t** source, const uint32_t* sourceEnd, uint8_t** target, uint8_t* targetEnd, ConversionFlags flags);

// Copies the leading run of units below 0x80 a byte each into out (which holds count bytes) and
// answers its length: most text scripts hand over (JSON, names, paths) is ASCII throughout.
size_t NarrowLeadingASCII(const uint16_t* units, size_t count, char* out);

// A looser test than the conversions: encoded surrogates and values up to 0x1FFFFF pass.
bool IsStringValidUTF8(const char* text, size_t byteCount);

// The output must hold one unit per input byte.
bool ConvertUTF8toUTF16(const char* utf8, size_t byteCount, uint16_t* out, int* outUnitCount);
// The output must hold four bytes per input unit.
bool ConvertUTF16toUTF8(const uint16_t* utf16, size_t unitCount, char* out, int* outByteCount);
// The output must hold one unit per input byte.
bool ConvertUTF8toUTF32(const char* utf8, size_t byteCount, uint32_t* out, int* outUnitCount);
// The output must hold four bytes per input unit.
bool ConvertUTF32toUTF8(const uint32_t* utf32, size_t unitCount, char* out, int* outByteCount);

// Growable arrays (resize, data) and strings: sized for the worst case, then cut to what was written.
template<typename UnitArray>
bool ConvertUTF8toUTF16(const char* utf8, size_t byteCount, UnitArray& out)
{
    out.resize(byteCount);
    int written = 0;
    const bool converted = ConvertUTF8toUTF16(utf8, byteCount, out.data(), &written);
    out.resize(static_cast<size_t>(written));
    return converted;
}
template<typename UnitArray>
bool ConvertUTF8toUTF32(const char* utf8, size_t byteCount, UnitArray& out)
{
    out.resize(byteCount);
    int written = 0;
    const bool converted = ConvertUTF8toUTF32(utf8, byteCount, out.data(), &written);
    out.resize(static_cast<size_t>(written));
    return converted;
}
template<typename StringType>
bool ConvertUTF16toUTF8(const uint16_t* utf16, size_t unitCount, StringType& out)
{
    out.resize(unitCount * 4);
    int written = 0;
    const bool converted = ConvertUTF16toUTF8(utf16, unitCount, &out[0], &written);
    out.resize(static_cast<size_t>(written));
    return converted;
}
template<typename StringType>
bool ConvertUTF32toUTF8(const uint32_t* utf32, size_t unitCount, StringType& out)
{
    out.resize(unitCount * 4);
    int written = 0;
    const bool converted = ConvertUTF32toUTF8(utf32, unitCount, &out[0], &written);
    out.resize(static_cast<size_t>(written));
    return converted;
}
