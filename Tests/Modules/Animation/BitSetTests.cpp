#include "Modules/Animation/BitSet.h"

#include <gtest/gtest.h>

using HumanMaskBits = kelvora::bitset<66u>;

TEST(BitSetTest, BitsLieInWordsOfThirtyTwoInOrder)
{
    struct Case
    {
        uint32_t bit;
        uint32_t wordIndex;
        uint32_t word;
    };
    const Case cases[] = { { 0, 0, 1u }, { 31, 0, 0x80000000u }, { 32, 1, 1u }, { 57, 1, 1u << 25 },
        { 63, 1, 0x80000000u }, { 64, 2, 1u }, { 65, 2, 2u } };
    for (const Case& c : cases)
    {
        HumanMaskBits bits;
        bits.set(c.bit);
        for (uint32_t w = 0; w < HumanMaskBits::kWordCount; ++w)
            EXPECT_EQ(w == c.wordIndex ? c.word : 0u, bits.word(w)) << "bit " << c.bit << " word " << w;
        EXPECT_TRUE(bits.test(c.bit));
        bits.reset(c.bit);
        EXPECT_FALSE(bits.any()) << c.bit;
    }
}

TEST(BitSetTest, AFullSetHasTwoWordsOfOnesAndThreeInTheLast)
{
    HumanMaskBits bits;
    bits.set();
    EXPECT_EQ(~0u, bits.word(0));
    EXPECT_EQ(~0u, bits.word(1));
    EXPECT_EQ(3u, bits.word(2));
    for (uint32_t bit = 0; bit < 66; ++bit)
        EXPECT_TRUE(bits.test(bit)) << bit;
}

TEST(BitSetTest, BitsPastTheEndReadAsZeroAndAreNeverSet)
{
    HumanMaskBits bits;
    bits.set();
    EXPECT_FALSE(bits.test(66));
    EXPECT_FALSE(bits.test(96));
    EXPECT_FALSE(bits.test(~0u));
    HumanMaskBits cleared;
    cleared.set(66).set(200);
    EXPECT_FALSE(cleared.any());
    cleared.setWord(2, ~0u); // stored words keep only the set's own bits
    EXPECT_EQ(3u, cleared.word(2));
    cleared.setWord(3, 1u);
    EXPECT_TRUE(cleared != HumanMaskBits());
    EXPECT_TRUE(HumanMaskBits().set(5) == HumanMaskBits().set(5));
}
