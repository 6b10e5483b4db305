#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

class Semaphore;

// Carries commands and data from one writer thread to one reader thread through a ring buffer.
// Each side keeps its own position and publishes it with a full barrier; a side that runs out of
// room (writer) or data (reader) spins, then sleeps on a semaphore until the other side publishes.
// Both sides must make the same sequence of reservations (sizes and alignments), because each
// decides from the sizes alone where the wrap to the buffer start happens.
//
// The same class records a growable single-thread buffer (written once, read afterwards) and
// reads memory the caller owns.
class ThreadedStreamBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0,
        kModeReadOnly = 1,
        kModeGrowable = 2
    };

    // Called with 1 before a side sleeps on its semaphore and with 0 after.
    typedef void (*WaitHook)(int waiting);
    // Called while the reader polls for data; true restarts the reader's spin count.
    typedef bool (*ReadPollHook)();
    // Fills at most capacity bytes, stores how many it wrote, answers whether more follows.
    typedef bool (*DataProducer)(void* destination, size_t capacity, size_t& produced, void* userData);
    typedef void (*DataConsumer)(const void* data, size_t length, void* userData);

    enum
    {
        kDefaultMinimumGrowth = 8192,
        kDefaultSpinCount = 10000,
        kStreamChunkMarker = 1234,
        kDefaultStreamChunkSize = 16 * 1024
    };

    ThreadedStreamBuffer();
    ThreadedStreamBuffer(Mode mode, size_t size);
    ~ThreadedStreamBuffer();

    void Create(Mode mode, size_t size);
    // Everything in the memory is readable at once; Destroy leaves the memory alone.
    void CreateReadOnly(const void* memory, size_t size);
    void Destroy();
    // Rewinds both sides, to record a growable buffer again or to replay it from the start.
    void ResetGrowable();

    Mode GetMode() const { return static_cast<Mode>(m_Mode); }
    char* GetBuffer() const { return m_Buffer; }
    size_t GetBufferSize() const { return m_BufferSize; }
    // The bytes written so far for a growable buffer, else the buffer size.
    size_t GetCurrentSize() const;
    // The largest item written in one piece; larger data goes through the streaming calls.
    size_t GetMaxNonStreamSize() const { return m_BufferSize / 2; }
    // Whether submitted data waits for the reader; in a threaded buffer, until the reader releases
    // it. Safe to ask from the writer's thread.
    bool HasDataToRead() const;

    // Writer side. Null only when the item can never be stored (see the log). Inline: commands
    // reserve many small pieces, and most fit before the limit the writer already knows.
    void* GetWriteDataPointer(size_t size, size_t alignment)
    {
        size_t position = m_Writer.position;
        size_t end = PlaceItem(position, size, alignment);
        if (end > m_Writer.end && !HandleWriteOverflow(position, end))
            return nullptr;
        m_Writer.position = end;
        return m_Buffer + position;
    }
    template<class T>
    T* GetWritePointer(size_t alignment = alignof(T))
    {
        return static_cast<T*>(GetWriteDataPointer(sizeof(T), alignment));
    }
    template<class T>
    void WriteValueType(const T& value, size_t alignment = alignof(T))
    {
        if (void* destination = GetWriteDataPointer(sizeof(T), alignment))
            new (destination) T(value);
    }
    void WriteSubmitData();
    void WriteStreamingData(
        const void* data, size_t size, size_t alignment = 4, size_t chunkSize = kDefaultStreamChunkSize);
    void WriteStreamingData(
        DataProducer producer, void* userData, size_t chunkSize = kDefaultStreamChunkSize, size_t alignment = 4);

    // Reader side. Null only when a buffer without a writer thread has no such item.
    const void* GetReadDataPointer(size_t size, size_t alignment)
    {
        size_t position = m_Reader.position;
        size_t end = PlaceItem(position, size, alignment);
        if (end > m_Reader.end && !HandleReadOverflow(position, end))
            return nullptr;
        m_Reader.position = end;
        return m_Buffer + position;
    }
    template<class T>
    const T* GetReadPointer(size_t alignment = alignof(T))
    {
        return static_cast<const T*>(GetReadDataPointer(sizeof(T), alignment));
    }
    template<class T>
    T ReadValueType(size_t alignment = alignof(T))
    {
        const T* value = GetReadPointer<T>(alignment);
        return value != nullptr ? *value : T();
    }
    void ReadReleaseData();
    // A null destination skips the data. Answers false when the data ran out.
    bool ReadStreamingData(
        void* destination, size_t size, size_t alignment = 4, size_t chunkSize = kDefaultStreamChunkSize);
    bool ReadStreamingData(
        DataConsumer consumer, void* userData, size_t chunkSize = kDefaultStreamChunkSize, size_t alignment = 4);

    void SetReaderWaitHook(WaitHook hook) { m_ReaderWaitHook = hook; }
    void SetWriterWaitHook(WaitHook hook) { m_WriterWaitHook = hook; }
    void SetReadPollHook(ReadPollHook hook) { m_ReadPollHook = hook; }
    // Each side's absolute position (bytes of completed laps included), for that side's thread.
    size_t GetReadPosition() const { return m_Reader.Absolute(); }
    size_t GetWritePosition() const { return m_Writer.Absolute(); }
    // Seconds each side spent asleep on its semaphore.
    double GetReadWaitTime() const { return m_ReaderWaitTime; }
    double GetWriteWaitTime() const { return m_WriterWaitTime; }

    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

private:
    // Positions are offsets into the buffer; absolute positions add the bytes of completed laps.
    // Each side's state has a cache line of its own so the two threads do not share one.
    struct alignas(64) SideState
    {
        size_t position;
        size_t end;
        size_t completedLaps;
        size_t Absolute() const { return position + completedLaps; }
        void Reset() { position = end = completedLaps = 0; }
    };

    static size_t RoundUpTo(size_t value, size_t multiple) { return (value + multiple - 1) / multiple * multiple; }
    // Writer and reader must place every item alike: aligned when asked for more than 4 bytes,
    // padded to whole units of 4 (or of the alignment). Moves position to the item's start and
    // returns its end.
    static size_t PlaceItem(size_t& position, size_t size, size_t alignment)
    {
        if (alignment > 4)
            position = RoundUpTo(position, alignment);
        return position + RoundUpTo(size, alignment > 4 ? alignment : 4);
    }
    void SetDefaults();
    bool HandleWriteOverflow(size_t& position, size_t& end);
    bool HandleReadOverflow(size_t& position, size_t& end);
    bool GrowBuffer(size_t position, size_t end);
    size_t ClampToBuffer(size_t base, size_t minus) const;
    void SendWriteSignal();
    void SendReadSignal();
    void SleepOnSemaphore(Semaphore& semaphore, std::atomic<int>& waitingFlag, WaitHook hook, double& waitTime);

    int m_Mode;
    char* m_Buffer;
    size_t m_BufferSize;
    size_t m_MinimumGrowth;
    int m_SpinCount;
    Semaphore* m_ReadSemaphore;
    Semaphore* m_WriteSemaphore;
    std::atomic<int> m_WriterWaiting;
    std::atomic<int> m_ReaderWaiting;
    double m_ReaderWaitTime;
    double m_WriterWaitTime;
    alignas(64) std::atomic<size_t> m_SharedReadPosition;
    alignas(64) std::atomic<size_t> m_SharedWritePosition;
    SideState m_Reader;
    SideState m_Writer;
    WaitHook m_ReaderWaitHook;
    WaitHook m_WriterWaitHook;
    ReadPollHook m_ReadPollHook;
};
