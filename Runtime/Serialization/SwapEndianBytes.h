#pragma once

#include "Runtime/Core/Utilities/ByteOrder.h"

// Reverses the bytes of a 16-, 32- or 64-bit value in place; single bytes stay as they are.
// Transfers swap values they have already copied; bytes still in a buffer are loaded with
// LoadBigEndian or read through a BoundedReader instead.
template<typename T>
inline void SwapEndianBytes(T& value)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "a basic value");
    value = ByteSwapped(value);
}
