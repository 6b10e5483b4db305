#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

// The power of ten of the first significant digit of a JSON number's text with the given digits
// (past its sign): 2 for "123.4", -3 for "0.00123", 5 for "1.5e5". The exponent saturates far
// beyond the doubles' range, so no text makes it overflow. A zero gives the exponent's own value.
// Only numbers past the doubles' range need it: kept out of line, out of the parse's own loop.
__attribute__((noinline, cold)) inline int64_t JSONNumberLeadingPowerOfTen(const char* digits, const char* end)
{
    const int64_t kSaturated = int64_t(1) << 40;
    int64_t power = -1;
    bool significant = false;
    const char* c = digits;
    for (; c != end && *c >= '0' && *c <= '9'; ++c)
    {
        significant = significant || *c != '0';
        power += significant ? 1 : 0;
    }
    if (c != end && *c == '.')
        for (++c; c != end && *c >= '0' && *c <= '9'; ++c)
        {
            if (!significant)
            {
                significant = *c != '0';
                power -= significant ? 0 : 1;
            }
        }
    if (!significant)
        power = 0;
    if (c != end && (*c == 'e' || *c == 'E'))
    {
        ++c;
        const bool negative = c != end && *c == '-';
        if (c != end && (*c == '-' || *c == '+'))
            ++c;
        int64_t exponent = 0;
        for (; c != end && *c >= '0' && *c <= '9'; ++c)
            exponent = exponent < kSaturated ? exponent * 10 + (*c - '0') : kSaturated;
        power += negative ? -exponent : exponent;
    }
    return power;
}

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
    bool integral = true;
    for (const char* c = digits; c != end; ++c)
        if (*c == '.' || *c == 'e' || *c == 'E')
        {
            integral = false;
            break;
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
        // Past the doubles' range: a number below one (its first digit after the point, by its
        // digits and exponent together) is below the smallest double and reads as zero, one above
        // it as infinity, each of the number's sign.
        const bool tiny = JSONNumberLeadingPowerOfTen(digits, end) < 0;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        value = minus ? -value : value;
    }
    return handler.Double(value);
}
