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

    // Two items of one id are two items.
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

// An item is kept as tiles of two by two cells: a pool full of them drops the rest silently.
TEST(ProximityGridTest, AFullPoolDropsFurtherTilesSilently)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(4));
    const float big[4] = { 0.5f, 0.5f, 7.5f, 3.5f }; // 8 x 4 cells: 8 tiles, the first row's 4 kept
    grid.addItem(1, big);
    EXPECT_EQ(1, grid.getItemCountAt(7, 1));
    EXPECT_EQ(1, grid.getItemCountAt(0, 0));
    EXPECT_EQ(0, grid.getItemCountAt(0, 2));
    EXPECT_EQ(0, grid.getItemCountAt(8, 1));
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

// Packing lays the items out by bucket for faster queries: every query must list the same ids in
// the same order as the chains did, over items of many sizes sharing buckets, and an item
// added after packing must be found too.
TEST(ProximityGridTest, PackedItemsAnswerEveryQueryAsTheChainsDo)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(2048));
    grid.resetCellSize(1.5f, 1.5f);
    unsigned seed = 99u;
    const auto next = [&seed](float range)
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24) * range;
    };
    for (unsigned short id = 0; id < 120; ++id)
    {
        const float x = next(30.0f) - 15.0f, z = next(30.0f) - 15.0f, half = 0.2f + next(1.5f);
        const float bounds[4] = { x - half, z - half, x + half, z + half };
        grid.addItem(id, bounds);
    }
    struct Query
    {
        float bounds[4];
        int maxIds;
    };
    const Query queries[] = {
        { { -16.0f, -16.0f, 16.0f, 16.0f }, 200 }, // everything: the scan for repeats
        { { -16.0f, -16.0f, 16.0f, 16.0f }, 64 }, // the set of given ids, cut at its limit
        { { -3.0f, -3.0f, 4.0f, 2.0f }, 64 }, { { 0.1f, 0.1f, 0.2f, 0.2f }, 64 }, // one cell, repeats kept
        { { 40.0f, 40.0f, 41.0f, 41.0f }, 64 }, // outside
    };
    const auto run = [&grid](const Query& q)
    {
        unsigned short ids[200];
        return std::vector<unsigned short>(ids, ids + grid.queryItems(q.bounds, ids, q.maxIds));
    };
    std::vector<std::vector<unsigned short>> chained;
    for (const Query& q : queries)
        chained.push_back(run(q));
    grid.packItems();
    for (size_t i = 0; i < sizeof(queries) / sizeof(queries[0]); ++i)
        EXPECT_EQ(chained[i], run(queries[i])) << "query " << i;
    EXPECT_GT(chained[0].size(), 100u);

    const float late[4] = { 0.1f, 0.1f, 0.2f, 0.2f };
    grid.addItem(500, late);
    const std::vector<unsigned short> one = run(queries[3]);
    EXPECT_NE(one.end(), std::find(one.begin(), one.end(), 500));
}

// Packing picks its layout from the bounds and the query its set of given ids from the ids: a
// table of cells where the bounds fit the buckets' room or a table grown past it, buckets where
// they do not (far apart or beyond the cells a short holds), and a hashed set for ids too large
// for the bits. Whatever the
// choice, every query lists the same ids in the same order as the chains, an id added twice
// included.
TEST(ProximityGridTest, EveryPackedLayoutAnswersAsTheChainsDo)
{
    struct Case
    {
        const char* name;
        float spread; // items lie within spread of the centre on both axes
        float centre;
        float cell;
        unsigned short firstId;
    };
    const Case cases[] = {
        { "cell table, negative cells", 15.0f, 0.0f, 1.5f, 0 },
        { "cell table wider than the buckets", 120.0f, 0.0f, 1.5f, 0 }, // 160 x 160 cells to 8,192 buckets
        { "buckets: bounds wider than the buckets", 2000.0f, 0.0f, 1.5f, 0 },
        { "buckets: cells beyond a short", 15.0f, 20000.0f, 0.5f, 0 }, // 40,000 cells from the origin
        { "cell table, ids past the bits", 15.0f, 0.0f, 1.5f, 60000 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dtProximityGrid grid;
        ASSERT_TRUE(grid.init(8192));
        grid.resetCellSize(c.cell, c.cell);
        unsigned seed = 7u;
        const auto next = [&seed](float range)
        {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24) * range;
        };
        std::vector<std::vector<float>> boxes;
        for (int i = 0; i < 150; ++i)
        {
            // Every fifth item near the centre, so the wide cases have crowded cells too.
            const float spread = i % 5 == 0 ? 10.0f : c.spread;
            const float x = c.centre + next(2.0f * spread) - spread, z = c.centre + next(2.0f * spread) - spread;
            const float half = 0.2f + next(2.0f);
            boxes.push_back({ x - half, z - half, x + half, z + half });
            grid.addItem((unsigned short)(c.firstId + i), boxes.back().data());
        }
        grid.addItem(c.firstId, boxes[40].data()); // an id with two items
        std::vector<std::vector<float>> queries = { { -12.0f, -12.0f, 12.0f, 12.0f }, { -3.0f, -4.0f, 2.0f, 1.0f },
            { 0.1f, 0.1f, 0.2f, 0.2f }, { -30.0f, -2.0f, 30.0f, 2.0f } };
        for (std::vector<float>& q : queries)
            for (float& v : q)
                v += c.centre;
        for (int i = 0; i < 150; i += 7)
            queries.push_back(boxes[size_t(i)]);
        const auto run = [&grid](const std::vector<float>& q, int maxIds)
        {
            unsigned short ids[300];
            return std::vector<unsigned short>(ids, ids + grid.queryItems(q.data(), ids, maxIds));
        };
        std::vector<std::vector<unsigned short>> chained;
        for (const std::vector<float>& q : queries)
            for (const int maxIds : { 300, 64, 5 })
                chained.push_back(run(q, maxIds));
        grid.packItems();
        size_t answer = 0;
        for (size_t q = 0; q < queries.size(); ++q)
            for (const int maxIds : { 300, 64, 5 })
                EXPECT_EQ(chained[answer++], run(queries[q], maxIds)) << "query " << q << " limit " << maxIds;
        // Cells beyond a short are lost to the chains as well; packed, they must not be looked up
        // outside the table.
        if (c.centre == 0.0f)
        {
            EXPECT_GT(chained[0].size(), 20u);
        }
    }
}

// Items of one, two and four cells, and items kept as several tiles, and every query of whole
// cells around them, cutting them at each side: each item sharing a cell with the query is listed
// exactly once, packed or chained, into an output with room for every cell it covers (and more),
// for every item alone, or for one item too few, and nothing is written past the output's room.
TEST(ProximityGridTest, EachItemSharingACellIsListedOnceWhereverTheQueryCutsIt)
{
    struct Item
    {
        const char* name;
        unsigned short id;
        int x0, z0, x1, z1; // its cells
    };
    const Item items[] = {
        { "one cell", 1, 1, 1, 1, 1 },
        { "two cells across", 2, 2, 1, 3, 1 },
        { "two cells down", 3, 1, 2, 1, 3 },
        { "four cells", 4, 2, 2, 3, 3 },
        { "four cells, shared", 5, 1, 1, 2, 2 },
        { "one cell, shared", 6, 2, 2, 2, 2 },
        { "three cells across: two tiles", 7, 0, 3, 2, 3 },
        { "three by three: four tiles", 8, 1, 0, 3, 2 },
        { "five by four: six tiles", 9, 0, 0, 4, 3 },
    };
    const auto cellBounds = [](int x0, int z0, int x1, int z1, float* bounds)
    {
        bounds[0] = float(x0) + 0.25f;
        bounds[1] = float(z0) + 0.25f;
        bounds[2] = float(x1) + 0.75f;
        bounds[3] = float(z1) + 0.75f;
    };
    dtProximityGrid chained, packed;
    ASSERT_TRUE(chained.init(64));
    ASSERT_TRUE(packed.init(64));
    chained.resetCellSize(1.0f, 1.0f);
    packed.resetCellSize(1.0f, 1.0f);
    for (const Item& item : items)
    {
        float bounds[4];
        cellBounds(item.x0, item.z0, item.x1, item.z1, bounds);
        chained.addItem(item.id, bounds);
        packed.addItem(item.id, bounds);
    }
    packed.packItems();

    const int kGuard = 8;
    const unsigned short kUnwritten = 0xbeef;
    for (int qz0 = 0; qz0 <= 4; ++qz0)
        for (int qz1 = qz0; qz1 <= 4; ++qz1)
            for (int qx0 = 0; qx0 <= 4; ++qx0)
                for (int qx1 = qx0; qx1 <= 4; ++qx1)
                {
                    float query[4];
                    cellBounds(qx0, qz0, qx1, qz1, query);
                    std::vector<unsigned short> expected;
                    int entries = 0;
                    for (const Item& item : items)
                    {
                        const int across = std::min(item.x1, qx1) - std::max(item.x0, qx0) + 1;
                        const int down = std::min(item.z1, qz1) - std::max(item.z0, qz0) + 1;
                        if (across > 0 && down > 0)
                        {
                            expected.push_back(item.id);
                            entries += across * down;
                        }
                    }
                    // Room for every entry and a block more, or a block more less one, where
                    // the query copies its runs by blocks or one by one.
                    const int room[]
                        = { entries + dtProximityGrid::kCopyBlock, entries + dtProximityGrid::kCopyBlock - 1, entries,
                              int(expected.size()), int(expected.size()) - 1 };
                    for (const dtProximityGrid* grid : { &chained, &packed })
                        for (const int maxIds : room)
                        {
                            if (maxIds < 0)
                                continue;
                            SCOPED_TRACE(testing::Message()
                                << (grid == &packed ? "packed" : "chained") << " cells x " << qx0 << "-" << qx1 << " z "
                                << qz0 << "-" << qz1 << ", room " << maxIds << " of " << entries << " entries");
                            std::vector<unsigned short> ids(size_t(maxIds + kGuard), kUnwritten);
                            const int count = grid->queryItems(query, ids.data(), maxIds);
                            ASSERT_EQ(std::min(maxIds, int(expected.size())), count);
                            EXPECT_EQ(std::vector<unsigned short>(kGuard, kUnwritten),
                                std::vector<unsigned short>(ids.begin() + maxIds, ids.end()));
                            std::vector<unsigned short> found(ids.begin(), ids.begin() + count);
                            std::sort(found.begin(), found.end());
                            EXPECT_EQ(found.end(), std::adjacent_find(found.begin(), found.end()));
                            EXPECT_TRUE(std::includes(expected.begin(), expected.end(), found.begin(), found.end()));
                        }
                }
}
