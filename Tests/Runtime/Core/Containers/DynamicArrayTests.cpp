#include "Runtime/Core/Containers/dynamic_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
template<typename T, size_t A>
std::vector<T> Elements(const dynamic_array<T, A>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

// Large enough that a stale read after the storage moved is visible as a wrong value.
struct Wide
{
    int64_t values[6];
};

dynamic_array<int> MakeArray(std::initializer_list<int> values)
{
    dynamic_array<int> array;
    for (int value : values)
        array.push_back(value);
    return array;
}
} // namespace

TEST(DynamicArray, DefaultsToTheDynamicArrayLabelAndNoStorage)
{
    dynamic_array<int> array;
    EXPECT_EQ(kMemDynamicArray, array.get_label());
    EXPECT_EQ(nullptr, array.data());
    EXPECT_EQ(0u, array.capacity());
    EXPECT_TRUE(array.owns_data());
}

TEST(DynamicArray, PushBackDoublesCapacityStartingFromOne)
{
    dynamic_array<int> array(kMemUtility);
    const uint32_t expected[] = { 1, 2, 4, 4, 8, 8, 8, 8, 16 };
    for (int i = 0; i < 9; ++i)
    {
        array.push_back(i);
        EXPECT_EQ(expected[i], array.capacity()) << "after " << i + 1 << " elements";
    }
    EXPECT_EQ(std::vector<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }), Elements(array));
}

TEST(DynamicArray, ResizeUninitializedGrowsByDoublingOnlyWhenAskedAndEnough)
{
    struct Case
    {
        uint32_t capacity;
        uint32_t newSize;
        bool doubleOnGrowth;
        uint32_t expectedCapacity;
    };
    const Case cases[] = {
        { 8, 10, true, 16 },
        { 8, 20, true, 20 },
        { 8, 16, true, 16 },
        { 8, 10, false, 10 },
        { 8, 5, true, 8 },
        { 8, 5, false, 8 },
        { 0, 1, true, 1 },
        { 0, 3, true, 3 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", size " << c.newSize << ", double "
                                        << c.doubleOnGrowth);
        dynamic_array<int> array;
        array.reserve(c.capacity);
        array.resize_uninitialized(c.newSize, c.doubleOnGrowth);
        EXPECT_EQ(c.newSize, array.size());
        EXPECT_EQ(c.expectedCapacity, array.capacity());
    }
}

TEST(DynamicArray, ResizeInitializedSetsOnlyTheNewElements)
{
    dynamic_array<int> array = MakeArray({ 1, 2 });
    array.resize_initialized(5, 9);
    EXPECT_EQ(std::vector<int>({ 1, 2, 9, 9, 9 }), Elements(array));
    array.resize_initialized(3, 7);
    EXPECT_EQ(std::vector<int>({ 1, 2, 9 }), Elements(array));
}

TEST(DynamicArray, ConstructWithCountAndValue)
{
    dynamic_array<int> array(4, 7, kMemUtility);
    EXPECT_EQ(4u, array.capacity());
    EXPECT_EQ(kMemUtility, array.get_label());
    EXPECT_EQ(std::vector<int>({ 7, 7, 7, 7 }), Elements(array));
}

TEST(DynamicArray, PushBackOfItsOwnElementWhileGrowingStoresTheRightValue)
{
    dynamic_array<Wide> array;
    for (int i = 0; i < 4; ++i)
    {
        const int64_t v = i + 1;
        array.push_back(Wide { { v, v, v, v, v, v } });
    }
    ASSERT_EQ(array.size(), array.capacity());

    // The first element sits where a freed block's bookkeeping is written.
    array.push_back(array[0]);
    ASSERT_EQ(5u, array.size());
    for (int64_t value : array[4].values)
        EXPECT_EQ(1, value);
}

TEST(DynamicArray, InsertOfItsOwnElementsWhileGrowingStoresTheRightValues)
{
    dynamic_array<int> array = MakeArray({ 1, 2, 3, 4 });
    ASSERT_EQ(array.size(), array.capacity());
    array.insert(array.begin() + 1, array.begin() + 2, array.end());
    EXPECT_EQ(std::vector<int>({ 1, 3, 4, 2, 3, 4 }), Elements(array));

    // Without growth the tail the range comes from moves up under it.
    array.reserve(32);
    array.insert(array.begin(), array.begin() + 3, array.begin() + 5);
    EXPECT_EQ(std::vector<int>({ 2, 3, 1, 3, 4, 2, 3, 4 }), Elements(array));
}

TEST(DynamicArray, InsertPlacesTheRangeAndGrowsToTwiceOrTheNewSize)
{
    struct Case
    {
        int position;
        std::vector<int> inserted;
        std::vector<int> expected;
        uint32_t expectedCapacity;
    };
    const Case cases[] = {
        { 0, { 8 }, { 8, 1, 2, 3, 4 }, 8 },
        { 2, { 8, 9 }, { 1, 2, 8, 9, 3, 4 }, 8 },
        { 4, { 8 }, { 1, 2, 3, 4, 8 }, 8 },
        { 1, { 5, 6, 7, 8, 9, 10 }, { 1, 5, 6, 7, 8, 9, 10, 2, 3, 4 }, 10 },
        { 1, {}, { 1, 2, 3, 4 }, 4 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "at " << c.position << ", " << c.inserted.size() << " elements");
        dynamic_array<int> array = MakeArray({ 1, 2, 3, 4 });
        const int* first = c.inserted.data();
        int* result = array.insert(array.begin() + c.position, first, first + c.inserted.size());
        EXPECT_EQ(array.begin() + c.position, result);
        EXPECT_EQ(c.expected, Elements(array));
        EXPECT_EQ(c.expectedCapacity, array.capacity());
    }
}

TEST(DynamicArray, EraseMovesTheTailDownAndReturnsThePosition)
{
    dynamic_array<int> array = MakeArray({ 1, 2, 3, 4, 5 });
    int* result = array.erase(array.begin() + 1);
    EXPECT_EQ(array.begin() + 1, result);
    EXPECT_EQ(std::vector<int>({ 1, 3, 4, 5 }), Elements(array));

    result = array.erase(array.begin() + 1, array.begin() + 3);
    EXPECT_EQ(array.begin() + 1, result);
    EXPECT_EQ(std::vector<int>({ 1, 5 }), Elements(array));
}

TEST(DynamicArray, EraseOfTheLastElementOnlyShrinksTheSize)
{
    dynamic_array<int> array = MakeArray({ 1, 2, 3 });
    const int* storage = array.data();
    const uint32_t capacity = array.capacity();
    array.erase(array.end() - 1);
    EXPECT_EQ(std::vector<int>({ 1, 2 }), Elements(array));
    EXPECT_EQ(storage, array.data());
    EXPECT_EQ(capacity, array.capacity());
}

TEST(DynamicArray, CopiesTakeLabelAndElementsAndSelfAssignmentKeepsThem)
{
    dynamic_array<int> source(kMemUtility);
    source.push_back(3);
    source.push_back(4);

    dynamic_array<int> copy(source);
    EXPECT_EQ(kMemUtility, copy.get_label());
    EXPECT_EQ(std::vector<int>({ 3, 4 }), Elements(copy));
    EXPECT_NE(source.data(), copy.data());

    dynamic_array<int> assigned = MakeArray({ 9, 9, 9, 9, 9 });
    assigned = source;
    EXPECT_EQ(std::vector<int>({ 3, 4 }), Elements(assigned));

    dynamic_array<int>& alias = assigned;
    assigned = alias;
    EXPECT_EQ(std::vector<int>({ 3, 4 }), Elements(assigned));
}

TEST(DynamicArray, ClearFreesStorageAndLeavesAnEmptyOwningArray)
{
    dynamic_array<int> array = MakeArray({ 1, 2, 3 });
    array.clear();
    EXPECT_EQ(nullptr, array.data());
    EXPECT_EQ(0u, array.size());
    EXPECT_EQ(0u, array.capacity());
    array.push_back(5);
    EXPECT_EQ(std::vector<int>({ 5 }), Elements(array));
}

TEST(DynamicArray, StorageHonoursTheArrayAlignmentThroughGrowth)
{
    dynamic_array<float, 32> array;
    for (int i = 0; i < 40; ++i)
    {
        array.push_back(static_cast<float>(i));
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(array.data()) % 32);
    }
}

// Borrowed memory lives on the stack here: freeing or reallocating it would crash the test.
class DynamicArrayBorrowed : public testing::Test
{
protected:
    int m_Buffer[4] = { 1, 2, 3, 4 };
    dynamic_array<int> m_Array;

    void SetUp() override { m_Array.assign_external(m_Buffer, m_Buffer + 4); }
    void ExpectBufferUntouched()
    {
        EXPECT_EQ(std::vector<int>({ 1, 2, 3, 4 }), std::vector<int>(m_Buffer, m_Buffer + 4));
    }
};

TEST_F(DynamicArrayBorrowed, WrapsTheMemoryWithoutCopying)
{
    EXPECT_EQ(m_Buffer, m_Array.data());
    EXPECT_EQ(4u, m_Array.size());
    EXPECT_EQ(4u, m_Array.capacity());
    EXPECT_FALSE(m_Array.owns_data());
}

TEST_F(DynamicArrayBorrowed, GrowthMovesToOwnedStorageAndLeavesTheBorrowedMemoryAlone)
{
    m_Array.push_back(5);
    EXPECT_TRUE(m_Array.owns_data());
    EXPECT_NE(m_Buffer, m_Array.data());
    EXPECT_EQ(8u, m_Array.capacity());
    EXPECT_EQ(std::vector<int>({ 1, 2, 3, 4, 5 }), Elements(m_Array));
    m_Array[0] = 100;
    ExpectBufferUntouched();
}

TEST_F(DynamicArrayBorrowed, ReserveCopiesIntoNewOwnedStorage)
{
    m_Array.reserve(10);
    EXPECT_TRUE(m_Array.owns_data());
    EXPECT_EQ(10u, m_Array.capacity());
    EXPECT_EQ(std::vector<int>({ 1, 2, 3, 4 }), Elements(m_Array));
    ExpectBufferUntouched();
}

TEST_F(DynamicArrayBorrowed, AssignTakesFreshOwnedStorage)
{
    const int values[] = { 7, 8 };
    m_Array.assign(values, values + 2);
    EXPECT_TRUE(m_Array.owns_data());
    EXPECT_EQ(std::vector<int>({ 7, 8 }), Elements(m_Array));
    ExpectBufferUntouched();
}

TEST_F(DynamicArrayBorrowed, ClearAndDestructionFreeNothing)
{
    m_Array.clear();
    EXPECT_TRUE(m_Array.owns_data());
    EXPECT_EQ(nullptr, m_Array.data());
    ExpectBufferUntouched();

    {
        dynamic_array<int> scoped;
        scoped.assign_external(m_Buffer, m_Buffer + 2);
    }
    ExpectBufferUntouched();
}

TEST_F(DynamicArrayBorrowed, BorrowingAgainFreesOwnedStorageOnly)
{
    m_Array.push_back(5); // now owned
    int other[2] = { 9, 10 };
    m_Array.assign_external(other, other + 2);
    EXPECT_EQ(other, m_Array.data());
    EXPECT_EQ(std::vector<int>({ 9, 10 }), Elements(m_Array));
    ExpectBufferUntouched();
}
