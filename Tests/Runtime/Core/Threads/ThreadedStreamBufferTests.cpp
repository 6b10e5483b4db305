#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<unsigned char> MakePattern(size_t size, unsigned int seed)
{
    std::vector<unsigned char> bytes(size);
    unsigned int state = seed;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

struct StreamJob
{
    ThreadedStreamBuffer* buffer;
    const std::vector<unsigned char>* data;
    size_t chunkSize;
};

void* WriteStreamingBlock(void* userData)
{
    StreamJob* job = static_cast<StreamJob*>(userData);
    job->buffer->WriteStreamingData(job->data->data(), job->data->size(), 4, job->chunkSize);
    return nullptr;
}

// Items of pseudo-random sizes and alignments; both sides derive the same sequence.
struct ItemSequence
{
    unsigned int state;
    void Next(size_t& size, size_t& alignment)
    {
        state = state * 1103515245u + 12345u;
        size = 1 + (state >> 8) % 700;
        const size_t alignments[] = { 1, 4, 8, 16, 64 };
        alignment = alignments[(state >> 20) % 5];
    }
};

const int kItemCount = 4000;

void* WriteItemSequence(void* userData)
{
    ThreadedStreamBuffer* buffer = static_cast<ThreadedStreamBuffer*>(userData);
    ItemSequence sequence = { 7 };
    for (int i = 0; i < kItemCount; ++i)
    {
        size_t size, alignment;
        sequence.Next(size, alignment);
        unsigned char* item = static_cast<unsigned char*>(buffer->GetWriteDataPointer(size, alignment));
        memset(item, static_cast<unsigned char>(i), size);
        if (i % 3 == 0)
            buffer->WriteSubmitData();
    }
    buffer->WriteSubmitData();
    return nullptr;
}

Semaphore* g_SideWaits = nullptr;
void SignalWhenAboutToSleep(int waiting)
{
    if (waiting == 1)
        g_SideWaits->Signal();
}

struct ReaderJob
{
    ThreadedStreamBuffer* buffer;
    int value;
};

void* ReadOneInt(void* userData)
{
    ReaderJob* job = static_cast<ReaderJob*>(userData);
    job->value = job->buffer->ReadValueType<int>();
    job->buffer->ReadReleaseData();
    return nullptr;
}

void* WriteOneInt(void* userData)
{
    ThreadedStreamBuffer* buffer = static_cast<ThreadedStreamBuffer*>(userData);
    buffer->WriteValueType<int>(77);
    buffer->WriteSubmitData();
    return nullptr;
}
} // namespace

TEST(ThreadedStreamBuffer, StreamsABlockFourTimesItsSizeToAnotherThreadByteExact)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 512 * 1024);
    const std::vector<unsigned char> block = MakePattern(2 * 1024 * 1024, 1);
    StreamJob job = { &buffer, &block, 64 * 1024 };

    Thread writer;
    writer.Run(WriteStreamingBlock, &job);
    std::vector<unsigned char> received(block.size(), 0);
    EXPECT_TRUE(buffer.ReadStreamingData(received.data(), received.size(), 4, 64 * 1024));
    writer.WaitForExit();

    EXPECT_TRUE(received == block);
    EXPECT_FALSE(buffer.HasDataToRead());
}

TEST(ThreadedStreamBuffer, ItemsOfMixedSizesAndAlignmentsSurviveManyWraps)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 4096);
    Thread writer;
    writer.Run(WriteItemSequence, &buffer);

    ItemSequence sequence = { 7 };
    int wrong = 0;
    for (int i = 0; i < kItemCount; ++i)
    {
        size_t size, alignment;
        sequence.Next(size, alignment);
        const unsigned char* item = static_cast<const unsigned char*>(buffer.GetReadDataPointer(size, alignment));
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(item) % (alignment < 4 ? 4 : alignment));
        for (size_t b = 0; b < size; ++b)
            wrong += item[b] != static_cast<unsigned char>(i) ? 1 : 0;
        buffer.ReadReleaseData();
    }
    writer.WaitForExit();
    EXPECT_EQ(0, wrong);
}

TEST(ThreadedStreamBuffer, AnItemThatDoesNotFitBeforeTheEndGoesToTheBufferStart)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 256);
    char* first = static_cast<char*>(buffer.GetWriteDataPointer(200, 4));
    EXPECT_EQ(buffer.GetBuffer(), first);
    memset(first, 'a', 200);
    buffer.WriteSubmitData();
    EXPECT_EQ('a', *static_cast<const char*>(buffer.GetReadDataPointer(200, 4)));
    buffer.ReadReleaseData();

    char* second = static_cast<char*>(buffer.GetWriteDataPointer(100, 4));
    EXPECT_EQ(buffer.GetBuffer(), second) << "56 bytes were left, so the item wraps";
    memset(second, 'b', 100);
    buffer.WriteSubmitData();
    EXPECT_TRUE(buffer.HasDataToRead());
    const char* read = static_cast<const char*>(buffer.GetReadDataPointer(100, 4));
    EXPECT_EQ(buffer.GetBuffer(), read);
    EXPECT_EQ('b', read[99]);
    buffer.ReadReleaseData();
    EXPECT_FALSE(buffer.HasDataToRead());
}

TEST(ThreadedStreamBuffer, GrowableBufferGrowsByTheItemOrTheMinimumGrowth)
{
    struct Case
    {
        size_t initialSize;
        size_t itemSize;
        size_t expectedSize;
    };
    const Case cases[] = {
        { 0, 100, 8192 },
        { 0, 20000, 20000 },
        { 8192, 8192, 8192 },
        { 8192, 8196, 16388 },
    };
    for (const Case& c : cases)
    {
        ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, c.initialSize);
        std::vector<unsigned char> item = MakePattern(c.itemSize, 3);
        memcpy(buffer.GetWriteDataPointer(c.itemSize, 4), item.data(), item.size());
        EXPECT_EQ(c.expectedSize, buffer.GetBufferSize()) << c.initialSize << " + " << c.itemSize;
        EXPECT_EQ(c.itemSize, buffer.GetCurrentSize());
        buffer.WriteSubmitData();
        EXPECT_EQ(0, memcmp(item.data(), buffer.GetReadDataPointer(c.itemSize, 4), item.size()));
    }
}

TEST(ThreadedStreamBuffer, GrowableBufferReplaysAfterResetAndReportsReadingPastItsEnd)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 0);
    for (int i = 0; i < 5000; ++i)
        buffer.WriteValueType<int>(i);
    buffer.WriteValueType<double>(0.5, 64);
    buffer.WriteSubmitData();
    EXPECT_GE(buffer.GetBufferSize(), 20000u);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(buffer.GetBuffer()) % 64);

    for (int pass = 0; pass < 2; ++pass)
    {
        int wrong = 0;
        for (int i = 0; i < 5000; ++i)
            wrong += buffer.ReadValueType<int>() != i ? 1 : 0;
        EXPECT_EQ(0, wrong);
        const double* last = buffer.GetReadPointer<double>(64);
        ASSERT_NE(nullptr, last);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(last) % 64);
        EXPECT_EQ(0.5, *last);

        ConsoleCapture console;
        EXPECT_EQ(nullptr, buffer.GetReadPointer<int>());
        EXPECT_NE(std::string::npos, console.Take().find("read past the end"));
        buffer.ResetGrowable();
    }
}

TEST(ThreadedStreamBuffer, ReadOnlyViewReadsEverythingAtOnceAndLeavesTheMemoryAlone)
{
    int memory[4] = { 10, 20, 30, 40 };
    {
        ThreadedStreamBuffer buffer;
        buffer.CreateReadOnly(memory, sizeof(memory));
        EXPECT_TRUE(buffer.HasDataToRead());
        for (int expected : memory)
            EXPECT_EQ(expected, buffer.ReadValueType<int>());
        EXPECT_FALSE(buffer.HasDataToRead());
        ConsoleCapture console;
        EXPECT_EQ(nullptr, buffer.GetReadDataPointer(4, 4));
        buffer.Destroy();
        EXPECT_EQ(nullptr, buffer.GetBuffer());
        EXPECT_EQ(ThreadedStreamBuffer::kModeReadOnly, buffer.GetMode());
    }
    EXPECT_EQ(40, memory[3]);
}

TEST(ThreadedStreamBuffer, SizesFollowTheMode)
{
    ThreadedStreamBuffer threaded(ThreadedStreamBuffer::kModeThreaded, 8 * 1024 * 1024);
    EXPECT_EQ(4u * 1024 * 1024, threaded.GetMaxNonStreamSize());
    EXPECT_EQ(8u * 1024 * 1024, threaded.GetCurrentSize());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(threaded.GetBuffer()) % 64);
    EXPECT_FALSE(threaded.HasDataToRead());
    threaded.WriteValueType<int>(1);
    EXPECT_FALSE(threaded.HasDataToRead()) << "nothing is readable before it is submitted";
    threaded.WriteSubmitData();
    EXPECT_TRUE(threaded.HasDataToRead());

    ThreadedStreamBuffer unused;
    EXPECT_EQ(0u, unused.GetCurrentSize());
    EXPECT_FALSE(unused.HasDataToRead());
}

TEST(ThreadedStreamBuffer, ASleepingReaderIsWokenByTheNextSubmit)
{
    Semaphore readerSleeps;
    g_SideWaits = &readerSleeps;
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 1024);
    buffer.SetReaderWaitHook(SignalWhenAboutToSleep);

    ReaderJob job = { &buffer, 0 };
    Thread reader;
    reader.Run(ReadOneInt, &job);
    readerSleeps.WaitForSignal();
    buffer.WriteValueType<int>(42);
    buffer.WriteSubmitData();
    reader.WaitForExit();
    EXPECT_EQ(42, job.value);
    EXPECT_FALSE(buffer.HasDataToRead());
    EXPECT_GT(buffer.GetReadWaitTime(), 0.0);
    g_SideWaits = nullptr;
}

// The writer asks whether the reader still has data while the reader works: the answer comes from
// the positions the two sides publish, and an item stays unread until the reader releases it.
TEST(ThreadedStreamBuffer, WriterSeesItsItemsAsUnreadUntilTheReaderReleasesThem)
{
    constexpr int kItems = 5000;
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 256);
    std::atomic<int> taken(-1);
    std::atomic<bool> release(false);
    int wrong = 0;
    std::thread reader(
        [&]
        {
            for (int i = 0; i < kItems; ++i)
            {
                wrong += buffer.ReadValueType<int>() != i ? 1 : 0;
                taken.store(i);
                // Every hundredth item is held until the writer has looked at it.
                if (i % 100 == 0)
                {
                    while (!release.exchange(false))
                        std::this_thread::yield();
                }
                buffer.ReadReleaseData();
            }
        });

    int heldStillUnread = 0;
    for (int i = 0; i < kItems; ++i)
    {
        buffer.WriteValueType<int>(i);
        buffer.WriteSubmitData();
        if (i % 100 == 0)
        {
            while (taken.load() != i)
                std::this_thread::yield();
            heldStillUnread += buffer.HasDataToRead() ? 1 : 0;
            release.store(true);
        }
        while (buffer.HasDataToRead())
            std::this_thread::yield();
    }
    reader.join();
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(kItems / 100, heldStillUnread) << "an item taken but not released is still unread";
    EXPECT_FALSE(buffer.HasDataToRead());
}

TEST(ThreadedStreamBuffer, ASleepingWriterIsWokenByTheNextRelease)
{
    Semaphore writerSleeps;
    g_SideWaits = &writerSleeps;
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 64);
    buffer.SetWriterWaitHook(SignalWhenAboutToSleep);
    memset(buffer.GetWriteDataPointer(64, 4), 1, 64);
    buffer.WriteSubmitData();

    Thread writer;
    writer.Run(WriteOneInt, &buffer);
    writerSleeps.WaitForSignal();
    EXPECT_EQ(1, *static_cast<const char*>(buffer.GetReadDataPointer(64, 4)));
    buffer.ReadReleaseData();
    writer.WaitForExit();

    EXPECT_EQ(77, buffer.ReadValueType<int>());
    EXPECT_GT(buffer.GetWriteWaitTime(), 0.0);
    g_SideWaits = nullptr;
}

namespace
{
struct ProducerState
{
    const std::vector<unsigned char>* source;
    size_t offset;
    size_t piece;
};

bool ProduceNextPiece(void* destination, size_t capacity, size_t& produced, void* userData)
{
    ProducerState* state = static_cast<ProducerState*>(userData);
    produced = std::min(std::min(capacity, state->piece), state->source->size() - state->offset);
    memcpy(destination, state->source->data() + state->offset, produced);
    state->offset += produced;
    return state->offset < state->source->size();
}

void ConsumePiece(const void* data, size_t length, void* userData)
{
    std::vector<unsigned char>* target = static_cast<std::vector<unsigned char>*>(userData);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    target->insert(target->end(), bytes, bytes + length);
}

struct ProducerJob
{
    ThreadedStreamBuffer* buffer;
    ProducerState state;
};

void* RunProducer(void* userData)
{
    ProducerJob* job = static_cast<ProducerJob*>(userData);
    job->buffer->WriteStreamingData(ProduceNextPiece, &job->state, 8192, 16);
    return nullptr;
}
} // namespace

TEST(ThreadedStreamBuffer, ProducerAndConsumerStreamDataOfUnknownLength)
{
    const std::vector<unsigned char> source = MakePattern(100 * 1000 + 3, 5);
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 32 * 1024);
    ProducerJob job = { &buffer, { &source, 0, 7000 } };

    Thread producer;
    producer.Run(RunProducer, &job);
    std::vector<unsigned char> received;
    EXPECT_TRUE(buffer.ReadStreamingData(ConsumePiece, &received, 8192, 16));
    producer.WaitForExit();
    EXPECT_TRUE(received == source);
}
