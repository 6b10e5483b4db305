#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/AtomicList.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/ThreadHelper.h"

#include <algorithm>
#include <cstring>
#include <time.h>

namespace
{
const size_t kBufferAlignment = 64;

uint64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}
} // namespace

ThreadedStreamBuffer::ThreadedStreamBuffer()
{
    SetDefaults();
}

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, size_t size)
{
    SetDefaults();
    Create(mode, size);
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    Destroy();
}

void ThreadedStreamBuffer::SetDefaults()
{
    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_MinimumGrowth = kDefaultMinimumGrowth;
    m_SpinCount = kDefaultSpinCount;
    m_ReadSemaphore = nullptr;
    m_WriteSemaphore = nullptr;
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
    m_ReaderWaitTime = 0.0;
    m_WriterWaitTime = 0.0;
    m_SharedReadPosition.store(0);
    m_SharedWritePosition.store(0);
    m_Reader.Reset();
    m_Writer.Reset();
    m_ReaderWaitHook = nullptr;
    m_WriterWaitHook = nullptr;
    m_ReadPollHook = nullptr;
}

void ThreadedStreamBuffer::Create(Mode mode, size_t size)
{
    if (m_Buffer != nullptr || m_ReadSemaphore != nullptr)
        Destroy();
    m_Mode = mode;
    if (size > 0)
    {
        m_Buffer = static_cast<char*>(VELTO_MALLOC_ALIGNED(kMemUtility, size, kBufferAlignment));
        m_BufferSize = m_Buffer != nullptr ? size : 0;
    }
    m_SharedReadPosition.store(0);
    m_SharedWritePosition.store(0);
    m_Reader.Reset();
    m_Writer.Reset();
    m_Writer.end = m_BufferSize;
    if (mode == kModeThreaded)
    {
        m_ReadSemaphore = VELTO_NEW(Semaphore, kMemNewDelete);
        m_WriteSemaphore = VELTO_NEW(Semaphore, kMemNewDelete);
    }
}

void ThreadedStreamBuffer::CreateReadOnly(const void* memory, size_t size)
{
    if (m_Buffer != nullptr || m_ReadSemaphore != nullptr)
        Destroy();
    m_Mode = kModeReadOnly;
    m_Buffer = static_cast<char*>(const_cast<void*>(memory));
    m_BufferSize = size;
    m_Reader.Reset();
    m_Writer.Reset();
    m_Reader.end = size;
    m_SharedReadPosition.store(0);
    m_SharedWritePosition.store(size);
}

void ThreadedStreamBuffer::Destroy()
{
    if (m_Buffer == nullptr && m_ReadSemaphore == nullptr)
        return;
    if (m_Mode != kModeReadOnly)
        VELTO_FREE(kMemUtility, m_Buffer);
    m_Reader.Reset();
    m_Writer.Reset();
    if (m_Mode == kModeThreaded)
    {
        VELTO_DELETE(m_ReadSemaphore, kMemNewDelete);
        VELTO_DELETE(m_WriteSemaphore, kMemNewDelete);
    }
    SetDefaults();
}

void ThreadedStreamBuffer::ResetGrowable()
{
    m_Reader.Reset();
    m_Writer.Reset();
    m_Writer.end = m_BufferSize;
}

size_t ThreadedStreamBuffer::GetCurrentSize() const
{
    return m_Mode == kModeGrowable ? m_Writer.position : m_BufferSize;
}

bool ThreadedStreamBuffer::HasDataToRead() const
{
    // The writer asks this while the reader runs, so a threaded buffer answers from the two
    // published positions alone: an item counts as unread until the reader releases it. Other
    // buffers have one thread, which reads without releasing.
    if (m_Mode == kModeThreaded)
        return m_SharedWritePosition.load() > m_SharedReadPosition.load();
    return m_SharedWritePosition.load() > m_Reader.Absolute();
}

size_t ThreadedStreamBuffer::ClampToBuffer(size_t base, size_t minus) const
{
    if (base <= minus)
        return 0;
    return std::min(base - minus, m_BufferSize);
}

// ---- Writer side ----

bool ThreadedStreamBuffer::GrowBuffer(size_t position, size_t end)
{
    size_t growth = std::max(end - position, m_MinimumGrowth);
    // An aligned position can lie past the old end; the buffer must still reach the item's end.
    if (m_BufferSize + growth < end)
        growth = end - m_BufferSize;
    const size_t newSize = m_BufferSize + growth;
    char* grown = static_cast<char*>(VELTO_REALLOC_ALIGNED(kMemUtility, m_Buffer, newSize, kBufferAlignment));
    if (grown == nullptr)
        return false;
    m_Buffer = grown;
    m_BufferSize = newSize;
    m_Writer.end = newSize;
    return true;
}

bool ThreadedStreamBuffer::HandleWriteOverflow(size_t& position, size_t& end)
{
    if (m_Mode == kModeGrowable)
        return GrowBuffer(position, end);
    if (m_Mode != kModeThreaded || end - position > m_BufferSize)
    {
        ErrorString("ThreadedStreamBuffer: the item does not fit in the buffer");
        return false;
    }

    if (end > m_BufferSize)
    {
        // The bytes left at the old end are skipped; the reader makes the same decision.
        end -= position;
        position = 0;
        m_Writer.position = 0;
        m_Writer.completedLaps += m_BufferSize;
    }

    int spinsLeft = m_SpinCount;
    for (;;)
    {
        const size_t readPosition = m_SharedReadPosition.load();
        m_Writer.end = ClampToBuffer(readPosition + m_BufferSize, m_Writer.completedLaps);
        if (m_Writer.end >= end)
            return true;
        if (spinsLeft > 0)
        {
            --spinsLeft;
            AtomicList::Relax();
            continue;
        }
        m_WriterWaiting.fetch_add(1);
        // The reader may have released room after this round read its position: wake ourselves
        // rather than sleep on a signal that already went by.
        if (m_SharedReadPosition.load() != readPosition)
            SendReadSignal();
        // A reader asleep waiting for data must not stay asleep while we wait for it.
        SendWriteSignal();
        SleepOnSemaphore(*m_ReadSemaphore, m_WriterWaiting, m_WriterWaitHook, m_WriterWaitTime);
    }
}

void ThreadedStreamBuffer::WriteSubmitData()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_SharedWritePosition.store(m_Writer.Absolute());
    std::atomic_thread_fence(std::memory_order_seq_cst);
    SendWriteSignal();
}

void ThreadedStreamBuffer::SendWriteSignal()
{
    int expected = 1;
    if (m_WriteSemaphore != nullptr && m_ReaderWaiting.load() == 1
        && m_ReaderWaiting.compare_exchange_strong(expected, 0))
        m_WriteSemaphore->Signal();
}

void ThreadedStreamBuffer::SendReadSignal()
{
    int expected = 1;
    if (m_ReadSemaphore != nullptr && m_WriterWaiting.load() == 1
        && m_WriterWaiting.compare_exchange_strong(expected, 0))
        m_ReadSemaphore->Signal();
}

void ThreadedStreamBuffer::SleepOnSemaphore(
    Semaphore& semaphore, std::atomic<int>& waitingFlag, WaitHook hook, double& waitTime)
{
    if (hook != nullptr)
        hook(1);
    const uint64_t start = MonotonicNanoseconds();
    const bool woken = semaphore.WaitForSignal();
    waitTime += static_cast<float>(static_cast<double>(MonotonicNanoseconds() - start) * 1e-9);
    if (hook != nullptr)
        hook(0);
    if (!woken)
    {
        // The semaphore is broken: withdraw the wait request and keep polling, slowly, instead of
        // taking the failure for a wake-up and spinning flat out.
        int expected = 1;
        waitingFlag.compare_exchange_strong(expected, 0);
        ThreadHelper::Sleep(0.0001);
    }
}

void ThreadedStreamBuffer::WriteStreamingData(const void* data, size_t size, size_t alignment, size_t chunkSize)
{
    if (chunkSize == 0)
        chunkSize = kDefaultStreamChunkSize;
    WriteValueType<uint32_t>(static_cast<uint32_t>(size));
    const char* source = static_cast<const char*>(data);
    for (size_t offset = 0; offset < size; offset += chunkSize)
    {
        const size_t length = std::min(chunkSize, size - offset);
        void* destination = GetWriteDataPointer(length, alignment);
        if (destination == nullptr)
            return;
        memcpy(destination, source + offset, length);
        WriteValueType<uint32_t>(kStreamChunkMarker);
        WriteSubmitData();
    }
    WriteSubmitData();
}

void ThreadedStreamBuffer::WriteStreamingData(DataProducer producer, void* userData, size_t chunkSize, size_t alignment)
{
    if (chunkSize == 0)
        chunkSize = kDefaultStreamChunkSize;
    bool more = true;
    while (more)
    {
        char* slot = static_cast<char*>(GetWriteDataPointer(chunkSize + sizeof(uint32_t), alignment));
        if (slot == nullptr)
            return;
        size_t produced = 0;
        more = producer(slot + sizeof(uint32_t), chunkSize, produced, userData);
        const uint32_t length = static_cast<uint32_t>(std::min(produced, chunkSize));
        memcpy(slot, &length, sizeof(length));
        WriteValueType<uint32_t>(kStreamChunkMarker);
        WriteValueType<uint32_t>(more ? 1u : 0u);
        WriteSubmitData();
    }
}

// ---- Reader side ----

bool ThreadedStreamBuffer::HandleReadOverflow(size_t& position, size_t& end)
{
    if (m_Mode != kModeThreaded)
    {
        // Nobody writes concurrently: what was submitted is all there is.
        m_Reader.end = ClampToBuffer(m_SharedWritePosition.load(), m_Reader.completedLaps);
        if (end <= m_Reader.end)
            return true;
        ErrorString("ThreadedStreamBuffer: read past the end of the data");
        return false;
    }
    if (end - position > m_BufferSize)
    {
        ErrorString("ThreadedStreamBuffer: the item does not fit in the buffer");
        return false;
    }

    if (end > m_BufferSize)
    {
        end -= position;
        position = 0;
        m_Reader.position = 0;
        m_Reader.completedLaps += m_BufferSize;
    }

    int spinsLeft = m_SpinCount;
    for (;;)
    {
        const size_t writePosition = m_SharedWritePosition.load();
        m_Reader.end = ClampToBuffer(writePosition, m_Reader.completedLaps);
        if (m_Reader.end >= end)
            return true;
        if (m_ReadPollHook != nullptr && m_ReadPollHook())
        {
            spinsLeft = m_SpinCount;
            continue;
        }
        if (spinsLeft > 0)
        {
            --spinsLeft;
            AtomicList::Relax();
            continue;
        }
        m_ReaderWaiting.fetch_add(1);
        if (m_SharedWritePosition.load() != writePosition)
            SendWriteSignal();
        // A writer asleep waiting for room must not stay asleep while we wait for it.
        SendReadSignal();
        SleepOnSemaphore(*m_WriteSemaphore, m_ReaderWaiting, m_ReaderWaitHook, m_ReaderWaitTime);
    }
}

void ThreadedStreamBuffer::ReadReleaseData()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_SharedReadPosition.store(m_Reader.Absolute());
    std::atomic_thread_fence(std::memory_order_seq_cst);
    SendReadSignal();
}

bool ThreadedStreamBuffer::ReadStreamingData(void* destination, size_t size, size_t alignment, size_t chunkSize)
{
    if (chunkSize == 0)
        chunkSize = kDefaultStreamChunkSize;
    if (GetReadPointer<uint32_t>() == nullptr)
        return false;
    char* target = static_cast<char*>(destination);
    for (size_t offset = 0; offset < size; offset += chunkSize)
    {
        const size_t length = std::min(chunkSize, size - offset);
        const void* source = GetReadDataPointer(length, alignment);
        if (source == nullptr)
            return false;
        if (target != nullptr)
            memcpy(target + offset, source, length);
        GetReadPointer<uint32_t>();
        ReadReleaseData();
    }
    return true;
}

bool ThreadedStreamBuffer::ReadStreamingData(DataConsumer consumer, void* userData, size_t chunkSize, size_t alignment)
{
    if (chunkSize == 0)
        chunkSize = kDefaultStreamChunkSize;
    bool more = true;
    while (more)
    {
        const char* slot = static_cast<const char*>(GetReadDataPointer(chunkSize + sizeof(uint32_t), alignment));
        if (slot == nullptr)
            return false;
        uint32_t length = 0;
        memcpy(&length, slot, sizeof(length));
        consumer(slot + sizeof(uint32_t), length, userData);
        GetReadPointer<uint32_t>();
        const uint32_t* moreFollows = GetReadPointer<uint32_t>();
        if (moreFollows == nullptr)
            return false;
        more = (*moreFollows & 0xff) != 0;
        ReadReleaseData();
    }
    return true;
}
