#pragma once

#include "Runtime/Core/Hash/CRC32.h"

#include <cstdint>
#include <cstring>

// The identifiers of the animation runtime: the standard CRC-32 of a name or path. The running state
// is fed through Core's checksum, whose table is fixed at compile time, so no identifier can come
// from a table that is not filled yet.
namespace kelvora
{
class crc32
{
public:
    static const uint32_t kFreshState = 0xFFFFFFFFu;

    crc32()
        : m_State(CRCBegin())
    {
    }

    void process_block(const void* begin, const void* end)
    {
        m_State = CRCFeed(
            m_State, begin, static_cast<size_t>(static_cast<const char*>(end) - static_cast<const char*>(begin)));
    }
    // The identifier of the bytes fed so far.
    uint32_t checksum() const { return ~m_State; }
    // Joined names feed their separator only once a part has been fed.
    bool IsFresh() const { return m_State == kFreshState; }

private:
    uint32_t m_State;
};

// The identifier of a text (its bytes without the terminating zero); the empty text gives 0.
inline uint32_t ProcessString(const char* text)
{
    crc32 crc;
    crc.process_block(text, text + std::strlen(text));
    return crc.checksum();
}
} // namespace kelvora
