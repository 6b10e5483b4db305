#pragma once

#include <cstdint>

class Object;

// Many objects are destroyed in batches: step 1 runs on the main thread when the batch is
// committed, step 2 (destructor and free) on the "BatchDeleteObjects" thread.
struct BatchDelete
{
    uint32_t reservedCount; // slots reserved in the stream, at most kMaxBatchDeleteObjects
    uint32_t objectCount; // slots the caller filled before committing
    Object** objects; // the reserved slots, inside the stream
};

enum
{
    kMaxBatchDeleteObjects = 256,
    kBatchDeleteBufferSize = 0x80000
};

// Starts the thread (engine start-up, before the classes are registered).
void InitializeBatchDelete();
// Ends the thread once every committed batch was freed, then frees its record (engine clean-up).
void CleanupBatchDelete();

// Reserves room for min(count, kMaxBatchDeleteObjects) objects; the caller fills the slots.
void CreateBatchDelete(BatchDelete& batch, unsigned count);
// Runs step 1 for the filled slots under the object-creation lock and hands the batch over.
void CommitBatchDelete(BatchDelete& batch);
// Destroys the loaded objects among the ids, in batches.
void BatchDeleteObjectInternal(const int* instanceIDs, int count);
// The thread has batches it has not read yet.
bool HasBatchDeleteObjects();

// Test support: called on the batch thread with the count of every batch it reads.
typedef void (*BatchDeleteObserver)(uint32_t count);
void SetBatchDeleteObserver(BatchDeleteObserver observer);
// True on the batch-delete thread.
bool IsBatchDeleteThread();
