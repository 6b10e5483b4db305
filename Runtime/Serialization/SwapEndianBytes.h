#pragma once

#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reverses the bytes of a 16-, 32- or 64-bit value in place; single bytes stay as they are.
// Transfers swap values they have already copied; bytes still in a buffer are loaded with
// LoadBigEndian or read through a BoundedReader instead.
template<typename T>
inline void SwapEndianBytes(T& value)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "a basic value");
    value = ByteSwapped(value);
}

// Reverse the bytes of each of count 16-, 32- or 64-bit values in place, with the widest vector
// shuffles the CPU offers.
void SwapEndianArray16(void* values, size_t count);
void SwapEndianArray32(void* values, size_t count);
void SwapEndianArray64(void* values, size_t count);

// Reverses the bytes of every value of an array; single bytes stay as they are.
template<typename T>
inline void SwapEndianArray(T* values, size_t count)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "basic values");
    if constexpr (sizeof(T) == 2)
        SwapEndianArray16(values, count);
    else if constexpr (sizeof(T) == 4)
        SwapEndianArray32(values, count);
    else if constexpr (sizeof(T) == 8)
        SwapEndianArray64(values, count);
}
