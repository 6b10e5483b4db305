#include "Modules/UI/DepthSort.h"

#include "Tests/Modules/UI/UITestInstructions.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
std::vector<int> SortedOrder(const std::vector<UIRect>& rects, int cellSize)
{
    const std::vector<UI::RenderableUIInstruction> in = MakeRenderables(rects);
    std::vector<UI::RenderableUIInstruction> out(in.size());
    UI::SortForBatching(in.data(), static_cast<int>(in.size()), out.data(), cellSize);
    std::vector<int> order;
    for (const UI::RenderableUIInstruction& r : out)
        order.push_back(r.index);
    return order;
}

struct SortCase
{
    const char* name;
    std::vector<UIRect> rects;
    int cellSize;
    std::vector<int> order;
};

const float kInf = std::numeric_limits<float>::infinity();
} // namespace

// Each case lists the elements in hierarchy order and the order the sort draws them in.
TEST(UIDepthSort, OrdersByOverlapThenMaterialAndTexture)
{
    const SortCase cases[] = {
        { "two overlapping of one material share a depth, so a third material between them goes after both",
            { { 0, 0, 10, 10, 5 }, { 50, 50, 60, 60, 9 }, { 5, 5, 15, 15, 5 } }, 100, { 0, 2, 1 } },
        { "and goes before both when its material id is lower",
            { { 0, 0, 10, 10, 5 }, { 50, 50, 60, 60, 2 }, { 5, 5, 15, 15, 5 } }, 100, { 1, 0, 2 } },
        { "elements that only share an edge both take depth 0, whatever their materials",
            { { 0, 0, 10, 10, 7 }, { 10, 0, 20, 10, 3 } }, 100, { 1, 0 } },
        { "an overlapping element of another material draws after the one it covers",
            { { 0, 0, 10, 10, 7 }, { 5, 5, 15, 15, 3 } }, 100, { 0, 1 } },
        { "another texture breaks the batch as another material does",
            { { 0, 0, 10, 10, 3, 2 }, { 5, 5, 15, 15, 3, 1 } }, 100, { 0, 1 } },
        { "an element over two depths takes the higher, joining it when it batches there",
            { { 0, 0, 10, 10, 1 }, { 20, 0, 30, 10, 2 }, { 22, 2, 28, 8, 1 }, { 5, 0, 25, 10, 1 },
                { 40, 40, 41, 41, 0 } },
            100, { 4, 0, 1, 2, 3 } },
        { "equal depth, material and texture keep their hierarchy order",
            { { 0, 0, 1, 1, 4 }, { 2, 2, 3, 3, 4 }, { 4, 4, 5, 5, 4 } }, 100, { 0, 1, 2 } },
        { "a rotated element splits the list: nothing crosses it",
            { { 0, 0, 1, 1, 9 }, { 50, 50, 60, 60, 1, 1, false }, { 2, 2, 3, 3, 0 } }, 100, { 0, 1, 2 } },
        { "a nested canvas splits the list likewise",
            { { 0, 0, 1, 1, 9 }, { 0, 0, 0, 0, 0, 0, true, true }, { 2, 2, 3, 3, 0 } }, 100, { 0, 1, 2 } },
        { "cells smaller than the elements still see every overlap",
            { { 0, 0, 10, 10, 7 }, { 30, 30, 31, 31, 1 }, { 9, 9, 20, 20, 3 } }, 1, { 1, 0, 2 } },
        { "elements spread over more cells than one array holds",
            { { 0, 0, 1, 1, 7 }, { 500, 500, 501, 501, 1 }, { 0.5f, 0.5f, 2, 2, 3 } }, 1, { 1, 0, 2 } },
        { "a cell size of 0 counts as 1", { { 0, 0, 10, 10, 7 }, { 30, 30, 31, 31, 1 }, { 9, 9, 20, 20, 3 } }, 0,
            { 1, 0, 2 } },
        { "non-finite bounds share one cell and keep the overlap order",
            { { -kInf, -kInf, kInf, kInf, 7 }, { 30, 30, 31, 31, 1 }, { 9, 9, 20, 20, 3 } }, 10, { 0, 1, 2 } },
        { "a canvas far larger than the cells stays within the grid's bounds",
            { { -3.0e9f, -3.0e9f, 3.0e9f, 3.0e9f, 7 }, { 30, 30, 31, 31, 1 } }, 1, { 0, 1 } },
        { "materials compare signed", { { 0, 0, 1, 1, 3 }, { 2, 2, 3, 3, -5 } }, 100, { 1, 0 } },
        { "textures compare unsigned", { { 0, 0, 1, 1, 3, 0x80000001u }, { 2, 2, 3, 3, 3, 1 } }, 100, { 1, 0 } },
        { "elements left of and below the origin",
            { { -40, -40, -30, -30, 7 }, { -35, -35, -25, -25, 3 }, { -100, -100, -99, -99, 1 } }, 5, { 2, 0, 1 } },
    };
    for (const SortCase& c : cases)
        EXPECT_EQ(c.order, SortedOrder(c.rects, c.cellSize)) << c.name;
}

TEST(UIDepthSort, DepthsOfOneCell)
{
    const std::vector<UI::RenderableUIInstruction> in
        = MakeRenderables({ { 0, 0, 10, 10, 1 }, { 5, 5, 15, 15, 1 }, { 5, 5, 15, 15, 2 }, { 10, 6, 20, 14, 3 } });
    UI::DepthSortGrid grid;
    EXPECT_EQ(0, grid.AddAndGetDepthFor(in[0], in.data(), 100));
    EXPECT_EQ(0, grid.AddAndGetDepthFor(in[1], in.data(), 100)) << "batches with what it covers";
    EXPECT_EQ(1, grid.AddAndGetDepthFor(in[2], in.data(), 100)) << "breaks the batch it covers";
    EXPECT_EQ(2, grid.AddAndGetDepthFor(in[3], in.data(), 100)) << "touches the first, covers the third";
    grid.Clear(5);
    EXPECT_EQ(5, grid.AddAndGetDepthFor(in[3], in.data(), 100)) << "depths start at the base";
}

TEST(UIDepthSort, KeysOrderAsTheEntries)
{
    const int32_t kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
    const UI::DepthSortEntry entries[] = {
        { 0, 0, 0, 0, 0, 0, 0, 0 },
        { 1, 0, -1, 0, 0, 0, 0, 0 },
        { 2, 0, kLow, 0xFFFFFFFFu, 0, 0, 0, 0 },
        { 3, 0, kHigh, 0, 0, 0, 0, 0 },
        { 4, 1, kLow, 0, 0, 0, 0, 0 },
        { 5, 0, 0, 0x80000000u, 0, 0, 0, 0 },
        { 6, 0, 0, 0x7FFFFFFFu, 0, 0, 0, 0 },
        { kHigh, 0, 0, 0, 0, 0, 0, 0 },
        { kLow, 0, 0, 0, 0, 0, 0, 0 },
        { -1, kHigh, 0, 0, 0, 0, 0, 0 },
        { 9, kLow, 0, 0, 0, 0, 0, 0 },
    };
    for (const UI::DepthSortEntry& a : entries)
    {
        EXPECT_EQ(a.index, UI::DepthSortKeyIndex(UI::MakeDepthSortKey(a)));
        for (const UI::DepthSortEntry& b : entries)
            EXPECT_EQ(a < b, UI::MakeDepthSortKey(a) < UI::MakeDepthSortKey(b))
                << "entries " << a.index << " and " << b.index;
    }
}

TEST(UIDepthSort, DenseCellsGrowPastTheirReservedRoom)
{
    const std::vector<UI::RenderableUIInstruction> in
        = MakeRenderables({ { 0, 0, 10, 10, 1 }, { 5, 5, 15, 15, 2 }, { 6, 6, 16, 16, 3 }, { 7, 7, 17, 17, 1 } });
    UI::DepthSortGrid grid;
    grid.UseDenseCells(0, 0, 1, 1);
    const uint32_t room[] = { 1 };
    grid.ReserveDenseCells(room);
    const int expected[] = { 0, 1, 2, 3 };
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ(expected[i], grid.AddAndGetDepthFor(in[i], in.data(), 100)) << "element " << i;
    grid.Clear(0);
    EXPECT_EQ(0, grid.AddAndGetDepthFor(in[3], in.data(), 100)) << "an emptied cell keeps its room";
}

TEST(UIDepthSort, BreaksBatchRules)
{
    std::vector<UI::RenderableUIInstruction> in = MakeRenderables({ { 0, 0, 1, 1, 1 }, { 0, 0, 1, 1, 1 } });
    UI::RenderableUIInstruction& a = in[0];
    UI::RenderableUIInstruction& b = in[1];
    EXPECT_FALSE(UI::BreaksBatch(a, a));
    EXPECT_FALSE(UI::BreaksBatch(a, b));
    b.alphaTexture = true;
    EXPECT_TRUE(UI::BreaksBatch(a, b));
    b.alphaTexture = false;
    a.rectClipping = b.rectClipping = true;
    a.clipRect = Vector4f(0.0f, 0.0f, 10.0f, 10.0f);
    b.clipRect = Vector4f(0.0f, 0.0f, 10.0f, 10.0000005f);
    EXPECT_FALSE(UI::BreaksBatch(a, b)) << "within the tolerance";
    b.clipRect = Vector4f(0.0f, 0.0f, 10.0f, 10.01f);
    EXPECT_TRUE(UI::BreaksBatch(a, b));
    b.rectClipping = false;
    EXPECT_TRUE(UI::BreaksBatch(a, b));
    b.rectClipping = true;
    b.flat = false;
    EXPECT_TRUE(UI::BreaksBatch(a, b));
}

TEST(UIDepthSort, AnEmptyListWritesNothing)
{
    UI::RenderableUIInstruction untouched;
    untouched.index = 77;
    UI::SortForBatching(nullptr, 0, &untouched, 10);
    EXPECT_EQ(77, untouched.index);
}
