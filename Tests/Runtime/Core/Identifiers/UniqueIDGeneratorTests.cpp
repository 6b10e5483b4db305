#include "Runtime/Core/Identifiers/UniqueIDGenerator.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
uint32_t Version(UniqueSmallID id)
{
    return id >> 24;
}
uint32_t Index(UniqueSmallID id)
{
    return id & 0x00FFFFFF;
}
} // namespace

TEST(UniqueIDGenerator, HandsOutVersionOneFromIndexOneUpward)
{
    UniqueIDGenerator generator(kMemDefault);
    for (uint32_t expected = 1; expected <= 5; ++expected)
    {
        const UniqueSmallID id = generator.CreateID();
        EXPECT_EQ(expected, Index(id));
        EXPECT_EQ(1u, Version(id));
        EXPECT_TRUE(generator.Exists(id));
    }
    EXPECT_FALSE(generator.Exists(0));
}

TEST(UniqueIDGenerator, FreedIndexIsReusedWithTheNextVersion)
{
    UniqueIDGenerator generator(kMemDefault);
    const UniqueSmallID first = generator.CreateID();
    const UniqueSmallID second = generator.CreateID();
    generator.DestroyID(first);
    EXPECT_FALSE(generator.Exists(first));

    const UniqueSmallID reused = generator.CreateID();
    EXPECT_EQ(Index(first), Index(reused));
    EXPECT_EQ(2u, Version(reused));
    EXPECT_TRUE(generator.Exists(reused));
    EXPECT_FALSE(generator.Exists(first));
    EXPECT_TRUE(generator.Exists(second));
}

TEST(UniqueIDGenerator, IndicesComeBackInReverseOrderOfDestruction)
{
    UniqueIDGenerator generator(kMemDefault);
    const UniqueSmallID a = generator.CreateID();
    const UniqueSmallID b = generator.CreateID();
    generator.DestroyID(a);
    generator.DestroyID(b);
    EXPECT_EQ(Index(b), Index(generator.CreateID()));
    EXPECT_EQ(Index(a), Index(generator.CreateID()));
    EXPECT_EQ(3u, Index(generator.CreateID()));
}

TEST(UniqueIDGenerator, VersionWrapsAfter256Reuses)
{
    UniqueIDGenerator generator(kMemDefault);
    const UniqueSmallID first = generator.CreatePureIndex();
    EXPECT_EQ(1u, first);
    UniqueSmallID id = 0x01000001u;
    for (int reuse = 0; reuse < 255; ++reuse)
    {
        generator.DestroyID(id);
        id = generator.CreateID();
    }
    EXPECT_EQ(0u, Version(id)); // 1 + 255 wraps to 0
    generator.DestroyID(id);
    EXPECT_EQ(0x01000001u, generator.CreateID()); // and the stale first id exists again
}

TEST(UniqueIDGenerator, ExistsIsFalseBeyondTheTable)
{
    UniqueIDGenerator generator(kMemDefault);
    generator.CreateID();
    EXPECT_FALSE(generator.Exists(0x01000002u));
    EXPECT_FALSE(generator.Exists(0x01FFFFFEu));
}

// A double free would otherwise link the index into the free list twice and hand it out to two
// owners.
TEST(UniqueIDGenerator, DestroyingTwiceIsRefusedAndDoesNotHandAnIndexOutTwice)
{
    UniqueIDGenerator generator(kMemDefault);
    const UniqueSmallID a = generator.CreateID();
    generator.CreateID();
    generator.DestroyID(a);

    ConsoleCapture console;
    generator.DestroyID(a);
    generator.DestroyPureIndex(Index(a));
    generator.DestroyPureIndex(0);
    generator.DestroyPureIndex(1000);
    const std::string log = console.Take();
    EXPECT_NE(std::string::npos, log.find("DestroyID of an id that does not exist"));
    EXPECT_NE(std::string::npos, log.find("DestroyPureIndex of an index that is not allocated"));

    EXPECT_EQ(Index(a), Index(generator.CreateID()));
    EXPECT_EQ(3u, Index(generator.CreateID()));
}

TEST(UniqueIDGenerator, DestroyAllIndicesFreesEveryIdAndCleanupEmptiesTheTable)
{
    UniqueIDGenerator generator(kMemDefault);
    UniqueSmallID ids[4];
    for (UniqueSmallID& id : ids)
        id = generator.CreateID();
    generator.DestroyID(ids[1]);
    generator.DestroyAllIndices();
    for (UniqueSmallID id : ids)
        EXPECT_FALSE(generator.Exists(id));
    // Freed in increasing order, so the highest index comes back first.
    EXPECT_EQ(4u, Index(generator.CreateID()));

    generator.Cleanup();
    EXPECT_EQ(0u, generator.GetEntryCount());
    EXPECT_FALSE(generator.Exists(ids[0]));
    ConsoleCapture console;
    EXPECT_EQ(0u, generator.CreateID());
}
