#include "Runtime/Mono/SerializationCommandCache.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoScriptCache.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace
{
// Changed only by module registration at start-up and clean-up; read by every first build.
std::mutex s_BuildersMutex;
std::vector<SerializationCacheBuilder>* s_Builders = nullptr;

std::vector<SerializationCacheBuilder> RegisteredBuilders()
{
    std::lock_guard<std::mutex> lock(s_BuildersMutex);
    return s_Builders != nullptr ? *s_Builders : std::vector<SerializationCacheBuilder>();
}

const TransferRequestSignature kCachedSignatures[]
    = { { kScriptTransferStreamedRead, 0 }, { kScriptTransferStreamedWrite, 0 }, { kScriptTransferTypeTree, 0 },
          { kScriptTransferRemap, 1 }, { kScriptTransferSafeRead, 0 } };
} // namespace

bool CachedSerializationData::AddEntry(TransferRequestSignature signature, SerializationCommandArray& commands)
{
    if (entryCount >= kMaxEntries)
        return false;
    Entry& entry = entries[entryCount++];
    entry.signature = signature;
    entry.commands.swap(commands);
    return true;
}

CachedSerializationData* BuildSerializationCacheFor(MonoClass* klass, bool& reported)
{
    CachedSerializationData* data = VELTO_NEW(CachedSerializationData, kMemMono);
    for (const TransferRequestSignature& signature : kCachedSignatures)
    {
        SerializationCommandQueueBuilder builder;
        builder.depthReported = reported;
        BuildSerializationCommandQueueForSignature(klass, signature, builder);
        reported = reported || builder.depthReported;
        data->AddEntry(signature, builder.commands);
    }
    for (SerializationCacheBuilder extra : RegisteredBuilders())
        extra(klass, *data, reported);
    return data;
}

void DeleteCachedSerializationData(CachedSerializationData* data)
{
    VELTO_DELETE(data, kMemMono);
}

const SerializationCommandArray* FindCommandsInCache(
    MonoScriptCache* cache, TransferRequestSignature signature, bool& reported)
{
    if (cache == nullptr)
        return nullptr;
    CachedSerializationData* data = cache->serializationData.load(std::memory_order_acquire);
    if (data == nullptr)
    {
        CachedSerializationData* built = BuildSerializationCacheFor(cache->klass, reported);
        CachedSerializationData* expected = nullptr;
        if (cache->serializationData.compare_exchange_strong(
                expected, built, std::memory_order_acq_rel, std::memory_order_acquire))
        {
            data = built;
        }
        else
        {
            DeleteCachedSerializationData(built);
            data = expected;
        }
    }
    for (int i = 0; i < data->entryCount; ++i)
    {
        if (data->entries[i].signature == signature)
            return &data->entries[i].commands;
    }
    return nullptr;
}

void RegisterSerializationCacheBuilder(SerializationCacheBuilder builder)
{
    std::lock_guard<std::mutex> lock(s_BuildersMutex);
    if (s_Builders == nullptr)
        s_Builders = new std::vector<SerializationCacheBuilder>();
    for (SerializationCacheBuilder existing : *s_Builders)
    {
        if (existing == builder)
            return;
    }
    s_Builders->push_back(builder);
}

void UnregisterSerializationCacheBuilder(SerializationCacheBuilder builder)
{
    std::lock_guard<std::mutex> lock(s_BuildersMutex);
    if (s_Builders == nullptr)
        return;
    for (auto it = s_Builders->begin(); it != s_Builders->end(); ++it)
    {
        if (*it == builder)
        {
            s_Builders->erase(it);
            return;
        }
    }
}

void InitializeSerializationCommandCache()
{
    SetDeleteCachedSerializationData(&DeleteCachedSerializationData);
}

void CleanupSerializationCommandCache()
{
    std::lock_guard<std::mutex> lock(s_BuildersMutex);
    delete s_Builders;
    s_Builders = nullptr;
}
