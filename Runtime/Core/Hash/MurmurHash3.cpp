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
template<typename Word>
inline Word GatherTail(const uint8_t* tail, int first, int count)
{
    Word k = 0;
    for (int i = count - 1; i >= 0; --i)
        k = (k << 8) | tail[first + i];
    return k;
}

// Folds the four lanes of the 128-bit x86 hash into each other, before and after the final mix.
inline void SumLanes(uint32_t& h1, uint32_t& h2, uint32_t& h3, uint32_t& h4)
{
    h1 += h2;
    h1 += h3;
    h1 += h4;
    h2 += h1;
    h3 += h1;
    h4 += h1;
}

// A lane's key word before it enters the lane: the same for whole blocks and for the tail.
inline uint32_t ScrambleKey32(uint32_t k, uint32_t multiplier, int rotation, uint32_t nextMultiplier)
{
    k *= multiplier;
    k = RotateLeft32(k, rotation);
    return k * nextMultiplier;
}

inline uint64_t ScrambleKey64(uint64_t k, uint64_t multiplier, int rotation, uint64_t nextMultiplier)
{
    k *= multiplier;
    k = RotateLeft64(k, rotation);
    return k * nextMultiplier;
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
        h1 ^= ScrambleKey32(LoadUInt32(data + i * 4), c1, 15, c2);
        h1 = RotateLeft32(h1, 13);
        h1 = h1 * 5 + 0xe6546b64u;
    }

    const int tailCount = length & 3;
    if (tailCount != 0)
        h1 ^= ScrambleKey32(GatherTail<uint32_t>(data + blockCount * 4, 0, tailCount), c1, 15, c2);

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

        h1 ^= ScrambleKey32(LoadUInt32(block), c1, 15, c2);
        h1 = RotateLeft32(h1, 19);
        h1 += h2;
        h1 = h1 * 5 + 0x561ccd1bu;

        h2 ^= ScrambleKey32(LoadUInt32(block + 4), c2, 16, c3);
        h2 = RotateLeft32(h2, 17);
        h2 += h3;
        h2 = h2 * 5 + 0x0bcaa747u;

        h3 ^= ScrambleKey32(LoadUInt32(block + 8), c3, 17, c4);
        h3 = RotateLeft32(h3, 15);
        h3 += h4;
        h3 = h3 * 5 + 0x96cd1c35u;

        h4 ^= ScrambleKey32(LoadUInt32(block + 12), c4, 18, c1);
        h4 = RotateLeft32(h4, 13);
        h4 += h1;
        h4 = h4 * 5 + 0x32ac3b17u;
    }

    const uint8_t* tail = data + blockCount * 16;
    const int tailCount = length & 15;
    if (tailCount > 12)
        h4 ^= ScrambleKey32(GatherTail<uint32_t>(tail, 12, tailCount - 12), c4, 18, c1);
    if (tailCount > 8)
        h3 ^= ScrambleKey32(GatherTail<uint32_t>(tail, 8, tailCount > 12 ? 4 : tailCount - 8), c3, 17, c4);
    if (tailCount > 4)
        h2 ^= ScrambleKey32(GatherTail<uint32_t>(tail, 4, tailCount > 8 ? 4 : tailCount - 4), c2, 16, c3);
    if (tailCount > 0)
        h1 ^= ScrambleKey32(GatherTail<uint32_t>(tail, 0, tailCount > 4 ? 4 : tailCount), c1, 15, c2);

    const uint32_t len = uint32_t(length);
    h1 ^= len;
    h2 ^= len;
    h3 ^= len;
    h4 ^= len;
    SumLanes(h1, h2, h3, h4);
    h1 = FinalMix32(h1);
    h2 = FinalMix32(h2);
    h3 = FinalMix32(h3);
    h4 = FinalMix32(h4);
    SumLanes(h1, h2, h3, h4);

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
        h1 ^= ScrambleKey64(LoadUInt64(data + i * 16), c1, 31, c2);
        h1 = RotateLeft64(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729u;

        h2 ^= ScrambleKey64(LoadUInt64(data + i * 16 + 8), c2, 33, c1);
        h2 = RotateLeft64(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5u;
    }

    const uint8_t* tail = data + blockCount * 16;
    const int tailCount = length & 15;
    if (tailCount > 8)
        h2 ^= ScrambleKey64(GatherTail<uint64_t>(tail, 8, tailCount - 8), c2, 33, c1);
    if (tailCount > 0)
        h1 ^= ScrambleKey64(GatherTail<uint64_t>(tail, 0, tailCount > 8 ? 8 : tailCount), c1, 31, c2);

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
