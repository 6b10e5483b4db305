#include "Runtime/Core/Allocator/STLAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

TEST(STLAllocator, AllocatesWithTheTemplateAlignment)
{
    std::vector<char, stl_allocator<char, kMemUtility, 32>> bytes;
    for (int size = 1; size < 200; size += 17)
    {
        bytes.resize(size);
        bytes.shrink_to_fit();
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(bytes.data()) % 32) << "size " << size;
    }
}

TEST(STLAllocator, ConstructCopiesIntoTheSlotAndSkipsANullSlot)
{
    stl_allocator<std::string, kMemUtility> allocator;
    std::string* slot = allocator.allocate(1);
    const std::string source = "text";
    allocator.construct(slot, source);
    EXPECT_EQ("text", *slot);
    allocator.destroy(slot);
    allocator.deallocate(slot, 1);

    allocator.construct(static_cast<std::string*>(nullptr), source); // must not touch memory
}

TEST(STLAllocator, AllocatorsOfTheSameLabelCompareEqualAcrossElementTypes)
{
    stl_allocator<int, kMemUtility> ints;
    stl_allocator<double, kMemUtility> doubles(ints);
    EXPECT_TRUE(ints == doubles);
    EXPECT_FALSE(ints != doubles);
}

TEST(STLAllocator, CarriesNodeContainersAndMoveOnlyElements)
{
    typedef std::pair<const int, std::string> Entry;
    std::map<int, std::string, std::less<int>, stl_allocator<Entry, kMemUtility>> map;
    for (int i = 0; i < 100; ++i)
        map[i] = std::to_string(i);
    EXPECT_EQ("42", map[42]);

    std::vector<std::unique_ptr<int>, stl_allocator<std::unique_ptr<int>, kMemUtility>> owners;
    owners.push_back(std::unique_ptr<int>(new int(7)));
    owners.emplace_back(new int(8));
    EXPECT_EQ(8, *owners.back());
}
