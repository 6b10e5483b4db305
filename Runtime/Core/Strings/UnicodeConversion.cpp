#include "Runtime/Core/Strings/UnicodeConversion.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
const uint32_t kReplacementCharacter = 0xFFFD;
const uint32_t kMaxBMP = 0xFFFF;
const uint32_t kMaxUTF16 = 0x10FFFF;
const uint32_t kHighSurrogateStart = 0xD800;
const uint32_t kHighSurrogateEnd = 0xDBFF;
const uint32_t kLowSurrogateStart = 0xDC00;
const uint32_t kLowSurrogateEnd = 0xDFFF;

// Continuation bytes by lead byte.
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// Subtracted after summing the bytes shifted by six bits each: removes the marker bits.
const uint32_t kOffsetsFromUTF8[6] = { 0x00000000, 0x00003080, 0x000E2080, 0x03C82080, 0xFA082080, 0x82082080 };

const uint8_t kFirstByteMark[5] = { 0x00, 0x00, 0xC0, 0xE0, 0xF0 };

// The well-formed byte sequences of UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsLegalUTF8Sequence(const uint8_t* source, int length)
{
    const uint8_t lead = source[0];
    switch (length)
    {
    case 0:
        return lead < 0x80;
    case 1:
    case 2:
    case 3:
        break;
    default:
        return false;
    }
    if (lead < 0xC2 || lead > 0xF4)
        return false;
    for (int i = 1; i <= length; ++i)
    {
        if (source[i] < 0x80 || source[i] > 0xBF)
            return false;
    }
    const uint8_t first = source[1];
    switch (lead)
    {
    case 0xE0:
        return first >= 0xA0;
    case 0xED:
        return first <= 0x9F;
    case 0xF0:
        return first >= 0x90;
    case 0xF4:
        return first <= 0x8F;
    default:
        return true;
    }
}

uint32_t DecodeUTF8Sequence(const uint8_t* source, int trailing)
{
    uint32_t value = 0;
    for (int i = 0; i < trailing; ++i)
    {
        value += source[i];
        value <<= 6;
    }
    value += source[trailing];
    return value - kOffsetsFromUTF8[trailing];
}

int EncodedUTF8Length(uint32_t value)
{
    if (value < 0x80)
        return 1;
    if (value < 0x800)
        return 2;
    if (value < 0x10000)
        return 3;
    return 4;
}

void EncodeUTF8(uint32_t value, int length, uint8_t* out)
{
    for (int i = length - 1; i > 0; --i)
    {
        out[i] = static_cast<uint8_t>((value | 0x80) & 0xBF);
        value >>= 6;
    }
    out[0] = static_cast<uint8_t>(value | kFirstByteMark[length]);
}

bool IsSurrogate(uint32_t value)
{
    return value >= kHighSurrogateStart && value <= kLowSurrogateEnd;
}

// The sequence that starts at source: kConversionOK with its value and trailing byte count,
// kSourceExhausted when it runs past sourceEnd, kSourceIllegal when it is ill-formed.
ConversionResult ReadUTF8Sequence(const uint8_t* source, const uint8_t* sourceEnd, uint32_t& value, int& trailing)
{
    trailing = TrailingBytes(*source);
    if (trailing >= sourceEnd - source)
        return kSourceExhausted;
    if (!IsLegalUTF8Sequence(source, trailing))
        return kSourceIllegal;
    value = DecodeUTF8Sequence(source, trailing);
    return kConversionOK;
}
} // namespace

ConversionResult ConvertUTF8toUTF16Core(const uint8_t** sourceStart, const uint8_t* sourceEnd, uint16_t** targetStart,
    uint16_t* targetEnd, ConversionFlags flags)
{
    ConversionResult result = kConversionOK;
    const uint8_t* source = *sourceStart;
    uint16_t* target = *targetStart;
    while (source < sourceEnd)
    {
        uint32_t value = 0;
        int trailing = 0;
        result = ReadUTF8Sequence(source, sourceEnd, value, trailing);
        if (result != kConversionOK)
            break;
        const bool needsPair = value > kMaxBMP && value <= kMaxUTF16;
        if (target + (needsPair ? 2 : 1) > targetEnd)
        {
            result = kTargetExhausted;
            break;
        }
        if (needsPair)
        {
            const uint32_t offset = value - 0x10000;
            *target++ = static_cast<uint16_t>(kHighSurrogateStart + (offset >> 10));
            *target++ = static_cast<uint16_t>(kLowSurrogateStart + (offset & 0x3FF));
        }
        else if (value <= kMaxBMP && !IsSurrogate(value))
        {
            *target++ = static_cast<uint16_t>(value);
        }
        else if (flags == kLenientConversion)
        {
            *target++ = static_cast<uint16_t>(kReplacementCharacter);
        }
        else
        {
            // The sequence stays unconsumed.
            result = kSourceIllegal;
            break;
        }
        source += trailing + 1;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF8toUTF32Core(
    const uint8_t** sourceStart, const uint8_t* sourceEnd, uint32_t** targetStart, uint32_t* targetEnd, ConversionFlags)
{
    ConversionResult result = kConversionOK;
    const uint8_t* source = *sourceStart;
    uint32_t* target = *targetStart;
    while (source < sourceEnd)
    {
        uint32_t value = 0;
        int trailing = 0;
        result = ReadUTF8Sequence(source, sourceEnd, value, trailing);
        if (result != kConversionOK)
            break;
        if (target >= targetEnd)
        {
            result = kTargetExhausted;
            break;
        }
        *target++ = value;
        source += trailing + 1;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

size_t NarrowLeadingASCII(const uint16_t* units, size_t count, char* out)
{
    // Whole blocks while none of their units is above 0x7F, then one by one up to the first other.
    // A block is narrowed into a local first, so the compiler sees no overlap and uses vectors.
    const size_t kBlock = 32;
    size_t ascii = 0;
    for (; ascii + kBlock <= count; ascii += kBlock)
    {
        uint16_t any = 0;
        char block[kBlock];
        for (size_t index = 0; index < kBlock; ++index)
        {
            any |= units[ascii + index];
            block[index] = static_cast<char>(units[ascii + index]);
        }
        if ((any & 0xFF80u) != 0)
            break;
        memcpy(out + ascii, block, kBlock);
    }
    while (ascii < count && units[ascii] < 0x80)
    {
        out[ascii] = static_cast<char>(units[ascii]);
        ++ascii;
    }
    return ascii;
}

ConversionResult ConvertUTF16toUTF8Core(const uint16_t** sourceStart, const uint16_t* sourceEnd, uint8_t** targetStart,
    uint8_t* targetEnd, ConversionFlags flags)
{
    ConversionResult result = kConversionOK;
    const uint16_t* source = *sourceStart;
    uint8_t* target = *targetStart;
    while (source < sourceEnd)
    {
        // A run of ASCII is copied a byte a unit, without the encoder's length and range tests.
        const ptrdiff_t room = std::min<ptrdiff_t>(sourceEnd - source, targetEnd - target);
        const size_t ascii
            = room > 0 ? NarrowLeadingASCII(source, static_cast<size_t>(room), reinterpret_cast<char*>(target)) : 0;
        source += ascii;
        target += ascii;
        if (source == sourceEnd)
            break;
        const uint16_t* unitStart = source;
        uint32_t value = *source++;
        if (value >= kHighSurrogateStart && value <= kHighSurrogateEnd && source < sourceEnd)
        {
            const uint32_t next = *source;
            if (next >= kLowSurrogateStart && next <= kLowSurrogateEnd)
            {
                value = ((value - kHighSurrogateStart) << 10) + (next - kLowSurrogateStart) + 0x10000;
                ++source;
            }
            else if (flags == kStrictConversion)
            {
                source = unitStart;
                result = kSourceIllegal;
                break;
            }
        }
        else if (flags == kStrictConversion && value >= kLowSurrogateStart && value <= kLowSurrogateEnd)
        {
            source = unitStart;
            result = kSourceIllegal;
            break;
        }
        const int length = EncodedUTF8Length(value);
        if (length > targetEnd - target)
        {
            source = unitStart;
            result = kTargetExhausted;
            break;
        }
        EncodeUTF8(value, length, target);
        target += length;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF32toUTF8Core(
    const uint32_t** sourceStart, const uint32_t* sourceEnd, uint8_t** targetStart, uint8_t* targetEnd, ConversionFlags)
{
    ConversionResult result = kConversionOK;
    const uint32_t* source = *sourceStart;
    uint8_t* target = *targetStart;
    while (source < sourceEnd)
    {
        uint32_t value = *source;
        if (value > 0x1FFFFF)
            value = kReplacementCharacter;
        const int length = EncodedUTF8Length(value);
        if (length > targetEnd - target)
        {
            result = kTargetExhausted;
            break;
        }
        EncodeUTF8(value, length, target);
        target += length;
        ++source;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool IsStringValidUTF8(const char* text, size_t byteCount)
{
    const uint8_t* at = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = at + byteCount;
    while (at < end)
    {
        const uint8_t lead = *at;
        int length;
        uint32_t value;
        uint32_t minimum;
        if (lead < 0x80)
        {
            ++at;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            value = lead & 0x1F;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            return false;
        }
        if (end - at < length)
            return false;
        for (int i = 1; i < length; ++i)
        {
            if ((at[i] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (at[i] & 0x3F);
        }
        if (value < minimum)
            return false;
        at += length;
    }
    return true;
}

// The public forms: the lenient core over the whole input into a buffer of the given capacity;
// only an ill-formed input fails, with a count of 0.
template<typename From, typename To>
static bool ConvertWhole(const From* input, size_t inputCount, To* output, size_t outputCapacity,
    ConversionResult (*core)(const From**, const From*, To**, To*, ConversionFlags), int* outCount)
{
    const From* source = input;
    To* target = output;
    if (core(&source, input + inputCount, &target, output + outputCapacity, kLenientConversion) == kSourceIllegal)
    {
        *outCount = 0;
        return false;
    }
    *outCount = static_cast<int>(target - output);
    return true;
}

bool ConvertUTF8toUTF16(const char* utf8, size_t byteCount, uint16_t* out, int* outUnitCount)
{
    return ConvertWhole(
        reinterpret_cast<const uint8_t*>(utf8), byteCount, out, byteCount, ConvertUTF8toUTF16Core, outUnitCount);
}

bool ConvertUTF16toUTF8(const uint16_t* utf16, size_t unitCount, char* out, int* outByteCount)
{
    return ConvertWhole(
        utf16, unitCount, reinterpret_cast<uint8_t*>(out), unitCount * 4, ConvertUTF16toUTF8Core, outByteCount);
}

bool ConvertUTF8toUTF32(const char* utf8, size_t byteCount, uint32_t* out, int* outUnitCount)
{
    return ConvertWhole(
        reinterpret_cast<const uint8_t*>(utf8), byteCount, out, byteCount, ConvertUTF8toUTF32Core, outUnitCount);
}

bool ConvertUTF32toUTF8(const uint32_t* utf32, size_t unitCount, char* out, int* outByteCount)
{
    return ConvertWhole(
        utf32, unitCount, reinterpret_cast<uint8_t*>(out), unitCount * 4, ConvertUTF32toUTF8Core, outByteCount);
}
