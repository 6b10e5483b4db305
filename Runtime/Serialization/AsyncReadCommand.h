#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Threads/PlatformSemaphore.h"

#include <cstddef>

// One request to the asynchronous read thread. Owned by the requester while its status is
// never-requested, done or failed; owned by the read thread while it is queued.
struct AsyncReadCommand
{
    enum Status
    {
        kStatusDone = 0,
        kStatusQueued = 1,
        kStatusFailed = 2,
        kStatusNeverRequested = 3
    };
    enum Kind
    {
        kKindRead = 0,
        kKindCloseFile = 1,
        kKindCloseAllFiles = 2
    };

    AsyncReadCommand();
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;
    ~AsyncReadCommand();

    VeltoStr path;
    void* buffer;
    size_t size;
    size_t offset;
    volatile int status;
    int kind;
    volatile bool waiting;
    PlatformSemaphore semaphore;
};

// The file services the readers of this layer need from the file and loading layer above it.
// That layer installs its asynchronous read manager here; until then requests are served at once
// on the calling thread with plain POSIX reads.
struct SerializedFileAccess
{
    void (*request)(AsyncReadCommand* command);
    void (*waitDone)(AsyncReadCommand* command);
    void (*forceCloseFile)(const VeltoStr& path);
    size_t (*fileLength)(const VeltoStr& path); // 0 when the file is missing
    bool (*readFile)(const VeltoStr& path, void* destination, size_t position, size_t size);
    VeltoStr (*absolutePath)(const VeltoStr& path);
};

// Null restores the synchronous default.
void SetSerializedFileAccess(const SerializedFileAccess* access);

void AsyncReadRequest(AsyncReadCommand* command);
void AsyncReadWaitDone(AsyncReadCommand* command);
void AsyncReadForceCloseFile(const VeltoStr& path);
size_t GetSerializedFileLength(const VeltoStr& path);
bool ReadSerializedFileBytes(const VeltoStr& path, void* destination, size_t position, size_t size);
VeltoStr SerializedFileAbsolutePath(const VeltoStr& path);
