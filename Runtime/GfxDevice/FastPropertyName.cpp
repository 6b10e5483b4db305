#include "Runtime/GfxDevice/FastPropertyName.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Hash/FNVHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/FastPropertyNameTestApi.h"

#include <atomic>
#include <cstring>
#include <map>
#include <new>

namespace
{
using RavidoDev::FastPropertyName;

const char kNoName[] = "<noninit>";

struct TextLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};
typedef std::map<const char*, int32_t, TextLess, stl_allocator<std::pair<const char* const, int32_t>, kMemShader>>
    NameMap;

// The texts of the ordinary names, by index. It grows in blocks that never move, and the count is
// published after the entry is written, so GetName reads an entry without taking the lock.
class NameList
{
public:
    enum
    {
        kBlockSize = 1024,
        kMaxBlocks = 4096
    };

    // Under the registry's lock. -1 when the list is full.
    int32_t Append(const char* text)
    {
        const int32_t index = m_Count.load(std::memory_order_relaxed);
        const int block = index / kBlockSize;
        if (block >= kMaxBlocks)
            return -1;
        if (m_Blocks[block] == nullptr)
            m_Blocks[block] = static_cast<const char**>(VELTO_MALLOC(kMemShader, kBlockSize * sizeof(const char*)));
        m_Blocks[block][index % kBlockSize] = text;
        m_Count.store(index + 1, std::memory_order_release);
        return index;
    }

    // Any thread; null for an index not handed out.
    const char* Get(int32_t index) const
    {
        if (index < 0 || index >= m_Count.load(std::memory_order_acquire))
            return nullptr;
        return m_Blocks[index / kBlockSize][index % kBlockSize];
    }

    int32_t GetCount() const { return m_Count.load(std::memory_order_acquire); }

    // The texts belong to the name map; only the blocks are freed here.
    void FreeBlocks()
    {
        for (const char**& block : m_Blocks)
        {
            if (block != nullptr)
                VELTO_FREE(kMemShader, block);
            block = nullptr;
        }
        m_Count.store(0, std::memory_order_release);
    }

private:
    const char** m_Blocks[kMaxBlocks] = {};
    std::atomic<int32_t> m_Count { 0 };
};

// The known names by text hash, read without the lock: a slot's index is written before its text
// is published, and a full table is replaced by a larger copy rather than grown in place. Replaced
// tables stay allocated until shut-down, because a reader may still be probing one.
class NameHashIndex
{
public:
    // Any thread; -1 when the text is not (yet) indexed.
    int32_t Find(const char* text, uint32_t hash) const
    {
        const Table* table = m_Table.load(std::memory_order_acquire);
        if (table == nullptr)
            return -1;
        for (uint32_t slot = hash & table->mask;; slot = (slot + 1) & table->mask)
        {
            const Slot& entry = table->slots[slot];
            const char* stored = entry.text.load(std::memory_order_acquire);
            if (stored == nullptr)
                return -1;
            if (entry.hash == hash && strcmp(stored, text) == 0)
                return entry.index;
        }
    }

    // Under the registry's lock; text is the registry's own copy.
    void Insert(const char* text, uint32_t hash, int32_t index)
    {
        Table* table = m_Table.load(std::memory_order_relaxed);
        if (table == nullptr || 2 * (m_Count + 1) > table->mask + 1)
            table = Grow(table);
        Place(*table, text, hash, index);
        ++m_Count;
    }

    void Free()
    {
        Table* table = m_Table.exchange(nullptr, std::memory_order_acq_rel);
        while (table != nullptr)
        {
            Table* previous = table->previous;
            VELTO_FREE(kMemShader, table);
            table = previous;
        }
        m_Count = 0;
    }

private:
    struct Slot
    {
        std::atomic<const char*> text;
        uint32_t hash;
        int32_t index;
    };
    struct Table
    {
        Table* previous;
        uint32_t mask;
        // mask + 1 slots, allocated right after the table.
        Slot* slots;
    };

    static void Place(Table& table, const char* text, uint32_t hash, int32_t index)
    {
        uint32_t slot = hash & table.mask;
        while (table.slots[slot].text.load(std::memory_order_relaxed) != nullptr)
            slot = (slot + 1) & table.mask;
        table.slots[slot].hash = hash;
        table.slots[slot].index = index;
        table.slots[slot].text.store(text, std::memory_order_release);
    }

    Table* Grow(Table* old)
    {
        const uint32_t size = old != nullptr ? 2 * (old->mask + 1) : 1024;
        Table* table = static_cast<Table*>(VELTO_MALLOC(kMemShader, sizeof(Table) + size * sizeof(Slot)));
        table->previous = old;
        table->mask = size - 1;
        table->slots = reinterpret_cast<Slot*>(table + 1);
        for (uint32_t i = 0; i < size; ++i)
            new (&table->slots[i]) Slot { { nullptr }, 0, 0 };
        for (uint32_t i = 0; old != nullptr && i <= old->mask; ++i)
        {
            const char* text = old->slots[i].text.load(std::memory_order_relaxed);
            if (text != nullptr)
                Place(*table, text, old->slots[i].hash, old->slots[i].index);
        }
        m_Table.store(table, std::memory_order_release);
        return table;
    }

    std::atomic<Table*> m_Table { nullptr };
    uint32_t m_Count = 0;
};

// Names are interned on the main thread and on the loading thread, so every change and every walk
// of the map holds the mutex; a name already known is found in the hash index without it.
struct NameRegistry
{
    Mutex mutex;
    NameMap map;
    NameList list;
    NameHashIndex index;
};

std::atomic<NameRegistry*> s_Registry { nullptr };

// Names built while static objects are constructed, before the registry exists.
enum
{
    kMaxPendingNames = 500
};
struct PendingName
{
    FastPropertyName* name;
    const char* text;
};
PendingName s_Pending[kMaxPendingNames];
int s_PendingCount = 0;
int s_PendingOverflow = 0;

// Test support: the running registry while a test watches a fresh start-up.
NameRegistry* s_SavedRegistry = nullptr;
// Written under the start-up lock, read by every first use before it takes the lock.
std::atomic<bool> s_TestStartupPending { false };

Mutex& GetStartupMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

RegisterRuntimeInitializeAndCleanup s_CommonPropertyNamesCallbacks(
    &RavidoDev::CommonPropertyNames::StaticInitialize, &RavidoDev::CommonPropertyNames::StaticCleanup, 0);

bool IsStaticConstructionTime()
{
    return s_TestStartupPending || !GetMemoryManager().IsActive();
}

// The registry, started on first use once static construction is over; null while names still
// have to wait in the pending list.
NameRegistry* GetRegistry()
{
    NameRegistry* registry = s_Registry.load(std::memory_order_acquire);
    if (registry != nullptr || IsStaticConstructionTime())
        return registry;
    RavidoDev::CommonPropertyNames::StaticInitialize(nullptr);
    return s_Registry.load(std::memory_order_acquire);
}

int32_t ClassifyNewName(NameRegistry& registry, const char* copy)
{
    int slot = 0;
    if (IsVectorBuiltinParam(copy, &slot))
        return static_cast<int32_t>(static_cast<uint32_t>(slot) | FastPropertyName::kBuiltinVectorBit);
    if (IsMatrixBuiltinParam(copy, &slot))
        return static_cast<int32_t>(static_cast<uint32_t>(slot) | FastPropertyName::kBuiltinMatrixBit);
    if (IsTexEnvBuiltinParam(copy, &slot))
        return static_cast<int32_t>(static_cast<uint32_t>(slot) | FastPropertyName::kBuiltinTexEnvBits);
    return registry.list.Append(copy);
}

int32_t Intern(NameRegistry& registry, const char* text)
{
    const uint32_t hash = FNVHash(text);
    const int32_t known = registry.index.Find(text, hash);
    if (known != -1)
        return known;
    Mutex::AutoLock lock(registry.mutex);
    NameMap::const_iterator found = registry.map.find(text);
    if (found != registry.map.end())
        return found->second;
    const size_t length = strlen(text) + 1;
    char* copy = static_cast<char*>(VELTO_MALLOC(kMemShader, length));
    memcpy(copy, text, length);
    const int32_t index = ClassifyNewName(registry, copy);
    if (index == -1)
    {
        ErrorStringMsg("Too many shader property names: '%s' stays unset", text);
        VELTO_FREE(kMemShader, copy);
        return -1;
    }
    registry.map.emplace(copy, index);
    registry.index.Insert(copy, hash, index);
    return index;
}

const char* BuiltinName(uint32_t kind, int slot)
{
    switch (kind)
    {
    case FastPropertyName::kBuiltinTexEnvBits:
        return slot < kBuiltinTexEnvParamCount ? GetBuiltinTexEnvParamName(slot) : kNoName;
    case FastPropertyName::kBuiltinVectorBit:
        return slot < kBuiltinVectorParamCount ? GetBuiltinVectorParamName(slot) : kNoName;
    default:
        return slot < kBuiltinMatrixParamCount ? GetBuiltinMatrixParamName(slot) : kNoName;
    }
}
} // namespace

namespace RavidoDev
{
void FastPropertyName::Init(const char* name)
{
    NameRegistry* registry = GetRegistry();
    if (registry == nullptr)
    {
        if (s_PendingCount < kMaxPendingNames)
            s_Pending[s_PendingCount++] = PendingName { this, name };
        else
            ++s_PendingOverflow;
        return;
    }
    index = Intern(*registry, name);
}

void FastPropertyName::InitBy28BitHash(uint32_t hash)
{
    index = -1;
    NameRegistry* registry = GetRegistry();
    if (registry == nullptr)
        return;
    Mutex::AutoLock lock(registry->mutex);
    for (const NameMap::value_type& entry : registry->map)
    {
        if (GenerateFastPropertyName28BitHash(entry.first) == hash)
            index = entry.second;
    }
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kNoName;
    const uint32_t kind = static_cast<uint32_t>(index) & kBuiltinKindMask;
    if (kind != 0)
        return BuiltinName(kind, BuiltinIndex());
    const NameRegistry* registry = s_Registry.load(std::memory_order_acquire);
    const char* text = registry != nullptr ? registry->list.Get(index) : nullptr;
    return text != nullptr ? text : kNoName;
}

uint32_t GenerateFastPropertyName28BitHash(const char* text)
{
    return CRCDone(CRCFeed(CRCBegin(), text, strlen(text))) & 0x0FFFFFFFu;
}

int GetFastPropertyIndexByName(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name.index;
}

namespace CommonPropertyNames
{
void StaticInitialize(void*)
{
    Mutex::AutoLock startup(GetStartupMutex());
    if (s_Registry.load(std::memory_order_acquire) != nullptr)
        return;
    InitializeBuiltinShaderParamNames();
    NameRegistry* registry = VELTO_NEW(NameRegistry, kMemShader)();
    s_TestStartupPending = false;
    s_Registry.store(registry, std::memory_order_release);
    for (int i = 0; i < s_PendingCount; ++i)
        s_Pending[i].name->index = Intern(*registry, s_Pending[i].text);
    if (s_PendingOverflow > 0)
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0,
            "%d shader property names were built before start-up beyond the %d the pending list holds; they stay unset",
            s_PendingOverflow, static_cast<int>(kMaxPendingNames));
}

void StaticCleanup(void*)
{
    Mutex::AutoLock startup(GetStartupMutex());
    NameRegistry* registry = s_Registry.exchange(nullptr, std::memory_order_acq_rel);
    if (registry != nullptr)
    {
        for (const NameMap::value_type& entry : registry->map)
            VELTO_FREE(kMemShader, const_cast<char*>(entry.first));
        registry->map.clear();
        registry->list.FreeBlocks();
        registry->index.Free();
        VELTO_DELETE(registry, kMemShader);
    }
    CleanupBuiltinShaderParamNames();
}
} // namespace CommonPropertyNames

void BeginPropertyNameStartupForTests()
{
    Mutex::AutoLock startup(GetStartupMutex());
    s_SavedRegistry = s_Registry.exchange(nullptr, std::memory_order_acq_rel);
    s_TestStartupPending = true;
    s_PendingCount = 0;
    s_PendingOverflow = 0;
}

void EndPropertyNameStartupForTests()
{
    CommonPropertyNames::StaticCleanup(nullptr);
    Mutex::AutoLock startup(GetStartupMutex());
    InitializeBuiltinShaderParamNames();
    s_TestStartupPending = false;
    s_PendingCount = 0;
    s_PendingOverflow = 0;
    s_Registry.store(s_SavedRegistry, std::memory_order_release);
    s_SavedRegistry = nullptr;
}

int GetPendingPropertyNameOverflowForTests()
{
    return s_PendingOverflow;
}
} // namespace RavidoDev
