#include "Runtime/Core/Allocator/AllocationBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// Addresses only: the bitmap never touches the memory it describes.
const void* At(uint64_t address)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
}

// A 32-bit address space (the TV's) is a single 4 GiB window: the cases of other windows exist only
// in a 64-bit one.
const bool kHasOtherWindows = sizeof(uintptr_t) > sizeof(uint32_t);
} // namespace

TEST(AllocationBitmap, TestsExactlyTheGranulesThatWereSet)
{
    AllocationBitmap bitmap;
    ASSERT_TRUE(bitmap.Set(At(0x12340)));
    EXPECT_TRUE(bitmap.Test(At(0x12340)));
    EXPECT_FALSE(bitmap.Test(At(0x12350))) << "the next granule";
    EXPECT_FALSE(bitmap.Test(At(0x12330))) << "the granule before";
    if (kHasOtherWindows)
    {
        EXPECT_FALSE(bitmap.Test(At(0x100012340))) << "same lower bits, another 4 GiB window";
    }
}

TEST(AllocationBitmap, KeepsOneWindowPerFourGigabyteRegionAndReleasesEverythingWhenCleared)
{
    if (!kHasOtherWindows)
        GTEST_SKIP() << "one window in a 32-bit address space";
    AllocationBitmap bitmap;
    const uint64_t addresses[] = { 0x1000, 0x2000, 0x7f0000001000ull, 0x7f00fffffff0ull, 0x5500000000ull };
    for (uint64_t address : addresses)
        ASSERT_TRUE(bitmap.Set(At(address)));
    EXPECT_EQ(3, bitmap.GetWindowCount());
    EXPECT_GT(bitmap.GetMemoryUsage(), 0u);
    for (uint64_t address : addresses)
        EXPECT_TRUE(bitmap.Test(At(address))) << std::hex << address;

    for (uint64_t address : addresses)
        EXPECT_TRUE(bitmap.Clear(At(address))) << std::hex << address;
    EXPECT_EQ(0, bitmap.GetWindowCount());
    EXPECT_EQ(0u, bitmap.GetMemoryUsage());
}

TEST(AllocationBitmap, ClearingTheLastGranuleOfARegionReleasesItsTableButKeepsNeighbours)
{
    const uint64_t region = AllocationBitmap::kRegionBytes;
    AllocationBitmap bitmap;
    ASSERT_TRUE(bitmap.Set(At(region)));
    const size_t oneRegion = bitmap.GetMemoryUsage();
    ASSERT_TRUE(bitmap.Set(At(region + region - 16))); // the last granule of the same region
    EXPECT_EQ(oneRegion, bitmap.GetMemoryUsage());
    ASSERT_TRUE(bitmap.Set(At(2 * region))); // the next region: one more bit table
    const size_t twoRegions = bitmap.GetMemoryUsage();
    EXPECT_GT(twoRegions, oneRegion);

    EXPECT_TRUE(bitmap.Clear(At(2 * region)));
    EXPECT_EQ(oneRegion, bitmap.GetMemoryUsage());
    EXPECT_TRUE(bitmap.Test(At(region)));
    EXPECT_TRUE(bitmap.Test(At(region + region - 16)));
    EXPECT_FALSE(bitmap.Test(At(2 * region)));
}

TEST(AllocationBitmap, ClearOfAGranuleNeverSetFailsAndChangesNothing)
{
    AllocationBitmap bitmap;
    EXPECT_FALSE(bitmap.Clear(At(0x4000)));
    ASSERT_TRUE(bitmap.Set(At(0x4000)));
    const size_t usage = bitmap.GetMemoryUsage();
    EXPECT_FALSE(bitmap.Clear(At(0x4010)));
    EXPECT_TRUE(bitmap.Clear(At(0x4000)));
    EXPECT_FALSE(bitmap.Clear(At(0x4000))) << "twice";
    EXPECT_NE(usage, bitmap.GetMemoryUsage());
}

TEST(AllocationBitmap, EmptiedTablesAreKeptApartForReuseAndReleasedWithTheLastGranule)
{
    const uint64_t region = AllocationBitmap::kRegionBytes;
    AllocationBitmap bitmap;
    ASSERT_TRUE(bitmap.Set(At(region)));
    ASSERT_TRUE(bitmap.Set(At(2 * region)));
    const size_t twoRegions = bitmap.GetMemoryUsage();
    EXPECT_EQ(0u, bitmap.GetSpareMemoryUsage());

    ASSERT_TRUE(bitmap.Set(At(3 * region - 16)));
    EXPECT_TRUE(bitmap.Clear(At(2 * region)));
    EXPECT_TRUE(bitmap.Clear(At(3 * region - 16)));
    EXPECT_LT(bitmap.GetMemoryUsage(), twoRegions);
    EXPECT_GT(bitmap.GetSpareMemoryUsage(), 0u) << "the emptied table is kept";
    EXPECT_EQ(twoRegions, bitmap.GetHeldMemoryUsage()) << "and still counted as held";

    // The kept table serves another region and carries no bit of the one it left.
    ASSERT_TRUE(bitmap.Set(At(6 * region)));
    EXPECT_EQ(0u, bitmap.GetSpareMemoryUsage());
    EXPECT_EQ(twoRegions, bitmap.GetMemoryUsage());
    EXPECT_TRUE(bitmap.Test(At(6 * region)));
    const uint64_t others[] = { 7 * region - 16, 6 * region + 16, 2 * region, 3 * region - 16 };
    for (uint64_t address : others)
        EXPECT_FALSE(bitmap.Test(At(address))) << std::hex << address;

    EXPECT_TRUE(bitmap.Clear(At(6 * region)));
    EXPECT_TRUE(bitmap.Clear(At(region)));
    EXPECT_EQ(0u, bitmap.GetHeldMemoryUsage());
}

TEST(AllocationBitmap, KeepsOnlyAFewEmptiedTables)
{
    const uint64_t base = 0x100000000ull;
    const uint64_t region = AllocationBitmap::kRegionBytes;
    AllocationBitmap bitmap;
    ASSERT_TRUE(bitmap.Set(At(base)));
    const int kRegions = 256; // many bit tables
    for (int index = 1; index <= kRegions; ++index)
        ASSERT_TRUE(bitmap.Set(At(base + uint64_t(index) * region)));
    const size_t peak = bitmap.GetHeldMemoryUsage();
    for (int index = 1; index <= kRegions; ++index)
        ASSERT_TRUE(bitmap.Clear(At(base + uint64_t(index) * region)));
    EXPECT_LT(bitmap.GetHeldMemoryUsage() * 8, peak) << "most emptied tables go back to the system";
    EXPECT_GT(bitmap.GetSpareMemoryUsage(), 0u);
    EXPECT_TRUE(bitmap.Clear(At(base)));
    EXPECT_EQ(0u, bitmap.GetHeldMemoryUsage());
}

// The bitmap remembers the window it last looked up: requests that go back and forth between
// windows, and a window emptied and made again while it is the one remembered, must each find their
// own granules.
TEST(AllocationBitmap, RequestsAlternatingBetweenWindowsFindTheirOwnGranules)
{
    if (!kHasOtherWindows)
        GTEST_SKIP() << "one window in a 32-bit address space";
    const uint64_t low = 0x5500001000ull;
    const uint64_t high = 0x7f0000002000ull;
    AllocationBitmap bitmap;
    ASSERT_TRUE(bitmap.Set(At(low)));
    ASSERT_TRUE(bitmap.Set(At(high)));
    ASSERT_TRUE(bitmap.Set(At(low + 16)));
    EXPECT_TRUE(bitmap.Test(At(high)));
    EXPECT_FALSE(bitmap.Test(At(high + 16)));

    EXPECT_TRUE(bitmap.Clear(At(high))) << "the last granule of its window, looked up from the other";
    EXPECT_EQ(1, bitmap.GetWindowCount());
    ASSERT_TRUE(bitmap.Set(At(high + 32))) << "the window made again, right after it went";
    EXPECT_EQ(2, bitmap.GetWindowCount());
    EXPECT_TRUE(bitmap.Test(At(high + 32)));
    EXPECT_FALSE(bitmap.Test(At(high)));
    EXPECT_FALSE(bitmap.Clear(At(high))) << "cleared before";
    EXPECT_TRUE(bitmap.Test(At(low)));
    EXPECT_TRUE(bitmap.Clear(At(low)));
    EXPECT_TRUE(bitmap.Clear(At(high + 32)));
    EXPECT_TRUE(bitmap.Clear(At(low + 16)));
    EXPECT_EQ(0u, bitmap.GetHeldMemoryUsage());
}

// The inline set and clear do only the common case and leave every other to Set and Clear: when
// they answer false nothing may have changed.
TEST(AllocationBitmap, TheInlineSetAndClearRefuseWhatTheyDoNotFinish)
{
    const uint64_t region = AllocationBitmap::kRegionBytes;
    const uint64_t base = 0x5500000000ull;
    AllocationBitmap bitmap;
    EXPECT_FALSE(bitmap.SetInKnownTable(At(base))) << "no table yet";
    EXPECT_FALSE(bitmap.Test(At(base)));
    ASSERT_TRUE(bitmap.Set(At(base)));

    EXPECT_TRUE(bitmap.SetInKnownTable(At(base + 16))) << "the same region";
    EXPECT_FALSE(bitmap.SetInKnownTable(At(base + region))) << "a region without a table";
    if (kHasOtherWindows)
    {
        EXPECT_FALSE(bitmap.SetInKnownTable(At(base + 0x100000000ull))) << "another window";
    }
    EXPECT_FALSE(bitmap.Test(At(base + region)));
    EXPECT_EQ(1, bitmap.GetWindowCount());

    EXPECT_FALSE(bitmap.ClearLeavingTable(At(base + 32))) << "a granule not set";
    EXPECT_TRUE(bitmap.ClearLeavingTable(At(base + 16)));
    EXPECT_FALSE(bitmap.Test(At(base + 16)));
    const size_t held = bitmap.GetMemoryUsage();
    EXPECT_FALSE(bitmap.ClearLeavingTable(At(base))) << "the region's last granule";
    EXPECT_TRUE(bitmap.Test(At(base)));
    EXPECT_EQ(held, bitmap.GetMemoryUsage());
    EXPECT_TRUE(bitmap.Clear(At(base)));
    EXPECT_EQ(0u, bitmap.GetHeldMemoryUsage());
}
