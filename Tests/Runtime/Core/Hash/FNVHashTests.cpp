#include "Runtime/Core/Hash/FNVHash.h"

#include <gtest/gtest.h>

namespace
{
uint32_t FinalMix(uint32_t h)
{
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
} // namespace

// The FNV-1a part is checked against its published values ("a" -> 0xE40C292C,
// "foobar" -> 0xBF9CF968), seen through the final mix.
TEST(FNVHash, IsTheFinalMixOfFNV1a)
{
    EXPECT_EQ(FinalMix(0x811C9DC5u), FNVHash(""));
    EXPECT_EQ(FinalMix(0xE40C292Cu), FNVHash("a"));
    EXPECT_EQ(FinalMix(0xBF9CF968u), FNVHash("foobar"));
}

TEST(FNVHash, ReadsBytesAsUnsigned)
{
    // A byte above 0x7F must be XORed as 0..255, not sign-extended.
    const uint32_t fnv = (0x811C9DC5u ^ 0xE9u) * 16777619u;
    EXPECT_EQ(FinalMix(fnv), FNVHash("\xE9"));
}
