#include "Runtime/Meshes/Processing/Adjacencies.h"
#include "Runtime/Meshes/Processing/TriangleStrips.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace
{
// A triangle in its smallest rotation, so that equal windings compare equal.
std::tuple<uint32_t, uint32_t, uint32_t> Rotated(uint32_t a, uint32_t b, uint32_t c)
{
    if (b < a && b < c)
        return std::make_tuple(b, c, a);
    if (c < a && c < b)
        return std::make_tuple(c, a, b);
    return std::make_tuple(a, b, c);
}

std::multiset<std::tuple<uint32_t, uint32_t, uint32_t>> WoundTriangles(const std::vector<uint32_t>& list)
{
    std::multiset<std::tuple<uint32_t, uint32_t, uint32_t>> triangles;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        triangles.insert(Rotated(list[i], list[i + 1], list[i + 2]));
    return triangles;
}

std::vector<uint32_t> ListOfStrip(const std::vector<uint32_t>& strip)
{
    std::vector<uint32_t> list(3 * strip.size());
    list.resize(size_t(Destripify(strip.data(), static_cast<int>(strip.size()), list.data())));
    return list;
}
} // namespace

TEST(TriangleStripsTest, StripsBecomeListsWithoutTheirJoins)
{
    const uint16_t strip[8] = { 0, 1, 2, 2, 4, 4, 5, 6 };
    EXPECT_EQ(2, CountTrianglesInStrip(strip, 8));
    uint16_t list[24];
    ASSERT_EQ(6, Destripify(strip, 8, list));
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 5, 4, 6 }), std::vector<uint16_t>(list, list + 6));

    const uint32_t quad[4] = { 0, 1, 2, 3 };
    dynamic_array<uint32_t> appended(kMemTempAlloc);
    appended.push_back(9);
    Destripify(quad, 4, appended);
    EXPECT_EQ((std::vector<uint32_t> { 9, 0, 1, 2, 2, 1, 3 }), std::vector<uint32_t>(appended.begin(), appended.end()));

    EXPECT_EQ(0, CountTrianglesInStrip(quad, 2));
    EXPECT_EQ(0, Destripify(strip, 0, list));
}

TEST(TriangleStripsTest, TwoTrianglesSharingAnEdgeMakeOneStripOfFour)
{
    const std::vector<uint32_t> list = { 0, 1, 2, 2, 1, 3 };
    std::vector<uint32_t> strip;
    ASSERT_TRUE(Stripify(list.data(), 6, strip));
    EXPECT_EQ(4u, strip.size());
    EXPECT_EQ(WoundTriangles(list), WoundTriangles(ListOfStrip(strip)));
}

TEST(TriangleStripsTest, SeparateAndLargerMeshesKeepEveryTriangleAndWinding)
{
    const std::vector<std::vector<uint32_t>> lists = {
        { 0, 1, 2, 3, 4, 5 },
        // A 3 by 2 grid of quads.
        { 0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7, 4, 8, 5, 5, 8, 9, 5, 9, 6, 6, 9, 10, 6, 10, 7, 7, 10,
            11 },
        { 0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 7, 8, 9 },
    };
    for (const std::vector<uint32_t>& list : lists)
    {
        std::vector<uint32_t> strip;
        ASSERT_TRUE(Stripify(list.data(), static_cast<int>(list.size()), strip)) << list.size();
        EXPECT_EQ(WoundTriangles(list), WoundTriangles(ListOfStrip(strip))) << list.size();
    }
}

TEST(TriangleStripsTest, AnEdgeOfThreeTrianglesOrNoTrianglesCannotBeStripped)
{
    const std::vector<uint32_t> fan = { 0, 1, 2, 1, 0, 3, 0, 1, 4 };
    std::vector<uint32_t> strip = { 7 };
    EXPECT_FALSE(Stripify(fan.data(), 9, strip));
    EXPECT_TRUE(strip.empty());
    EXPECT_FALSE(Stripify(fan.data(), 0, strip));
}

TEST(AdjacenciesTest, NeighboursAreLinkedEdgeToEdge)
{
    const uint32_t list[6] = { 0, 1, 2, 2, 1, 3 };
    Velto::Adjacencies adjacencies;
    ASSERT_TRUE(adjacencies.Init(nullptr, list, 2));
    const Velto::AdjTriangle& first = adjacencies.GetTriangle(0);
    EXPECT_EQ(2u, first.FindEdge(2, 1));
    EXPECT_EQ(1u | (0u << 30), first.links[2]);
    EXPECT_EQ(Velto::AdjTriangle::kNoLink, first.links[0]);
    EXPECT_EQ(0u | (2u << 30), adjacencies.GetTriangle(1).links[0]);
    EXPECT_EQ(0u, first.OppositeVertex(1, 2));
    EXPECT_EQ(Velto::AdjTriangle::kNoLink, first.OppositeVertex(1, 3));
    EXPECT_EQ(2u, first.FindEdgeDirectional(1, 2, false));
    EXPECT_EQ(Velto::AdjTriangle::kNoEdge, first.FindEdgeDirectional(2, 1, false));
    EXPECT_EQ(1u, first.FindEdgeDirectional(0, 2, true));
}
