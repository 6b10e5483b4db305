#include "Runtime/Objects/ObjectModel/BatchDelete.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <atomic>
#include <pthread.h>

namespace
{
struct BatchDeleteThread
{
    Thread thread;
    ThreadedStreamBuffer stream;
};

BatchDeleteThread* s_BatchDelete = nullptr;
std::atomic<BatchDeleteObserver> s_Observer { nullptr };
std::atomic<bool> s_HasBatchThreadID { false };
pthread_t s_BatchThreadID;

// Fallback when no thread runs (before start-up or after clean-up): the second steps of the
// reserved slots run at once on the caller's thread, from this scratch space.
Object* s_ImmediateSlots[kMaxBatchDeleteObjects];

void* BatchDeleteLoop(void* userData)
{
    BatchDeleteThread* record = static_cast<BatchDeleteThread*>(userData);
    s_BatchThreadID = pthread_self();
    s_HasBatchThreadID.store(true);
    ThreadedStreamBuffer& stream = record->stream;
    for (;;)
    {
        const uint32_t count = stream.ReadValueType<uint32_t>();
        if (count == 0)
            break;
        // Pointer-sized records: the count of slots, then one object pointer per slot.
        Object* const* objects
            = static_cast<Object* const*>(stream.GetReadDataPointer(count * sizeof(Object*), alignof(Object*)));
        if (BatchDeleteObserver observer = s_Observer.load())
            observer(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (objects[i] != nullptr)
                delete_object_internal_step2(objects[i]);
        }
        stream.ReadReleaseData();
    }
    stream.ReadReleaseData();
    s_HasBatchThreadID.store(false);
    return nullptr;
}
} // namespace

void InitializeBatchDelete()
{
    if (s_BatchDelete != nullptr)
        return;
    s_BatchDelete = VELTO_NEW_ALIGNED(BatchDeleteThread, kMemGarbageCollector, alignof(BatchDeleteThread))();
    s_BatchDelete->stream.Create(ThreadedStreamBuffer::kModeThreaded, kBatchDeleteBufferSize);
    s_BatchDelete->thread.SetName("BatchDeleteObjects");
    s_BatchDelete->thread.Run(&BatchDeleteLoop, s_BatchDelete);
    s_BatchDelete->thread.SetPriority(kBelowNormalPriority);
}

void CleanupBatchDelete()
{
    if (s_BatchDelete == nullptr)
        return;
    s_BatchDelete->stream.WriteValueType<uint32_t>(0);
    s_BatchDelete->stream.WriteSubmitData();
    // The end marker comes after every committed batch, so joining waits for all of them.
    s_BatchDelete->thread.WaitForExit(false);
    s_BatchDelete->stream.Destroy();
    VELTO_DELETE(s_BatchDelete, kMemGarbageCollector);
}

void CreateBatchDelete(BatchDelete& batch, unsigned count)
{
    const unsigned maxCount = kMaxBatchDeleteObjects;
    const uint32_t reserved = count < maxCount ? count : maxCount;
    batch.reservedCount = reserved;
    batch.objectCount = 0;
    if (s_BatchDelete == nullptr)
    {
        batch.objects = s_ImmediateSlots;
        return;
    }
    ThreadedStreamBuffer& stream = s_BatchDelete->stream;
    stream.WriteValueType<uint32_t>(reserved);
    batch.objects = static_cast<Object**>(stream.GetWriteDataPointer(reserved * sizeof(Object*), alignof(Object*)));
}

void CommitBatchDelete(BatchDelete& batch)
{
    {
        Mutex::AutoLock lock(gCreateObjectMutex);
        for (uint32_t i = 0; i < batch.objectCount; ++i)
        {
            if (batch.objects[i] != nullptr)
                delete_object_internal_step1(batch.objects[i]);
        }
        for (uint32_t i = batch.objectCount; i < batch.reservedCount; ++i)
            batch.objects[i] = nullptr;
    }
    if (batch.objects == s_ImmediateSlots)
    {
        for (uint32_t i = 0; i < batch.objectCount; ++i)
        {
            if (batch.objects[i] != nullptr)
                delete_object_internal_step2(batch.objects[i]);
        }
        return;
    }
    s_BatchDelete->stream.WriteSubmitData();
}

void BatchDeleteObjectInternal(const int* instanceIDs, int count)
{
    while (count > 0)
    {
        BatchDelete batch;
        CreateBatchDelete(batch, static_cast<unsigned>(count));
        for (uint32_t i = 0; i < batch.reservedCount; ++i)
            batch.objects[i] = Object::IDToPointer(instanceIDs[i]);
        batch.objectCount = batch.reservedCount;
        CommitBatchDelete(batch);
        instanceIDs += batch.reservedCount;
        count -= static_cast<int>(batch.reservedCount);
    }
}

bool HasBatchDeleteObjects()
{
    return s_BatchDelete != nullptr && s_BatchDelete->stream.HasDataToRead();
}

void SetBatchDeleteObserver(BatchDeleteObserver observer)
{
    s_Observer.store(observer);
}

bool IsBatchDeleteThread()
{
    return s_HasBatchThreadID.load() && pthread_equal(s_BatchThreadID, pthread_self());
}
