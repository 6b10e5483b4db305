#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <cstdint>

// The word in front of every heap text of a ConstantString: bits 0-15 the reference count,
// bits 16-31 the memory label the block was allocated under.
typedef uint32_t AllocatedStringHeader;

enum
{
    // A count that reached this value is frozen: the text is never freed again, so that more
    // holders than the 16 bits can count never make the count wrap and free a text in use.
    kConstantStringSaturatedRefCount = 0xFFFF
};

inline MemLabelIdentifier GetLabel(const AllocatedStringHeader& header)
{
    return static_cast<MemLabelIdentifier>(header >> 16);
}
inline void SetLabel(AllocatedStringHeader& header, MemLabelIdentifier label)
{
    header = (header & 0xFFFFu) | (static_cast<uint32_t>(label) << 16);
}
inline uint32_t GetRefCount(uint32_t header)
{
    return header & 0xFFFFu;
}

// An immutable string of one pointer: a common text (never counted or freed), or one shared,
// reference-counted heap copy. Copies share the text; a single object is not thread-safe, but
// copies of one text may live and die on different threads.
class ConstantString
{
public:
    ConstantString();
    explicit ConstantString(const char* text, MemLabelIdentifier label = kMemString);
    ConstantString(const ConstantString& other);
    ~ConstantString() { cleanup(); }

    ConstantString& operator=(const char* text)
    {
        assign(text, kMemString);
        return *this;
    }
    ConstantString& operator=(const ConstantString& other)
    {
        assign(other);
        return *this;
    }

    void assign(const char* text, MemLabelIdentifier label);
    void assign(const ConstantString& other);

    void create_empty();
    void cleanup();

    const char* c_str() const { return m_Buffer; }
    bool empty() const { return m_Buffer == nullptr || m_Buffer[0] == 0; }
    bool owns_heap_text() const;
    // The header word of a heap text; 0 for a common or null text.
    uint32_t GetHeaderForTests() const;

    bool operator==(const char* text) const;
    bool operator==(const ConstantString& other) const;
    bool operator!=(const char* text) const { return !(*this == text); }

private:
    const char* m_Buffer;
};
