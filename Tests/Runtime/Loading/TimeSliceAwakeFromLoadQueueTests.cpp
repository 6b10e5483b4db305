// The lock-free growing rings and the time-sliced integration they feed.
#include "Runtime/Loading/GrowingRingbuffer.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/TimeSliceAwakeFromLoadQueue.h"

#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace RingbufferTemplates;

namespace
{
struct Value12
{
    int a, b, c;
};
static_assert(sizeof(Value12) == 12, "a value of twelve bytes");
} // namespace

TEST(GrowingRingbuffer, AValueThatWouldCrossTheEndIsPaddedAndWrittenAtTheStart)
{
    GrowingRingbuffer ring(-1, 16384, kMemSerialization);
    ring.InitializeBuffers();
    ASSERT_EQ(ring.GetCapacity(), 16384u);
    // 1365 values fill 16,380 bytes; consumed, they leave the counters 4 bytes before the end.
    for (int i = 0; i < 1365; ++i)
    {
        ASSERT_TRUE(WriteValueToRingBuffer(ring, Value12 { i, i, i }));
        const Value12* value = nullptr;
        ASSERT_TRUE(PeekValueFromRingBuffer(ring, &value));
        PopValueFromRingBuffer<Value12>(ring);
    }
    ASSERT_TRUE(WriteValueToRingBuffer(ring, Value12 { 7, 8, 9 }));
    EXPECT_EQ(ring.GetBytesInUse(), 16u) << "four bytes of padding, then the value";
    EXPECT_EQ(ring.GetLinkCount(), 1u);
    const Value12* value = nullptr;
    ASSERT_TRUE(PeekValueFromRingBuffer(ring, &value));
    EXPECT_EQ(value->a, 7);
    EXPECT_EQ(value->c, 9);
    EXPECT_EQ(ring.GetBytesInUse(), 12u);
    PopValueFromRingBuffer<Value12>(ring);
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_FALSE(PeekValueFromRingBuffer(ring, &value));
}

TEST(GrowingRingbuffer, AFullRingGrowsByDoublingAndKeepsTheOrder)
{
    GrowingRingbuffer ring(-1, 4096, kMemSerialization);
    ring.InitializeBuffers();
    const int count = 4000; // 16,000 bytes: two more rings, of 4 and 8 KiB
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(WriteValueToRingBuffer(ring, i));
    EXPECT_EQ(ring.GetLinkCount(), 3u);
    EXPECT_EQ(ring.GetCapacity(), 4096u + 4096u + 8192u);
    for (int i = 0; i < count; ++i)
    {
        const int* value = nullptr;
        ASSERT_TRUE(PeekValueFromRingBuffer(ring, &value));
        ASSERT_EQ(*value, i);
        PopValueFromRingBuffer<int>(ring);
    }
    EXPECT_EQ(ring.GetLinkCount(), 1u) << "emptied rings with a newer one behind them are dropped";
    EXPECT_EQ(ring.GetCapacity(), 8192u);
}

TEST(GrowingRingbuffer, AMaximumSizeRefusesWritesInsteadOfGrowing)
{
    GrowingRingbuffer ring(32, 16, kMemSerialization);
    ring.InitializeBuffers();
    int written = 0;
    while (WriteValueToRingBuffer(ring, written) && written < 100)
        ++written;
    EXPECT_EQ(written, 8);
    EXPECT_LE(ring.GetBytesInUse(), 32u);
}

TEST(GrowingRingbuffer, OneProducerAndOneConsumerSeeEveryValueInOrder)
{
    GrowingRingbuffer ring(-1, 64, kMemSerialization);
    ring.InitializeBuffers();
    const int count = 50000;
    std::thread producer(
        [&ring]()
        {
            for (int i = 0; i < count; ++i)
                while (!WriteValueToRingBuffer(ring, Value12 { i, -i, i ^ 0x5A5A }))
                    std::this_thread::yield();
        });
    int expected = 0;
    while (expected < count)
    {
        const Value12* value = nullptr;
        if (!PeekValueFromRingBuffer(ring, &value))
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(value->a, expected);
        ASSERT_EQ(value->b, -expected);
        ASSERT_EQ(value->c, expected ^ 0x5A5A);
        PopValueFromRingBuffer<Value12>(ring);
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(ring.IsEmpty());
}

namespace
{
class FakeUploads : public AsyncUploadService
{
public:
    FakeUploads() { SetAsyncUploadService(this); }
    ~FakeUploads() override { SetAsyncUploadService(nullptr); }
    bool GetAsyncFence(Object& object, AsyncUploadFence& fence) override
    {
        if (object.GetInstanceID() != m_PendingID)
            return false;
        fence.words[0] = 77;
        fence.words[1] = 0;
        return true;
    }
    bool HasCompleted(const AsyncUploadFence& fence) override { return fence.words[0] == 77 && m_Completed; }
    void TimeSlicedUpdate() override { ++m_Updates; }
    int m_PendingID = 0;
    bool m_Completed = false;
    int m_Updates = 0;
};

class TimeSliceQueueTest : public PersistentManagerTest
{
protected:
    // Reads the file's objects, feeding the queue as the preload thread does.
    void ReadInto(TimeSliceAwakeFromLoadQueue& queue, const std::vector<int>& ids)
    {
        LoadProgress progress;
        progress.AddCallback(&TimeSliceAwakeFromLoadQueue::AddToTimeSliceAwakeFromLoadQueueProgressCallback, &queue);
        Manager().LoadObjectsThreaded(ids.data(), static_cast<int>(ids.size()), progress);
    }
};
} // namespace

TEST_F(TimeSliceQueueTest, TexturesMeshesAndClipsAreQueuedAsTheyAreReadAndTheRestAtTheEnd)
{
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 }, { 2, 21 }, { 3, 43 }, { 4, 74 } });
    std::vector<int> ids;
    for (long long local = 1; local <= 4; ++local)
        ids.push_back(Manager().GetInstanceIDFromPathAndFileID(VeltoStr(path.c_str()), local));
    TimeSliceAwakeFromLoadQueue queue;
    ReadInto(queue, ids);
    ASSERT_TRUE(queue.IntegrateTimeSliced(1000));
    EXPECT_NE(Object::IDToPointer(ids[0]), nullptr);
    EXPECT_EQ(Object::IDToPointer(ids[1]), nullptr) << "the material waits for the end of the read";
    EXPECT_NE(Object::IDToPointer(ids[2]), nullptr);
    EXPECT_NE(Object::IDToPointer(ids[3]), nullptr);
    Manager().ExtractTimeSliceAwakeFromLoadQueue(queue);
    EXPECT_FALSE(queue.IsEmpty());
    EXPECT_TRUE(queue.IntegrateTimeSliced(1000));
    EXPECT_NE(Object::IDToPointer(ids[1]), nullptr);
    EXPECT_EQ(TableObjectBase::s_LastAwakeMode, 3);
    // A slice of 0 ms integrates nothing.
    const int more = Manager().GetInstanceIDFromPathAndFileID(VeltoStr(path.c_str()), 1);
    queue.AddInstanceID(more);
    EXPECT_FALSE(queue.IntegrateTimeSliced(0));
}

TEST_F(TimeSliceQueueTest, AnObjectWithAPendingUploadWaitsForItsFence)
{
    FakeUploads uploads;
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 } });
    const int id = Manager().GetInstanceIDFromPathAndFileID(VeltoStr(path.c_str()), 1);
    uploads.m_PendingID = id;
    TimeSliceAwakeFromLoadQueue queue;
    ReadInto(queue, { id });
    EXPECT_FALSE(queue.IntegrateTimeSliced(1000));
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    uploads.m_Completed = true;
    EXPECT_TRUE(queue.IntegrateTimeSliced(1000));
    EXPECT_NE(Object::IDToPointer(id), nullptr);
}

TEST_F(TimeSliceQueueTest, IntegrationStopsAtOnceWhileTheLoadingThreadHoldsTheLock)
{
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 } });
    const int id = Manager().GetInstanceIDFromPathAndFileID(VeltoStr(path.c_str()), 1);
    TimeSliceAwakeFromLoadQueue queue;
    ReadInto(queue, { id });
    std::atomic<bool> locked { false };
    std::atomic<bool> release { false };
    std::thread loader(
        [&]()
        {
            Manager().GetIntegrationMutex().Lock();
            locked = true;
            while (!release)
                std::this_thread::yield();
            Manager().GetIntegrationMutex().Unlock();
        });
    while (!locked)
        std::this_thread::yield();
    EXPECT_FALSE(queue.IntegrateTimeSliced(50));
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    release = true;
    loader.join();
    EXPECT_TRUE(queue.IntegrateTimeSliced(50));
    EXPECT_NE(Object::IDToPointer(id), nullptr);
}

TEST_F(TimeSliceQueueTest, AnObjectIntegratedInASliceIsCheckedBeforeItWakes)
{
    // A damaged setting (an empty quality list) is repaired only by the consistency check: an
    // object woken on its own must not skip it.
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 }, { 2, 21 } });
    std::vector<int> ids;
    for (long long local = 1; local <= 2; ++local)
        ids.push_back(Manager().GetInstanceIDFromPathAndFileID(VeltoStr(path.c_str()), local));
    TableObjectBase::s_ConsistencyChecks.clear();
    TableObjectBase::s_AwakeOrder.clear();
    TimeSliceAwakeFromLoadQueue queue;
    ReadInto(queue, ids);
    Manager().ExtractTimeSliceAwakeFromLoadQueue(queue);
    ASSERT_TRUE(queue.IntegrateTimeSliced(1000));
    EXPECT_EQ(TableObjectBase::s_AwakeOrder.size(), 2u);
    for (int id : ids)
        EXPECT_EQ(
            std::count(TableObjectBase::s_ConsistencyChecks.begin(), TableObjectBase::s_ConsistencyChecks.end(), id), 1)
            << id;
}
