#include "Modules/ParticleSystem/ParticleCollisionEvents.h"
#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Modules/ParticleSystem/ParticleSystemRandomLanes.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ParticleSystemRandom, GenerateRandomOfZeroIsFixed)
{
    // x = 0 leaves only w: w ^ (w >> 19) with w = 0x714AC516 once seeded.
    Rand rand(0);
    EXPECT_EQ(0x714AC516u, rand.Get());
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(0.58413965f, GenerateRandom(0));
}

// Four seeds at once give the bits of four single draws, for seeds spread over the whole range and
// both of its ends.
TEST(ParticleSystemRandom, FourLaneDrawsEqualSingleDraws)
{
    std::uint32_t seeds[4096];
    for (std::uint32_t i = 0; i < 4096; ++i)
        seeds[i] = i * 1048573u + (i & 1 ? 0xFFFFF000u : 0u);
    seeds[0] = 0u;
    seeds[1] = 0xFFFFFFFFu;
    for (int i = 0; i < 4096; i += 4)
    {
        float draws[4];
        math::lanes::store(draws, GenerateRandomLanes(math::lanes::loadBits(seeds + i)));
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_EQ(GenerateRandom(seeds[i + lane]), draws[lane]) << seeds[i + lane];
        }
    }
}

TEST(ParticleSystemRandom, GlobalSeedCounterStartsAt4920)
{
    ResetGlobalRandomSeed();
    EXPECT_EQ(4920u, GetGlobalRandomSeed());
    EXPECT_EQ(4921u, GetGlobalRandomSeed());
    ResetGlobalRandomSeed();
}

TEST(ParticleSystemRandom, InverseLerpMapsRangeOntoZeroToOne)
{
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(Vector2f(2.0f, 6.0f));
    EXPECT_FLOAT_EQ(0.0f, 2.0f * scaleOffset.x + scaleOffset.y);
    EXPECT_FLOAT_EQ(1.0f, 6.0f * scaleOffset.x + scaleOffset.y);
}

TEST(ParticleCollisionEvents, SwapMakesCollectedEventsReadable)
{
    CollisionEvents events;
    ParticleCollisionEvent event = {};
    event.receiverInstanceID = 5;
    events.AddEvent(event);
    EXPECT_EQ(0, events.GetCollisionEventCount());
    events.SwapCollisionEventArrays();
    EXPECT_EQ(1, events.GetCollisionEventCount());
    EXPECT_TRUE(events.GetCollisionEventThreadArray().empty());
    events.Clear();
    EXPECT_EQ(0, events.GetCollisionEventCount());
}

TEST(ParticleCollisionEvents, SortGroupsByReceiver)
{
    CollisionEvents events;
    const int receivers[] = { 9, 5, 7, 5 };
    for (int receiver : receivers)
    {
        ParticleCollisionEvent event = {};
        event.receiverInstanceID = receiver;
        events.AddEvent(event);
    }
    events.SortCollisionEventThreadArray();
    const dynamic_array<ParticleCollisionEvent>& sorted = events.GetCollisionEventThreadArray();
    EXPECT_EQ(5, sorted[0].receiverInstanceID);
    EXPECT_EQ(5, sorted[1].receiverInstanceID);
    EXPECT_EQ(7, sorted[2].receiverInstanceID);
    EXPECT_EQ(9, sorted[3].receiverInstanceID);
}
