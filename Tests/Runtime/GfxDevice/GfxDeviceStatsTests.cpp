#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <gtest/gtest.h>

TEST(GfxDeviceStats, NewBlockReportsTheDefaultScreen)
{
    GfxDeviceStats stats;
    EXPECT_EQ(64, stats.GetScreenWidth());
    EXPECT_EQ(64, stats.GetScreenHeight());
    EXPECT_EQ(49152, stats.GetScreenBytes());
}

TEST(GfxDeviceStats, NegativeScreenParamsKeepThePreviousValues)
{
    GfxDeviceStats stats;
    stats.SetScreenParams(1280, 720, 4, 4, 4, 4);
    EXPECT_EQ(33177600, stats.GetScreenBytes());
    stats.SetScreenParams(1280, 720, -1, -1, -1, -1);
    EXPECT_EQ(33177600, stats.GetScreenBytes());
    // A sample count of 0 counts as one: 4 + (4 + 4) × 1 bytes per pixel.
    stats.SetScreenParams(10, 10, 4, 4, 4, 0);
    EXPECT_EQ(1200, stats.GetScreenBytes());
}

TEST(GfxDeviceStats, PrimitiveCountByTopology)
{
    struct Case
    {
        GfxPrimitiveType topology;
        int count;
        int primitives;
    };
    const Case cases[] = {
        { kPrimitiveQuads, 8, 4 },
        { kPrimitiveQuads, 6, 2 },
        { kPrimitiveQuads, 3, 0 },
        { kPrimitiveTriangles, 7, 2 },
        { kPrimitiveTriangleStrip, 5, 3 },
        { kPrimitiveLines, 5, 2 },
        { kPrimitiveLineStrip, 5, 4 },
        { kPrimitivePoints, 5, 5 },
        { kPrimitiveTypeCount, 5, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.primitives, GetPrimitiveCount(c.count, c.topology)) << c.topology << " " << c.count;
}

TEST(GfxDeviceStats, CountingHappensOnlyInsideAnOpenFrameExceptSetPass)
{
    GfxDeviceStats stats;
    stats.AddDrawCall(10, 30);
    stats.AddStaticBatch(2, 10, 30);
    stats.AddSetPass();
    EXPECT_EQ(0, stats.GetDrawStats().calls);
    EXPECT_EQ(0, stats.GetDrawStats().staticBatches);
    EXPECT_EQ(1, stats.GetDrawStats().setPassCalls);

    stats.BeginFrameStats();
    stats.AddDrawCall(10, 30);
    stats.AddDynamicBatch(3, 4, 8, 100);
    stats.EndClientFrameStats();
    EXPECT_EQ(1, stats.GetDrawStats().calls);
    EXPECT_EQ(10, stats.GetDrawStats().triangles);
    EXPECT_EQ(10, stats.GetDrawStats().trianglesSent);
    EXPECT_EQ(3, stats.GetDrawStats().dynamicBatchedMeshes);
    EXPECT_EQ(100, stats.GetDrawStats().accumulators[1]);

    GfxDeviceStats saved;
    saved.CopyAllDrawStats(stats);
    stats.ResetFrame();
    EXPECT_EQ(0, stats.GetDrawStats().calls);
    EXPECT_EQ(1, saved.GetDrawStats().calls);
    // The screen parameters survive a frame reset.
    EXPECT_EQ(49152, stats.GetScreenBytes());
}
