#include "Runtime/Core/Containers/sorted_vector.h"
#include "Runtime/Core/Containers/vector_map.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Case-insensitive ordering of keys, as some engine maps use.
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        size_t length = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < length; ++i)
        {
            int ca = std::tolower(static_cast<unsigned char>(a[i]));
            int cb = std::tolower(static_cast<unsigned char>(b[i]));
            if (ca != cb)
                return ca < cb;
        }
        return a.size() < b.size();
    }
};

template<typename Container>
std::vector<typename Container::value_type> Contents(const Container& container)
{
    return std::vector<typename Container::value_type>(container.begin(), container.end());
}

typedef vector_map<int, std::string> IntStringMap;
typedef std::pair<int, std::string> IntString;
} // namespace

TEST(SortedVector, InsertOneKeepsOrderAndRefusesDuplicates)
{
    sorted_vector<int> set;
    for (int value : { 5, 1, 3, 9, 3, 1 })
        set.insert_one(value);
    EXPECT_EQ(std::vector<int>({ 1, 3, 5, 9 }), Contents(set));

    std::pair<sorted_vector<int>::iterator, bool> again = set.insert_one(5);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(set.begin() + 2, again.first);
    EXPECT_EQ(std::vector<int>({ 1, 3, 5, 9 }), Contents(set));

    std::pair<sorted_vector<int>::iterator, bool> added = set.insert_one(4);
    EXPECT_TRUE(added.second);
    EXPECT_EQ(4, *added.first);
}

TEST(SortedVector, LookupsFindPresentValuesOnly)
{
    sorted_vector<int, std::greater<int>> set; // descending through its compare type
    for (int value : { 2, 8, 4 })
        set.insert_one(value);
    EXPECT_EQ(std::vector<int>({ 8, 4, 2 }), Contents(set));
    EXPECT_EQ(set.begin() + 1, set.find(4));
    EXPECT_EQ(set.end(), set.find(5));
    EXPECT_EQ(set.begin() + 2, set.lower_bound(3));
    EXPECT_EQ(1u, set.count(8));
    EXPECT_EQ(1u, set.erase_one(8));
    EXPECT_EQ(0u, set.erase_one(8));
    EXPECT_EQ(std::vector<int>({ 4, 2 }), Contents(set));
}

TEST(SortedVector, SortClearDuplicatesKeepsOneOfEachValue)
{
    sorted_vector<int> set;
    for (int value : { 4, 2, 4, 4, 1, 2 })
        set.push_unsorted(value);
    set.sort_clear_duplicates();
    EXPECT_EQ(std::vector<int>({ 1, 2, 4 }), Contents(set));
}

TEST(VectorMap, IndexFindsOrInsertsAValueInitialisedEntry)
{
    vector_map<int, int> map;
    map[5] = 50;
    map[1] = 10;
    EXPECT_EQ(0, map[3]);
    EXPECT_EQ(50, map[5]);
    std::vector<std::pair<int, int>> expected = { { 1, 10 }, { 3, 0 }, { 5, 50 } };
    EXPECT_EQ(expected, Contents(map));
}

TEST(VectorMap, InsertOneOfAPresentKeyChangesNothing)
{
    IntStringMap map;
    EXPECT_TRUE(map.insert_one(IntString(2, "two")).second);
    std::pair<IntStringMap::iterator, bool> result = map.insert_one(IntString(2, "deux"));
    EXPECT_FALSE(result.second);
    EXPECT_EQ("two", result.first->second);
    EXPECT_EQ(1u, map.size());
}

TEST(VectorMap, FindEraseAndBounds)
{
    IntStringMap map;
    map[10] = "ten";
    map[20] = "twenty";
    map[30] = "thirty";
    ASSERT_NE(map.end(), map.find(20));
    EXPECT_EQ("twenty", map.find(20)->second);
    EXPECT_EQ(map.end(), map.find(25));
    EXPECT_EQ(30, map.lower_bound(25)->first);
    EXPECT_EQ(30, map.upper_bound(20)->first);
    EXPECT_EQ(1u, map.erase(20));
    EXPECT_EQ(0u, map.count(20));
    EXPECT_EQ(2u, map.size());
}

TEST(VectorMap, SortClearDuplicatesKeepsTheFirstPushedOfEachKey)
{
    IntStringMap map;
    map.push_unsorted(3, "a");
    map.push_unsorted(1, "b");
    map.push_unsorted(3, "c");
    map.push_unsorted(1, "d");
    map.push_unsorted(2, "e");
    map.push_unsorted(3, "f");
    map.sort_clear_duplicates();
    std::vector<IntString> expected = { { 1, "b" }, { 2, "e" }, { 3, "a" } };
    EXPECT_EQ(expected, Contents(map));
    EXPECT_EQ("b", map[1]);
}

TEST(VectorMap, SortClearDuplicatesIsStableOnLongRuns)
{
    // Enough elements that an unstable sort would reorder equal keys.
    vector_map<int, int> map;
    for (int i = 0; i < 64; ++i)
        map.push_unsorted((i * 7) % 5, i);
    map.sort_clear_duplicates();
    ASSERT_EQ(5u, map.size());
    for (const std::pair<int, int>& entry : map)
    {
        int firstPushed = 0;
        while ((firstPushed * 7) % 5 != entry.first)
            ++firstPushed;
        EXPECT_EQ(firstPushed, entry.second) << "key " << entry.first;
    }
}

TEST(VectorMap, CompareTypeDecidesWhichKeysAreEqual)
{
    vector_map<std::string, int, CaseInsensitiveLess> map;
    map["Camera"] = 1;
    map["camera"] = 2;
    map["Light"] = 3;
    EXPECT_EQ(2u, map.size());
    EXPECT_EQ(2, map["CAMERA"]);
    EXPECT_NE(map.end(), map.find("light"));
    EXPECT_EQ("Camera", map.begin()->first); // the key keeps the spelling it was inserted with
}
