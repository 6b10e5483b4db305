#include "Runtime/Core/Containers/dynamic_block_vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts live objects so that leaks or double destruction show.
struct Tracked
{
    static int s_Live;
    int value;
    Tracked()
        : value(-1)
    {
        ++s_Live;
    }
    explicit Tracked(int v)
        : value(v)
    {
        ++s_Live;
    }
    Tracked(const Tracked& other)
        : value(other.value)
    {
        ++s_Live;
    }
    ~Tracked() { --s_Live; }
};
int Tracked::s_Live = 0;
} // namespace

TEST(DynamicBlockVector, ElementAddressesStayValidWhileAppending)
{
    dynamic_block_vector<std::string> vector(4);
    std::vector<const std::string*> addresses;
    for (int i = 0; i < 50; ++i)
    {
        vector.push_back(std::to_string(i));
        addresses.push_back(&vector[i]);
    }
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(addresses[i], &vector[i]);
        EXPECT_EQ(std::to_string(i), *addresses[i]);
    }
    EXPECT_EQ(13u, vector.block_count());
}

TEST(DynamicBlockVector, IndexSpansBlocks)
{
    dynamic_block_vector<int> vector(3, kMemUtility);
    for (int i = 0; i < 7; ++i)
        vector.push_back() = i * 10;
    EXPECT_EQ(7u, vector.size());
    EXPECT_EQ(3u, vector.block_count());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(i * 10, vector[i]);
    EXPECT_EQ(60, vector.back());
}

TEST(DynamicBlockVector, ResizeConstructsAndDestroysAndFreesEmptyTrailingBlocks)
{
    Tracked::s_Live = 0;
    {
        dynamic_block_vector<Tracked> vector(4);
        vector.push_back(Tracked(7));
        vector.resize(10);
        EXPECT_EQ(10, Tracked::s_Live);
        EXPECT_EQ(3u, vector.block_count());
        EXPECT_EQ(7, vector[0].value);
        EXPECT_EQ(-1, vector[9].value);

        vector.resize(5);
        EXPECT_EQ(5, Tracked::s_Live);
        EXPECT_EQ(2u, vector.block_count());
        vector.resize(4);
        EXPECT_EQ(1u, vector.block_count());

        vector.clear();
        EXPECT_EQ(0, Tracked::s_Live);
        EXPECT_EQ(0u, vector.block_count());
        EXPECT_TRUE(vector.empty());

        vector.resize(6); // left for the destructor
    }
    EXPECT_EQ(0, Tracked::s_Live);
}
