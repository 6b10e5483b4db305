#pragma once

#include <cstdint>

// A byte buffer that grows as data is appended at aligned positions. One writer at a time.
class GrowableBuffer
{
public:
    GrowableBuffer(uint32_t initialCapacity, uint32_t growIncrement);
    GrowableBuffer(const GrowableBuffer& other);
    GrowableBuffer& operator=(const GrowableBuffer&) = delete;
    ~GrowableBuffer();

    // Where size bytes may be written, at the used size rounded up to alignment (a power of two).
    // Null when the buffer could not grow.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment);
    bool EnlargeBuffer(uint32_t start, uint32_t end);

    uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetGrowIncrement() const { return m_GrowIncrement; }

private:
    uint8_t* m_Data;
    uint32_t m_Capacity;
    uint32_t m_Size;
    uint32_t m_GrowIncrement;
};
