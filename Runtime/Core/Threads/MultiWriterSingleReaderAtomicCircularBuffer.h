#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// A lock-free ring of variable-size payloads for many writers and one reader. A writer reserves
// space (compare-and-set on the reserved position), fills it, then commits; commits happen in the
// order of the reservations, so a payload becomes readable only after every earlier one.
// Each payload is a 32-bit size word followed by the data, padded to 4 bytes.
class MultiWriterSingleReaderAtomicCircularBuffer
{
public:
    // size is rounded up to a power of two, at least 8.
    explicit MultiWriterSingleReaderAtomicCircularBuffer(size_t size);
    ~MultiWriterSingleReaderAtomicCircularBuffer();

    // A handle for the payload, or null when the ring has no room for it now.
    void* ReserveSpaceForData(size_t payloadSize);
    void CopyDataToBuffer(void* handle, const void* data, size_t offset, size_t length);
    // Copies (when data is given), waits for the earlier reservations to commit, then commits.
    void CopyDataAndMakeAvailableForRead(void* handle, const void* data, size_t offset, size_t length);

    // 0 when nothing is readable.
    uint32_t GetNextPayloadSize() const;
    // Copies exactly GetNextPayloadSize() bytes; false when nothing is readable.
    bool ReadNextPayload(void* destination);

    size_t GetSize() const { return m_Size; }

    MultiWriterSingleReaderAtomicCircularBuffer(const MultiWriterSingleReaderAtomicCircularBuffer&) = delete;
    MultiWriterSingleReaderAtomicCircularBuffer& operator=(const MultiWriterSingleReaderAtomicCircularBuffer&) = delete;

private:
    uint32_t ReadSizeWord(uint32_t position) const;
    void CopyIn(uint32_t position, const void* data, size_t length);
    void CopyOut(uint32_t position, void* destination, size_t length) const;
    uint32_t OffsetOf(const void* handle) const;

    char* m_Buffer;
    char* m_BufferEnd;
    uint32_t m_Size;
    std::atomic<uint32_t> m_ReadPosition;
    std::atomic<uint32_t> m_CommittedPosition;
    std::atomic<uint32_t> m_ReservedPosition;
};
