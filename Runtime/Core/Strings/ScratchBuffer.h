#pragma once

#include <cstddef>

// Scratch space of a size known up front, freed when the buffer goes out of scope: on the stack when
// small, else from the calling thread's temporary allocator (16-byte aligned). It must be released
// on the thread that made it.
class ScratchBuffer
{
public:
    enum
    {
        kStackLimit = 2000
    };

    explicit ScratchBuffer(size_t size);
    ~ScratchBuffer();

    // Null only when the temporary allocator is out of memory.
    char* Get() const { return m_Data; }

    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

private:
    char* m_Data;
    bool m_OnHeap;
    alignas(16) char m_Stack[kStackLimit];
};
