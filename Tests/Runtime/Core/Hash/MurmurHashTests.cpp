#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Hash/MurmurHash3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// A hash under test in one shape: key, length, seed, out (hashBytes bytes, little-endian words).
typedef std::function<void(const void*, int, uint32_t, void*)> HashFunction;

// The published cross-implementation check: hash the keys {}, {0}, {0,1}, ... {0..254} with seeds
// 256, 255, ... 1, concatenate the results, hash that with seed 0 and read the first four bytes
// little-endian. A single wrong rotation or constant changes the value.
uint32_t VerificationValue(const HashFunction& hash, int hashBytes)
{
    unsigned char key[256] = {};
    std::vector<unsigned char> hashes(size_t(hashBytes) * 256);
    for (int i = 0; i < 256; ++i)
    {
        key[i] = static_cast<unsigned char>(i);
        hash(key, i, uint32_t(256 - i), &hashes[size_t(i) * hashBytes]);
    }
    std::vector<unsigned char> final(hashBytes);
    hash(hashes.data(), int(hashes.size()), 0, final.data());
    return uint32_t(final[0]) | (uint32_t(final[1]) << 8) | (uint32_t(final[2]) << 16) | (uint32_t(final[3]) << 24);
}

template<typename Word>
void StoreWord(Word value, void* out)
{
    memcpy(out, &value, sizeof(value));
}

struct VerificationCase
{
    const char* name;
    HashFunction hash;
    int hashBytes;
    uint32_t expected;
};
} // namespace

// Expected values are the published verification codes of the reference implementations.
TEST(MurmurHash, EveryVariantMatchesItsPublishedVerificationValue)
{
    const VerificationCase cases[] = {
        { "MurmurHash1", [](const void* k, int n, uint32_t s, void* o) { StoreWord(MurmurHash1(k, n, s), o); }, 4,
            0x9EA7D056u },
        { "MurmurHash2", [](const void* k, int n, uint32_t s, void* o) { StoreWord(MurmurHash2(k, n, s), o); }, 4,
            0x27864C1Eu },
        { "MurmurHash2A", [](const void* k, int n, uint32_t s, void* o) { StoreWord(MurmurHash2A(k, n, s), o); }, 4,
            0x7FBD4396u },
        { "MurmurHashNeutral2",
            [](const void* k, int n, uint32_t s, void* o) { StoreWord(MurmurHashNeutral2(k, n, s), o); }, 4,
            0x27864C1Eu },
        { "MurmurHashAligned2",
            [](const void* k, int n, uint32_t s, void* o) { StoreWord(MurmurHashAligned2(k, n, s), o); }, 4,
            0x27864C1Eu },
        { "MurmurHash64A", [](const void* k, int n, uint32_t s, void* o) { StoreWord(MurmurHash64A(k, n, s), o); }, 8,
            0x1F0D3804u },
        { "MurmurHash64B", [](const void* k, int n, uint32_t s, void* o) { StoreWord(MurmurHash64B(k, n, s), o); }, 8,
            0xDD537C05u },
        { "MurmurHash3_x86_32", MurmurHash3_x86_32, 4, 0xB0F57EE3u },
        { "MurmurHash3_x86_128", MurmurHash3_x86_128, 16, 0xB3ECE62Au },
        { "MurmurHash3_x64_128", MurmurHash3_x64_128, 16, 0x6384BA69u },
    };
    for (const VerificationCase& c : cases)
        EXPECT_EQ(c.expected, VerificationValue(c.hash, c.hashBytes)) << c.name;
}

TEST(MurmurHash, Murmur3x86_32MatchesPublishedTestVectors)
{
    struct Case
    {
        const char* key;
        int length;
        uint32_t seed;
        uint32_t expected;
    };
    const Case cases[] = {
        { "", 0, 0, 0 },
        { "", 0, 1, 0x514E28B7u },
        { "", 0, 0xFFFFFFFFu, 0x81F16F39u },
        { "\0\0\0\0", 4, 0, 0x2362F9DEu },
        { "aaaa", 4, 0x9747B28Cu, 0x5A97808Au },
        { "abc", 3, 0, 0xB3DD93FAu },
        { "Hello, world!", 13, 0x9747B28Cu, 0x24884CBAu },
        { "The quick brown fox jumps over the lazy dog", 43, 0x9747B28Cu, 0x2FA826CDu },
    };
    for (const Case& c : cases)
    {
        uint32_t hash = 0xDEADBEEF;
        MurmurHash3_x86_32(c.key, c.length, c.seed, &hash);
        EXPECT_EQ(c.expected, hash) << "key '" << c.key << "' seed " << c.seed;
    }
}

// The word-reading forms promise the same value at any address; a key that starts off a word
// boundary is where a faulty load would show.
TEST(MurmurHash, ResultDoesNotDependOnTheKeyAddress)
{
    unsigned char storage[64 + 8];
    for (size_t i = 0; i < sizeof(storage); ++i)
        storage[i] = static_cast<unsigned char>(i * 37 + 11);
    unsigned char aligned[64];
    for (int length : { 0, 1, 3, 4, 7, 15, 16, 17, 31, 33 })
    {
        for (int offset = 1; offset < 8; ++offset)
        {
            memcpy(aligned, storage + offset, size_t(length));
            const unsigned char* shifted = storage + offset;
            EXPECT_EQ(MurmurHash1(aligned, length, 7), MurmurHash1Aligned(shifted, length, 7));
            EXPECT_EQ(MurmurHash2(aligned, length, 7), MurmurHashAligned2(shifted, length, 7));
            EXPECT_EQ(MurmurHash2A(aligned, length, 7), MurmurHash2A(shifted, length, 7));
            EXPECT_EQ(MurmurHash64A(aligned, length, 7), MurmurHash64A(shifted, length, 7));
            unsigned char a[16], b[16];
            MurmurHash3_x64_128(aligned, length, 7, a);
            MurmurHash3_x64_128(shifted, length, 7, b);
            EXPECT_EQ(0, memcmp(a, b, 16)) << "length " << length << " offset " << offset;
        }
    }
}
