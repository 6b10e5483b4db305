#include "Runtime/Meshes/Renderers/SpriteBatchRecords.h"

#include <gtest/gtest.h>

namespace
{
// Records only compare their owner's address: any two distinct addresses stand for two renderers.
const BaseRenderer* Owner(const int& stand)
{
    return reinterpret_cast<const BaseRenderer*>(&stand);
}
} // namespace

TEST(SpriteBatchRecordsTest, AKeyFindsOnlyItsOwnersLiveRecord)
{
    const int first = 0, second = 0;
    const int32_t live = SpriteBatchRecords::GetLiveCount();
    const int32_t firstKey = SpriteBatchRecords::Acquire(Owner(first));
    const int32_t secondKey = SpriteBatchRecords::Acquire(Owner(second));
    ASSERT_GE(firstKey, 0);
    ASSERT_GE(secondKey, 0);
    EXPECT_NE(firstKey, secondKey);
    EXPECT_EQ(live + 2, SpriteBatchRecords::GetLiveCount());
    ASSERT_NE(nullptr, SpriteBatchRecords::Find(firstKey, Owner(first)));
    EXPECT_EQ(Owner(first), SpriteBatchRecords::Find(firstKey, Owner(first))->owner);
    struct Case
    {
        const char* what;
        int32_t key;
        const BaseRenderer* owner;
    };
    const Case strangers[] = {
        { "another owner's key", secondKey, Owner(first) },
        { "no key", -1, Owner(first) },
        { "a key past every page", SpriteBatchRecords::kMaxPages * SpriteBatchRecords::kPageSize, Owner(first) },
        { "a key of a page never made", SpriteBatchRecords::kMaxPages * SpriteBatchRecords::kPageSize - 1,
            Owner(first) },
    };
    for (const Case& row : strangers)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(nullptr, SpriteBatchRecords::Find(row.key, row.owner));
    }
    // A freed record is no one's, and is the next one handed out, empty again.
    SpriteBatchRecords::Find(secondKey, Owner(second))->flipX = true;
    SpriteBatchRecords::Release(secondKey);
    EXPECT_EQ(nullptr, SpriteBatchRecords::Find(secondKey, Owner(second)));
    SpriteBatchRecords::Release(secondKey);
    EXPECT_EQ(live + 1, SpriteBatchRecords::GetLiveCount());
    const int32_t again = SpriteBatchRecords::Acquire(Owner(second));
    EXPECT_EQ(secondKey, again);
    ASSERT_NE(nullptr, SpriteBatchRecords::Find(again, Owner(second)));
    EXPECT_FALSE(SpriteBatchRecords::Find(again, Owner(second))->flipX);
    SpriteBatchRecords::Release(again);
    SpriteBatchRecords::Release(firstKey);
    EXPECT_EQ(live, SpriteBatchRecords::GetLiveCount());
}
