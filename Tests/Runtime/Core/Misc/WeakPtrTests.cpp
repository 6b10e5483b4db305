#include "Runtime/Core/Misc/WeakPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
int s_Destroyed = 0;

class CountedData : public WeakPtrSharedData
{
public:
    CountedData()
        : WeakPtrSharedData(kMemDefault)
    {
    }
    ~CountedData() override { ++s_Destroyed; }
};

struct Target
{
    int value = 7;
};

TEST(WeakPtrSharedData, StartsWithOneReferenceAndKeepsItsLabel)
{
    WeakPtrSharedData* data = VELTO_NEW(WeakPtrSharedData, kMemAudio)(kMemAudio);
    EXPECT_EQ(1, data->GetRefCount());
    EXPECT_EQ(kMemAudio, data->GetMemoryLabel());
    data->Release();
}

TEST(WeakPtrSharedData, TheLastReleaseDeletesOnceEvenWhenTwoThreadsRace)
{
    s_Destroyed = 0;
    for (int round = 0; round < 200; ++round)
    {
        CountedData* data = VELTO_NEW(CountedData, kMemDefault)();
        data->AddRef();
        std::atomic<bool> go { false };
        auto release = [&]
        {
            while (!go.load())
            {
            }
            data->Release();
        };
        std::thread a(release), b(release);
        go = true;
        a.join();
        b.join();
    }
    EXPECT_EQ(200, s_Destroyed);
}

TEST(WeakPtr, ClearingOneCopyShowsEveryCopyTheTargetGone)
{
    Target target;
    WeakPtr<Target> owner(&target, kMemAudio);
    WeakPtr<Target> copy(owner);
    WeakPtr<Target> assigned;
    assigned = copy;
    EXPECT_EQ(&target, copy.Get());
    EXPECT_EQ(3, owner.GetSharedData()->GetRefCount());

    owner.Clear();

    EXPECT_TRUE(owner.IsNull());
    EXPECT_EQ(nullptr, copy.Get());
    EXPECT_EQ(nullptr, assigned.Get());
    EXPECT_EQ(2, copy.GetSharedData()->GetRefCount());
}

TEST(WeakPtr, SelfAssignmentKeepsTheBlock)
{
    Target target;
    WeakPtr<Target> pointer(&target, kMemAudio);
    WeakPtr<Target>& alias = pointer;
    pointer = alias;
    EXPECT_EQ(&target, pointer.Get());
    EXPECT_EQ(1, pointer.GetSharedData()->GetRefCount());
}
} // namespace
