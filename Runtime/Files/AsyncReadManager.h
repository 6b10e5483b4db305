#pragma once

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/OpenFileCache.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// One read for the asynchronous read thread. Created and destroyed by its issuer; it must stay
// alive until it has left status kQueued. Offsets and sizes are 64-bit, so files of 4 GiB and
// more are read correctly.
struct AsyncReadCommand
{
    enum Status
    {
        kDone = 0,
        kQueued = 1,
        kFailed = 2,
        kIdle = 3
    };
    enum Request
    {
        kRead = 0,
        kCloseFile = 1,
        kCloseAllFiles = 2
    };

    std::string fileName;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    // Set by the read thread once the bytes are in the buffer (a release), and polled without the
    // manager's lock (an acquire): whoever reads kDone also sees the bytes.
    std::atomic<Status> status { kIdle };
    int request = kRead;
    void* userData = nullptr;
    bool waiting = false;
    Semaphore completion;

    Status GetStatus() const { return status.load(std::memory_order_acquire); }
};

// The "AsyncReadManager" thread: serves queued commands in order through its open-file cache.
class AsyncReadManagerThreaded
{
public:
    AsyncReadManagerThreaded();
    ~AsyncReadManagerThreaded(); // stops the thread and closes every cached file

    void Request(AsyncReadCommand* command);
    void WaitDone(AsyncReadCommand* command);
    void ForceCloseFile(const std::string& path);
    void ForceCloseAllFiles();

private:
    static void* ThreadEntry(void* self);
    void ServeRequests();
    void SetStatusInternal(AsyncReadCommand* command, AsyncReadCommand::Status status);

    std::vector<AsyncReadCommand*, stl_allocator<AsyncReadCommand*, kMemFile>> m_Requests;
    Mutex m_Mutex;
    Thread m_Thread;
    Semaphore m_RequestSemaphore;
    OpenFileCache m_FileCache;
};

void InitializeAsyncReadManager();
void CleanupAsyncReadManager();
AsyncReadManagerThreaded* GetAsyncReadManager();
void AsyncReadRequest(AsyncReadCommand* command);
void AsyncReadWaitDone(AsyncReadCommand* command);
void AsyncReadForceCloseFile(const std::string& path);
void AsyncReadForceCloseAllFiles();
