#include "Runtime/Serialization/CommonString.h"

#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"

#include <cstring>
#include <new>

namespace
{
// Each text is followed by its NUL; the literal's own terminator is the final empty text.
#define VELTO_COMMON_STRING_TEXT(offset, name, text) text "\0"
const char kCommonStringBuffer[] = VELTO_COMMON_STRING_LIST(VELTO_COMMON_STRING_TEXT);
#undef VELTO_COMMON_STRING_TEXT
static_assert(sizeof(kCommonStringBuffer) == CommonString::kBufferSize, "the common buffer layout is fixed");

CommonStringTable* gCommonStringTable = nullptr;

RegisterRuntimeInitializeAndCleanup gCommonStringTableRegistration(
    CommonStringTable::StaticInitialize, CommonStringTable::StaticCleanup, 0);
} // namespace

namespace CommonString
{
const char* const BufferBegin = kCommonStringBuffer;
const char* const BufferEnd = kCommonStringBuffer + kBufferSize;
const char* const gLiteralEmpty = kCommonStringBuffer + kEmptyOffset;

#define VELTO_DEFINE_COMMON_STRING(offset, name, text) const char* const gLiteral_##name = kCommonStringBuffer + offset;
VELTO_COMMON_STRING_LIST(VELTO_DEFINE_COMMON_STRING)
#undef VELTO_DEFINE_COMMON_STRING
} // namespace CommonString

CommonStringTable::CommonStringTable()
{
    for (int i = 0; i < kBucketCount; ++i)
        m_Buckets[i] = dynamic_array<Entry>(kMemString);

    hash_cstring hasher;
    for (const char* text = CommonString::BufferBegin; text < CommonString::BufferEnd; text += strlen(text) + 1)
    {
        Entry entry = { hasher(text), text };
        m_Buckets[entry.hash % kBucketCount].push_back(entry);
    }

    // Shrink every bucket to its entry count: the table lives for the whole run.
    for (int i = 0; i < kBucketCount; ++i)
    {
        dynamic_array<Entry> shrunk(kMemString);
        shrunk.assign(m_Buckets[i].begin(), m_Buckets[i].end());
        m_Buckets[i].swap(shrunk);
    }
}

const char* CommonStringTable::FindCommonString(const char* text) const
{
    if (text == nullptr)
        return nullptr;
    if (IsCommonString(text))
        return text;

    const uint32_t h = hash_cstring()(text);
    const dynamic_array<Entry>& bucket = m_Buckets[h % kBucketCount];
    for (const Entry& entry : bucket)
    {
        if (entry.hash == h && strcmp(entry.text, text) == 0)
            return entry.text;
    }
    return nullptr;
}

void CommonStringTable::StaticInitialize(void*)
{
    // The start-up registry runs again when the modules load; a table made before it stays.
    if (gCommonStringTable != nullptr)
        return;
    void* memory = VELTO_MALLOC_ALIGNED(kMemString, sizeof(CommonStringTable), 16);
    gCommonStringTable = new (memory) CommonStringTable();
}

void CommonStringTable::StaticCleanup(void*)
{
    if (gCommonStringTable == nullptr)
        return;
    CommonStringTable* table = gCommonStringTable;
    gCommonStringTable = nullptr;
    velto_delete(table, kMemString);
}

CommonStringTable* GetCommonStringTable()
{
    return gCommonStringTable;
}
