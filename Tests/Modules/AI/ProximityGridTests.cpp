#include "Modules/AI/NavMesh/ProximityGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

TEST(ProximityGridTest, QueriesListNearbyItemsOnceNearestCellsFirst)
{
    std::unique_ptr<dtProximityGrid, void (*)(dtProximityGrid*)> grid(dtAllocProximityGrid(), dtFreeProximityGrid);
    ASSERT_TRUE(grid->init(64));
    grid->resetCellSize(1.0f, 1.0f);
    const float wide[4] = { 0.5f, 0.5f, 2.5f, 1.5f }; // six cells
    const float here[4] = { 1.2f, 1.2f, 1.4f, 1.4f };
    const float far[4] = { 5.2f, 5.2f, 5.4f, 5.4f };
    grid->addItem(7, wide);
    grid->addItem(3, far);
    grid->addItem(5, here);
    EXPECT_EQ(1, grid->getItemCountAt(2, 1));
    EXPECT_EQ(2, grid->getItemCountAt(1, 1));

    unsigned short ids[16];
    const float around[4] = { 0.0f, 0.0f, 3.0f, 3.0f };
    const int count = grid->queryItems(around, ids, 16);
    std::vector<unsigned short> found(ids, ids + count);
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<unsigned short> { 5, 7 }), found);

    // A single cell lists what it holds without de-duplication.
    grid->addItem(5, here);
    EXPECT_EQ(3, grid->queryItems(here, ids, 16));
    EXPECT_EQ(1, grid->queryItems(far, ids, 16));
    EXPECT_EQ(3, ids[0]);
    // Outside every used cell nothing is found, and the output limit holds.
    const float outside[4] = { 20, 20, 21, 21 };
    EXPECT_EQ(0, grid->queryItems(outside, ids, 16));
    EXPECT_EQ(1, grid->queryItems(around, ids, 1));

    grid->clear();
    EXPECT_EQ(0, grid->queryItems(around, ids, 16));
}

TEST(ProximityGridTest, AFullPoolDropsFurtherCellsSilently)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(4));
    const float big[4] = { 0.5f, 0.5f, 3.5f, 3.5f }; // 16 cells, 4 kept
    grid.addItem(1, big);
    EXPECT_EQ(1, grid.getItemCountAt(3, 0));
    EXPECT_EQ(0, grid.getItemCountAt(0, 1));
}

// Items spanning several cells are listed once whatever the output limit, and a smaller limit
// keeps the first entries of a larger one: the order stays nearest cells first.
TEST(ProximityGridTest, LimitedQueriesListEachItemOnceInTheSameOrder)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(4096));
    grid.resetCellSize(1.0f, 1.0f);
    for (int i = 0; i < 400; ++i)
    {
        const float x = float(i % 20) * 0.7f, z = float(i / 20) * 0.7f;
        const float bounds[4] = { x, z, x + 1.5f, z + 1.5f }; // two or three cells a side
        grid.addItem((unsigned short)i, bounds);
    }
    const float around[4] = { 2.0f, 2.0f, 11.0f, 11.0f };
    std::vector<unsigned short> all(400);
    const int total = grid.queryItems(around, all.data(), 400);
    ASSERT_GT(total, 200);
    std::vector<unsigned short> sorted(all.begin(), all.begin() + total);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));
    for (const int limit : { 1, 64, 127, 128, 129, 200 })
    {
        std::vector<unsigned short> ids(size_t(limit), 0xffff);
        ASSERT_EQ(limit, grid.queryItems(around, ids.data(), limit)) << limit;
        EXPECT_TRUE(std::equal(ids.begin(), ids.end(), all.begin())) << limit;
    }
}
