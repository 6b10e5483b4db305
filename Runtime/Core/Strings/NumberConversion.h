#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstdint>

// Decimal integer parse as atol: leading white space, optional sign, digits; 0 when nothing parses.
int StringToInt(const char* text);
uint64_t StringToUInt64(const char* text);
// Sign, digits and an optional '.' with fraction digits; no exponent, locale or special values.
// The count receives the number of characters used.
float SimpleStringToFloat(const char* text, int* outCharactersUsed = nullptr);

VeltoStr IntToString(int32_t value);
VeltoStr UnsignedIntToString(uint32_t value);
VeltoStr Int64ToString(int64_t value);
VeltoStr UnsignedInt64ToString(uint64_t value);
// Six decimals.
VeltoStr DoubleToString(double value);
// "NaN", "-Infinity" and "Infinity" for the special values, else the format applied to the value.
VeltoStr FloatToString(float value, const char* format = "%f");

// Packs "major.minor.fix<release letter><build>" (as "5.3.4z4") into 32 bits: major tens and units,
// minor, fix, release type (3 bits) and the three build digits, one nibble each.
uint32_t GetNumericVersion(const char* version);
