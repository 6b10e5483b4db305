#pragma once

#include "Runtime/Mono/SerializationCommands.h"

class MonoScriptCache;

// The command queues of one script class, one entry per transfer signature, hung on the class's
// script cache on first use and freed with it.
struct CachedSerializationData
{
    enum
    {
        kMaxEntries = 9
    };
    struct Entry
    {
        TransferRequestSignature signature;
        SerializationCommandArray commands { kMemMono };
    };

    // Handed to the builders unread (the name conversions of a JSON builder).
    void* nameConversions = nullptr;
    int entryCount = 0;
    Entry entries[kMaxEntries];

    // Appends an entry; false when all nine are taken.
    bool AddEntry(TransferRequestSignature signature, SerializationCommandArray& commands);
};

// Builds the queues of kinds 1, 3, 6, 7 (references only) and 5 in this order, then runs the
// registered builders. reported carries the depth-error flag across the builds.
CachedSerializationData* BuildSerializationCacheFor(MonoClass* klass, bool& reported);
void DeleteCachedSerializationData(CachedSerializationData* data);
// The queue of the signature, building and publishing the class's record on first use (one
// record per class even when threads race: the loser frees its own). Null without a cache or
// without a queue of that signature.
const SerializationCommandArray* FindCommandsInCache(
    MonoScriptCache* cache, TransferRequestSignature signature, bool& reported);

// Extra builders, run in registration order after the built-in queues.
typedef void (*SerializationCacheBuilder)(MonoClass* klass, CachedSerializationData& data, bool& reported);
void RegisterSerializationCacheBuilder(SerializationCacheBuilder builder);
void UnregisterSerializationCacheBuilder(SerializationCacheBuilder builder);
// Makes script caches free their records through DeleteCachedSerializationData.
void InitializeSerializationCommandCache();
void CleanupSerializationCommandCache();

// Builds one queue of a class for a transfer kind (SerializationCommandQueue.cpp).
void BuildSerializationCommandQueueForSignature(
    MonoClass* klass, TransferRequestSignature signature, SerializationCommandQueueBuilder& builder);
