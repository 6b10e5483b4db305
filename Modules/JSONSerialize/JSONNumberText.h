#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

// A number's text as the parser accepted it (JSON's grammar, so no blanks, no leading '+' and no
// non-numbers) handed to a handler as the parser itself would hand it: an integer of at most 64
// bits as Uint, Uint64, Int or Int64 by the same ranges, anything else as the double nearest the
// text. The library reads such a double either a unit or two off for some numbers of many digits,
// or, asked to round exactly, through an undefined step for a zero with a far exponent; this reads
// every one correctly rounded and without either.
template<class Handler>
bool HandleJSONNumberText(Handler& handler, const char* text, size_t length)
{
    const char* const end = text + length;
    const bool minus = length > 0 && text[0] == '-';
    const char* const digits = text + (minus ? 1 : 0);
    const char* exponent = nullptr;
    bool integral = true;
    for (const char* c = digits; c != end; ++c)
    {
        if (*c == '.')
            integral = false;
        else if (*c == 'e' || *c == 'E')
        {
            integral = false;
            exponent = c + 1;
            break;
        }
    }
    if (integral)
    {
        uint64_t magnitude = 0;
        const std::from_chars_result read = std::from_chars(digits, end, magnitude);
        if (read.ec == std::errc() && read.ptr == end)
        {
            if (!minus)
                return magnitude <= std::numeric_limits<uint32_t>::max()
                    ? handler.Uint(static_cast<unsigned>(magnitude))
                    : handler.Uint64(magnitude);
            // The negation in unsigned arithmetic is exact for every magnitude up to the most
            // negative value of the type.
            if (magnitude <= uint64_t(1) << 31)
                return handler.Int(static_cast<int>(static_cast<int64_t>(0 - magnitude)));
            if (magnitude <= uint64_t(1) << 63)
                return handler.Int64(static_cast<int64_t>(0 - magnitude));
        }
    }
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(text, end, value);
    if (read.ec == std::errc::result_out_of_range)
    {
        // Past the doubles' range: below the smallest (a negative exponent) it is a zero, above
        // the largest an infinity, each of the number's sign.
        const bool tiny = exponent != nullptr && exponent != end && *exponent == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        value = minus ? -value : value;
    }
    return handler.Double(value);
}
