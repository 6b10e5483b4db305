#include "Runtime/Core/Hash/MurmurHash3.h"

#include "Runtime/Core/Hash/HashWords.h"

namespace
{
inline uint32_t FinalMix32(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

inline uint64_t FinalMix64(uint64_t k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
}

// The count bytes from tail[first] as a little-endian word: tail[first] is the lowest byte.
inline uint32_t GatherTail32(const uint8_t* tail, int first, int count)
{
    uint32_t k = 0;
    for (int i = count - 1; i >= 0; --i)
        k = (k << 8) | tail[first + i];
    return k;
}

inline uint64_t GatherTail64(const uint8_t* tail, int first, int count)
{
    uint64_t k = 0;
    for (int i = count - 1; i >= 0; --i)
        k = (k << 8) | tail[first + i];
    return k;
}
} // namespace

void MurmurHash3_x86_32(const void* key, int length, uint32_t seed, void* out)
{
    const uint8_t* data = static_cast<const uint8_t*>(key);
    const int blockCount = length / 4;
    const uint32_t c1 = 0xcc9e2d51u;
    const uint32_t c2 = 0x1b873593u;
    uint32_t h1 = seed;

    for (int i = 0; i < blockCount; ++i)
    {
        uint32_t k1 = LoadUInt32(data + i * 4);
        k1 *= c1;
        k1 = RotateLeft32(k1, 15);
        k1 *= c2;
        h1 ^= k1;
        h1 = RotateLeft32(h1, 13);
        h1 = h1 * 5 + 0xe6546b64u;
    }

    const int tailCount = length & 3;
    if (tailCount != 0)
    {
        uint32_t k1 = GatherTail32(data + blockCount * 4, 0, tailCount);
        k1 *= c1;
        k1 = RotateLeft32(k1, 15);
        k1 *= c2;
        h1 ^= k1;
    }

    h1 ^= uint32_t(length);
    h1 = FinalMix32(h1);
    memcpy(out, &h1, sizeof(h1));
}

void MurmurHash3_x86_128(const void* key, int length, uint32_t seed, void* out)
{
    const uint8_t* data = static_cast<const uint8_t*>(key);
    const int blockCount = length / 16;
    uint32_t h1 = seed, h2 = seed, h3 = seed, h4 = seed;
    const uint32_t c1 = 0x239b961bu;
    const uint32_t c2 = 0xab0e9789u;
    const uint32_t c3 = 0x38b34ae5u;
    const uint32_t c4 = 0xa1e38b93u;

    for (int i = 0; i < blockCount; ++i)
    {
        const uint8_t* block = data + i * 16;
        uint32_t k1 = LoadUInt32(block);
        uint32_t k2 = LoadUInt32(block + 4);
        uint32_t k3 = LoadUInt32(block + 8);
        uint32_t k4 = LoadUInt32(block + 12);

        k1 *= c1;
        k1 = RotateLeft32(k1, 15);
        k1 *= c2;
        h1 ^= k1;
        h1 = RotateLeft32(h1, 19);
        h1 += h2;
        h1 = h1 * 5 + 0x561ccd1bu;

        k2 *= c2;
        k2 = RotateLeft32(k2, 16);
        k2 *= c3;
        h2 ^= k2;
        h2 = RotateLeft32(h2, 17);
        h2 += h3;
        h2 = h2 * 5 + 0x0bcaa747u;

        k3 *= c3;
        k3 = RotateLeft32(k3, 17);
        k3 *= c4;
        h3 ^= k3;
        h3 = RotateLeft32(h3, 15);
        h3 += h4;
        h3 = h3 * 5 + 0x96cd1c35u;

        k4 *= c4;
        k4 = RotateLeft32(k4, 18);
        k4 *= c1;
        h4 ^= k4;
        h4 = RotateLeft32(h4, 13);
        h4 += h1;
        h4 = h4 * 5 + 0x32ac3b17u;
    }

    const uint8_t* tail = data + blockCount * 16;
    const int tailCount = length & 15;
    if (tailCount > 12)
    {
        uint32_t k4 = GatherTail32(tail, 12, tailCount - 12);
        k4 *= c4;
        k4 = RotateLeft32(k4, 18);
        k4 *= c1;
        h4 ^= k4;
    }
    if (tailCount > 8)
    {
        uint32_t k3 = GatherTail32(tail, 8, tailCount > 12 ? 4 : tailCount - 8);
        k3 *= c3;
        k3 = RotateLeft32(k3, 17);
        k3 *= c4;
        h3 ^= k3;
    }
    if (tailCount > 4)
    {
        uint32_t k2 = GatherTail32(tail, 4, tailCount > 8 ? 4 : tailCount - 4);
        k2 *= c2;
        k2 = RotateLeft32(k2, 16);
        k2 *= c3;
        h2 ^= k2;
    }
    if (tailCount > 0)
    {
        uint32_t k1 = GatherTail32(tail, 0, tailCount > 4 ? 4 : tailCount);
        k1 *= c1;
        k1 = RotateLeft32(k1, 15);
        k1 *= c2;
        h1 ^= k1;
    }

    const uint32_t len = uint32_t(length);
    h1 ^= len;
    h2 ^= len;
    h3 ^= len;
    h4 ^= len;
    h1 += h2;
    h1 += h3;
    h1 += h4;
    h2 += h1;
    h3 += h1;
    h4 += h1;
    h1 = FinalMix32(h1);
    h2 = FinalMix32(h2);
    h3 = FinalMix32(h3);
    h4 = FinalMix32(h4);
    h1 += h2;
    h1 += h3;
    h1 += h4;
    h2 += h1;
    h3 += h1;
    h4 += h1;

    const uint32_t result[4] = { h1, h2, h3, h4 };
    memcpy(out, result, sizeof(result));
}

void MurmurHash3_x64_128(const void* key, int length, uint32_t seed, void* out)
{
    const uint8_t* data = static_cast<const uint8_t*>(key);
    const int blockCount = length / 16;
    uint64_t h1 = seed;
    uint64_t h2 = seed;
    const uint64_t c1 = 0x87c37b91114253d5ull;
    const uint64_t c2 = 0x4cf5ad432745937full;

    for (int i = 0; i < blockCount; ++i)
    {
        uint64_t k1 = LoadUInt64(data + i * 16);
        uint64_t k2 = LoadUInt64(data + i * 16 + 8);

        k1 *= c1;
        k1 = RotateLeft64(k1, 31);
        k1 *= c2;
        h1 ^= k1;
        h1 = RotateLeft64(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729u;

        k2 *= c2;
        k2 = RotateLeft64(k2, 33);
        k2 *= c1;
        h2 ^= k2;
        h2 = RotateLeft64(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5u;
    }

    const uint8_t* tail = data + blockCount * 16;
    const int tailCount = length & 15;
    if (tailCount > 8)
    {
        uint64_t k2 = GatherTail64(tail, 8, tailCount - 8);
        k2 *= c2;
        k2 = RotateLeft64(k2, 33);
        k2 *= c1;
        h2 ^= k2;
    }
    if (tailCount > 0)
    {
        uint64_t k1 = GatherTail64(tail, 0, tailCount > 8 ? 8 : tailCount);
        k1 *= c1;
        k1 = RotateLeft64(k1, 31);
        k1 *= c2;
        h1 ^= k1;
    }

    h1 ^= uint64_t(length);
    h2 ^= uint64_t(length);
    h1 += h2;
    h2 += h1;
    h1 = FinalMix64(h1);
    h2 = FinalMix64(h2);
    h1 += h2;
    h2 += h1;

    const uint64_t result[2] = { h1, h2 };
    memcpy(out, result, sizeof(result));
}
