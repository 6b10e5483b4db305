#include "Runtime/Core/Strings/NumberConversion.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int StringToInt(const char* text)
{
    return static_cast<int>(atol(text));
}

uint64_t StringToUInt64(const char* text)
{
    return strtoull(text, nullptr, 10);
}

float SimpleStringToFloat(const char* text, int* outCharactersUsed)
{
    const char* at = text;
    bool negative = false;
    if (*at == '+' || *at == '-')
    {
        negative = *at == '-';
        ++at;
    }
    double value = 0.0;
    while (*at >= '0' && *at <= '9')
        value = value * 10.0 + (*at++ - '0');
    if (*at == '.')
    {
        ++at;
        double factor = 0.1;
        while (*at >= '0' && *at <= '9')
        {
            value += (*at++ - '0') * factor;
            factor *= 0.1;
        }
    }
    if (negative)
        value = -value;
    if (outCharactersUsed != nullptr)
        *outCharactersUsed = static_cast<int>(at - text);
    return static_cast<float>(value);
}

template<typename T>
static VeltoStr PrintNumber(const char* format, T value)
{
    char buffer[255];
    snprintf(buffer, sizeof(buffer), format, value);
    return VeltoStr(buffer);
}

VeltoStr IntToString(int32_t value)
{
    return PrintNumber("%i", value);
}

VeltoStr UnsignedIntToString(uint32_t value)
{
    return PrintNumber("%u", value);
}

VeltoStr Int64ToString(int64_t value)
{
    return PrintNumber("%lli", static_cast<long long>(value));
}

VeltoStr UnsignedInt64ToString(uint64_t value)
{
    return PrintNumber("%llu", static_cast<unsigned long long>(value));
}

VeltoStr DoubleToString(double value)
{
    return PrintNumber("%f", value);
}

VeltoStr FloatToString(float value, const char* format)
{
    if (std::isnan(value))
        return VeltoStr("NaN");
    if (value < -FLT_MAX)
        return VeltoStr("-Infinity");
    if (value > FLT_MAX)
        return VeltoStr("Infinity");
    char buffer[255];
    snprintf(buffer, sizeof(buffer), format, static_cast<double>(value));
    return VeltoStr(buffer);
}

static uint32_t ReleaseType(char letter)
{
    switch (letter)
    {
    case 'd':
    case 'D':
        return 1;
    case 'a':
    case 'A':
        return 2;
    case 'b':
    case 'B':
        return 3;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        return 4;
    // 'z' marks this engine's own builds, which pack like patch releases.
    case 'p':
    case 'P':
    case 'z':
    case 'Z':
        return 5;
    default:
        return 0;
    }
}

// Digits are not validated: any byte gives some nibble.
static uint32_t DigitValue(char c)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(c) - '0');
}

uint32_t GetNumericVersion(const char* version)
{
    if (version == nullptr || *version == '\0')
        return 0;
    const char* at = version;
    uint32_t majorTens = 0;
    uint32_t majorUnits = DigitValue(*at++);
    if (*at >= '0' && *at <= '8')
    {
        majorTens = majorUnits;
        majorUnits = DigitValue(*at++);
    }
    uint32_t parts[2] = { 0, 0 };
    for (uint32_t& part : parts)
    {
        if (*at != '.')
            continue;
        ++at;
        if (*at != '\0')
            part = DigitValue(*at++);
    }
    char letter = 'r';
    if (*at != '\0')
        letter = *at++;
    uint32_t build = 0;
    for (int i = 0; i < 3 && *at != '\0'; ++i)
        build = build * 10 + DigitValue(*at++);

    return (majorTens % 10) << 28 | (majorUnits % 10) << 24 | (parts[0] % 10) << 20 | (parts[1] % 10) << 16
        | ReleaseType(letter) << 13 | (build / 100 % 10) << 8 | (build / 10 % 10) << 4 | (build % 10);
}
