#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/CommonStringList.h"

#include <cstdint>

// One constant block of the texts that serialization names over and over. Holders point into it
// instead of copying, and equal common texts are always the same pointer.
namespace CommonString
{
enum
{
    kBufferSize = 1043,
    kEmptyOffset = 1042
};

extern const char* const BufferBegin;
extern const char* const BufferEnd; // one past the last byte
extern const char* const gLiteralEmpty;

#define VELTO_DECLARE_COMMON_STRING(offset, name, text) extern const char* const gLiteral_##name;
VELTO_COMMON_STRING_LIST(VELTO_DECLARE_COMMON_STRING)
#undef VELTO_DECLARE_COMMON_STRING
} // namespace CommonString

// The PJW hash of a NUL-terminated text.
struct hash_cstring
{
    uint32_t operator()(const char* text) const
    {
        uint32_t h = 0;
        for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c)
        {
            h = (h << 4) + *c;
            const uint32_t g = h & 0xF0000000u;
            h = h ^ g ^ (g >> 24);
        }
        return h;
    }
};

// A pure address test: null and pointers inside the common buffer count as common.
inline bool IsCommonString(const char* text)
{
    return text == nullptr || (text >= CommonString::BufferBegin && text < CommonString::BufferEnd);
}

// Hash index over the common buffer. Immutable after construction; read from any thread.
class CommonStringTable
{
public:
    struct Entry
    {
        uint32_t hash;
        const char* text;
    };
    enum
    {
        kBucketCount = 19
    };

    CommonStringTable();

    // The buffer's own pointer for text, or null when it is no common text.
    const char* FindCommonString(const char* text) const;

    const dynamic_array<Entry>& GetBucket(int index) const { return m_Buckets[index]; }

    static void StaticInitialize(void* userData);
    static void StaticCleanup(void* userData);

private:
    dynamic_array<Entry> m_Buckets[kBucketCount];
};

// Null before the start-up registry has run and after clean-up.
CommonStringTable* GetCommonStringTable();
