#pragma once

#include <cstddef>
#include <cstdint>

// A byte pattern that differs per block (by seed) and per byte, so a block that an allocator
// overlaps with another, or hands out twice, shows as a broken pattern.
inline void Fill(void* pointer, size_t size, uint8_t seed)
{
    uint8_t* bytes = static_cast<uint8_t*>(pointer);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
}

inline bool Holds(const void* pointer, size_t size, uint8_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(pointer);
    for (size_t i = 0; i < size; ++i)
    {
        if (bytes[i] != uint8_t(seed + i * 7))
            return false;
    }
    return true;
}
