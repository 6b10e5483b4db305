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
} // namespace

TEST(AllocationBitmap, TestsExactlyTheGranulesThatWereSet)
{
    AllocationBitmap bitmap;
    ASSERT_TRUE(bitmap.Set(At(0x12340)));
    EXPECT_TRUE(bitmap.Test(At(0x12340)));
    EXPECT_FALSE(bitmap.Test(At(0x12350))) << "the next granule";
    EXPECT_FALSE(bitmap.Test(At(0x12330))) << "the granule before";
    EXPECT_FALSE(bitmap.Test(At(0x100012340))) << "same lower bits, another 4 GiB window";
}

TEST(AllocationBitmap, KeepsOneWindowPerFourGigabyteRegionAndReleasesEverythingWhenCleared)
{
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
    AllocationBitmap bitmap;
    ASSERT_TRUE(bitmap.Set(At(0x10000)));
    const size_t oneRegion = bitmap.GetMemoryUsage();
    ASSERT_TRUE(bitmap.Set(At(0x10000 + 0x2000))); // next 8 KiB region: one more bit table
    const size_t twoRegions = bitmap.GetMemoryUsage();
    EXPECT_GT(twoRegions, oneRegion);

    EXPECT_TRUE(bitmap.Clear(At(0x12000)));
    EXPECT_EQ(oneRegion, bitmap.GetMemoryUsage());
    EXPECT_TRUE(bitmap.Test(At(0x10000)));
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
    AllocationBitmap bitmap;
    ASSERT_TRUE(bitmap.Set(At(0x10000)));
    ASSERT_TRUE(bitmap.Set(At(0x12000)));
    const size_t twoRegions = bitmap.GetMemoryUsage();
    EXPECT_EQ(0u, bitmap.GetSpareMemoryUsage());

    ASSERT_TRUE(bitmap.Set(At(0x12ff0)));
    EXPECT_TRUE(bitmap.Clear(At(0x12000)));
    EXPECT_TRUE(bitmap.Clear(At(0x12ff0)));
    EXPECT_LT(bitmap.GetMemoryUsage(), twoRegions);
    EXPECT_GT(bitmap.GetSpareMemoryUsage(), 0u) << "the emptied table is kept";
    EXPECT_EQ(twoRegions, bitmap.GetHeldMemoryUsage()) << "and still counted as held";

    // The kept table serves another region and carries no bit of the one it left.
    ASSERT_TRUE(bitmap.Set(At(0x16000)));
    EXPECT_EQ(0u, bitmap.GetSpareMemoryUsage());
    EXPECT_EQ(twoRegions, bitmap.GetMemoryUsage());
    EXPECT_TRUE(bitmap.Test(At(0x16000)));
    const uint64_t others[] = { 0x16ff0, 0x16010, 0x12000, 0x12ff0 };
    for (uint64_t address : others)
        EXPECT_FALSE(bitmap.Test(At(address))) << std::hex << address;

    EXPECT_TRUE(bitmap.Clear(At(0x16000)));
    EXPECT_TRUE(bitmap.Clear(At(0x10000)));
    EXPECT_EQ(0u, bitmap.GetHeldMemoryUsage());
}

TEST(AllocationBitmap, KeepsOnlyAFewEmptiedTables)
{
    AllocationBitmap bitmap;
    ASSERT_TRUE(bitmap.Set(At(0x100000000ull)));
    const int kRegions = 2048; // 8 KiB regions over 16 MiB: many bit and level tables
    for (int region = 1; region <= kRegions; ++region)
        ASSERT_TRUE(bitmap.Set(At(0x100000000ull + uint64_t(region) * 0x2000)));
    const size_t peak = bitmap.GetHeldMemoryUsage();
    for (int region = 1; region <= kRegions; ++region)
        ASSERT_TRUE(bitmap.Clear(At(0x100000000ull + uint64_t(region) * 0x2000)));
    EXPECT_LT(bitmap.GetHeldMemoryUsage() * 8, peak) << "most emptied tables go back to the system";
    EXPECT_GT(bitmap.GetSpareMemoryUsage(), 0u);
    EXPECT_TRUE(bitmap.Clear(At(0x100000000ull)));
    EXPECT_EQ(0u, bitmap.GetHeldMemoryUsage());
}
