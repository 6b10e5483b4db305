#include "Runtime/Core/Hash/MurmurHash.h"

#include "Runtime/Core/Hash/HashWords.h"

namespace
{
const uint32_t kMurmur1Multiplier = 0xc6a4a793u;
const uint32_t kMurmur2Multiplier = 0x5bd1e995u;
const int kMurmur2Shift = 24;

inline void Murmur2Mix(uint32_t& hash, uint32_t k)
{
    k *= kMurmur2Multiplier;
    k ^= k >> kMurmur2Shift;
    k *= kMurmur2Multiplier;
    hash *= kMurmur2Multiplier;
    hash ^= k;
}

inline uint32_t Murmur2Tail(uint32_t hash, const uint8_t* tail, int remaining)
{
    switch (remaining)
    {
    case 3:
        hash ^= uint32_t(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        hash ^= uint32_t(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        hash ^= tail[0];
        hash *= kMurmur2Multiplier;
    }
    hash ^= hash >> 13;
    hash *= kMurmur2Multiplier;
    hash ^= hash >> 15;
    return hash;
}

} // namespace

uint32_t MurmurHash1(const void* key, int length, uint32_t seed)
{
    const uint32_t m = kMurmur1Multiplier;
    const uint8_t* data = static_cast<const uint8_t*>(key);
    uint32_t hash = seed ^ (uint32_t(length) * m);

    while (length >= 4)
    {
        hash += LoadUInt32(data);
        hash *= m;
        hash ^= hash >> 16;
        data += 4;
        length -= 4;
    }
    switch (length)
    {
    case 3:
        hash += uint32_t(data[2]) << 16;
        [[fallthrough]];
    case 2:
        hash += uint32_t(data[1]) << 8;
        [[fallthrough]];
    case 1:
        hash += data[0];
        hash *= m;
        hash ^= hash >> 16;
    }
    hash *= m;
    hash ^= hash >> 10;
    hash *= m;
    hash ^= hash >> 17;
    return hash;
}

// The unaligned load of this target already reads any address word-wise, so the aligned
// form only has to keep its name and its value.
uint32_t MurmurHash1Aligned(const void* key, int length, uint32_t seed)
{
    return MurmurHash1(key, length, seed);
}

uint32_t MurmurHash2(const void* key, int length, uint32_t seed)
{
    const uint8_t* data = static_cast<const uint8_t*>(key);
    uint32_t hash = seed ^ uint32_t(length);
    while (length >= 4)
    {
        Murmur2Mix(hash, LoadUInt32(data));
        data += 4;
        length -= 4;
    }
    return Murmur2Tail(hash, data, length);
}

uint32_t MurmurHashAligned2(const void* key, int length, uint32_t seed)
{
    return MurmurHash2(key, length, seed);
}

uint32_t MurmurHashNeutral2(const void* key, int length, uint32_t seed)
{
    const uint8_t* data = static_cast<const uint8_t*>(key);
    uint32_t hash = seed ^ uint32_t(length);
    while (length >= 4)
    {
        Murmur2Mix(hash, LoadUInt32(data));
        data += 4;
        length -= 4;
    }
    return Murmur2Tail(hash, data, length);
}

uint32_t MurmurHash2A(const void* key, int length, uint32_t seed)
{
    const uint8_t* data = static_cast<const uint8_t*>(key);
    const uint32_t totalLength = uint32_t(length);
    uint32_t hash = seed;
    while (length >= 4)
    {
        Murmur2Mix(hash, LoadUInt32(data));
        data += 4;
        length -= 4;
    }
    uint32_t tail = 0;
    switch (length)
    {
    case 3:
        tail ^= uint32_t(data[2]) << 16;
        [[fallthrough]];
    case 2:
        tail ^= uint32_t(data[1]) << 8;
        [[fallthrough]];
    case 1:
        tail ^= data[0];
    }
    Murmur2Mix(hash, tail);
    Murmur2Mix(hash, totalLength);
    hash ^= hash >> 13;
    hash *= kMurmur2Multiplier;
    hash ^= hash >> 15;
    return hash;
}

uint64_t MurmurHash64A(const void* key, int length, uint64_t seed)
{
    const uint64_t m = 0xc6a4a7935bd1e995ull;
    const int r = 47;
    const uint8_t* data = static_cast<const uint8_t*>(key);
    // The length widens with its sign, as in the published form.
    uint64_t hash = seed ^ (uint64_t(int64_t(length)) * m);

    for (int blocks = length / 8; blocks > 0; --blocks, data += 8)
    {
        uint64_t k = LoadUInt64(data);
        k *= m;
        k ^= k >> r;
        k *= m;
        hash ^= k;
        hash *= m;
    }
    switch (length & 7)
    {
    case 7:
        hash ^= uint64_t(data[6]) << 48;
        [[fallthrough]];
    case 6:
        hash ^= uint64_t(data[5]) << 40;
        [[fallthrough]];
    case 5:
        hash ^= uint64_t(data[4]) << 32;
        [[fallthrough]];
    case 4:
        hash ^= uint64_t(data[3]) << 24;
        [[fallthrough]];
    case 3:
        hash ^= uint64_t(data[2]) << 16;
        [[fallthrough]];
    case 2:
        hash ^= uint64_t(data[1]) << 8;
        [[fallthrough]];
    case 1:
        hash ^= uint64_t(data[0]);
        hash *= m;
    }
    hash ^= hash >> r;
    hash *= m;
    hash ^= hash >> r;
    return hash;
}

uint64_t MurmurHash64B(const void* key, int length, uint64_t seed)
{
    const uint8_t* data = static_cast<const uint8_t*>(key);
    uint32_t h1 = uint32_t(seed) ^ uint32_t(length);
    uint32_t h2 = uint32_t(seed >> 32);

    while (length >= 8)
    {
        Murmur2Mix(h1, LoadUInt32(data));
        Murmur2Mix(h2, LoadUInt32(data + 4));
        data += 8;
        length -= 8;
    }
    if (length >= 4)
    {
        Murmur2Mix(h1, LoadUInt32(data));
        data += 4;
        length -= 4;
    }
    switch (length)
    {
    case 3:
        h2 ^= uint32_t(data[2]) << 16;
        [[fallthrough]];
    case 2:
        h2 ^= uint32_t(data[1]) << 8;
        [[fallthrough]];
    case 1:
        h2 ^= data[0];
        h2 *= kMurmur2Multiplier;
    }
    const uint32_t m = kMurmur2Multiplier;
    h1 ^= h2 >> 18;
    h1 *= m;
    h2 ^= h1 >> 22;
    h2 *= m;
    h1 ^= h2 >> 17;
    h1 *= m;
    h2 ^= h1 >> 19;
    h2 *= m;
    return (uint64_t(h1) << 32) | h2;
}
