#include "Runtime/Meshes/Renderers/SpriteBatchRecords.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <new>

namespace SpriteBatchRecords
{
std::atomic<SpriteBatchRecord*> s_Pages[kMaxPages];

namespace
{
// The lock and the free keys are never destroyed: renderers may still give their records back
// while the process exits.
template<class T>
T& NeverDestroyed()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* object = new (storage) T();
    return *object;
}

Mutex& Lock()
{
    return NeverDestroyed<Mutex>();
}

struct FreeKeyList
{
    dynamic_array<int32_t> keys { kMemRenderer };
};

dynamic_array<int32_t>& FreeKeys()
{
    return NeverDestroyed<FreeKeyList>().keys;
}

int32_t s_NextKey = 0;
int32_t s_Live = 0;

void FreePages()
{
    for (int page = 0; page < kMaxPages; ++page)
    {
        SpriteBatchRecord* records = s_Pages[page].exchange(nullptr, std::memory_order_acq_rel);
        if (records != nullptr)
            VELTO_FREE(kMemRenderer, records);
    }
    FreeKeys().clear();
    s_NextKey = 0;
}
} // namespace

int32_t Acquire(const BaseRenderer* owner)
{
    Mutex::AutoLock lock(Lock());
    int32_t key;
    if (!FreeKeys().empty())
    {
        key = FreeKeys().back();
        FreeKeys().pop_back();
    }
    else
    {
        if (s_NextKey >= kMaxPages * kPageSize)
            return -1;
        key = s_NextKey;
        const int page = key >> kPageShift;
        if (s_Pages[page].load(std::memory_order_relaxed) == nullptr)
        {
            SpriteBatchRecord* records
                = static_cast<SpriteBatchRecord*>(VELTO_MALLOC(kMemRenderer, sizeof(SpriteBatchRecord) * kPageSize));
            if (records == nullptr)
                return -1;
            for (int slot = 0; slot < kPageSize; ++slot)
                records[slot] = SpriteBatchRecord {};
            s_Pages[page].store(records, std::memory_order_release);
        }
        ++s_NextKey;
    }
    SpriteBatchRecord& record = s_Pages[key >> kPageShift].load(std::memory_order_relaxed)[key & (kPageSize - 1)];
    record = SpriteBatchRecord {};
    record.owner = owner;
    ++s_Live;
    return key;
}

void Release(int32_t key)
{
    Mutex::AutoLock lock(Lock());
    if (key < 0 || key >= s_NextKey)
        return;
    SpriteBatchRecord& record = s_Pages[key >> kPageShift].load(std::memory_order_relaxed)[key & (kPageSize - 1)];
    if (record.owner == nullptr)
        return;
    record.owner = nullptr;
    if (--s_Live == 0)
        FreePages();
    else
        FreeKeys().push_back(key);
}

int32_t GetLiveCount()
{
    Mutex::AutoLock lock(Lock());
    return s_Live;
}
} // namespace SpriteBatchRecords
