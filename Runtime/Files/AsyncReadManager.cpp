#include "Runtime/Files/AsyncReadManager.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace
{
AsyncReadManagerThreaded* s_AsyncReadManager = nullptr;
}

AsyncReadManagerThreaded::AsyncReadManagerThreaded()
{
    m_Requests.reserve(16);
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(ThreadEntry, this, 0, -1);
}

AsyncReadManagerThreaded::~AsyncReadManagerThreaded()
{
    m_Thread.SignalQuit();
    m_RequestSemaphore.Signal();
    m_Thread.WaitForExit(false);
    m_FileCache.ForceCloseAll();
}

void AsyncReadManagerThreaded::Request(AsyncReadCommand* command)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        command->status.store(AsyncReadCommand::kQueued, std::memory_order_release);
        m_Requests.push_back(command);
    }
    m_RequestSemaphore.Signal();
}

void AsyncReadManagerThreaded::WaitDone(AsyncReadCommand* command)
{
    m_Mutex.Lock();
    if (command->GetStatus() != AsyncReadCommand::kQueued)
    {
        m_Mutex.Unlock();
        return;
    }
    command->waiting = true;
    m_Mutex.Unlock();
    command->completion.WaitForSignal();
    Mutex::AutoLock lock(m_Mutex);
    command->waiting = false;
}

void AsyncReadManagerThreaded::SetStatusInternal(AsyncReadCommand* command, AsyncReadCommand::Status status)
{
    bool waiting;
    {
        Mutex::AutoLock lock(m_Mutex);
        // An issuer that polls may destroy the command as soon as it reads the new status, so
        // nothing of the command is read after the store but by a waiter's signal.
        waiting = command->waiting;
        command->status.store(status, std::memory_order_release);
    }
    // Signalled outside the lock, so the woken waiter does not at once block on the lock this
    // thread still holds. A waiter keeps the command alive: it cannot leave WaitDone before the
    // signal.
    if (waiting)
        command->completion.Signal();
}

void AsyncReadManagerThreaded::ForceCloseFile(const std::string& path)
{
    AsyncReadCommand command;
    command.request = AsyncReadCommand::kCloseFile;
    command.fileName = path;
    Request(&command);
    WaitDone(&command);
}

void AsyncReadManagerThreaded::ForceCloseAllFiles()
{
    AsyncReadCommand command;
    command.request = AsyncReadCommand::kCloseAllFiles;
    Request(&command);
    WaitDone(&command);
}

void* AsyncReadManagerThreaded::ThreadEntry(void* self)
{
    static_cast<AsyncReadManagerThreaded*>(self)->ServeRequests();
    return nullptr;
}

void AsyncReadManagerThreaded::ServeRequests()
{
    std::vector<AsyncReadCommand*, stl_allocator<AsyncReadCommand*, kMemFile>> commands;
    commands.reserve(16);
    while (!m_Thread.IsQuitSignaled())
    {
        m_RequestSemaphore.WaitForSignal();
        {
            Mutex::AutoLock lock(m_Mutex);
            commands.swap(m_Requests);
        }
        for (AsyncReadCommand* command : commands)
        {
            AsyncReadCommand::Status status = AsyncReadCommand::kFailed;
            switch (command->request)
            {
            case AsyncReadCommand::kRead:
                if (File* file = m_FileCache.OpenCached(command->fileName))
                {
                    const uint64_t read = file->Read(command->offset, command->buffer, command->size);
                    status = read == command->size ? AsyncReadCommand::kDone : AsyncReadCommand::kFailed;
                }
                break;
            case AsyncReadCommand::kCloseFile:
                m_FileCache.ForceClose(command->fileName);
                status = AsyncReadCommand::kDone;
                break;
            case AsyncReadCommand::kCloseAllFiles:
                m_FileCache.ForceCloseAll();
                status = AsyncReadCommand::kDone;
                break;
            default:
                break;
            }
            SetStatusInternal(command, status);
        }
        commands.clear();
    }
}

void InitializeAsyncReadManager()
{
    if (s_AsyncReadManager == nullptr)
        s_AsyncReadManager = VELTO_NEW(AsyncReadManagerThreaded, kMemFile)();
}

void CleanupAsyncReadManager()
{
    VELTO_DELETE(s_AsyncReadManager, kMemFile);
}

AsyncReadManagerThreaded* GetAsyncReadManager()
{
    return s_AsyncReadManager;
}

void AsyncReadRequest(AsyncReadCommand* command)
{
    s_AsyncReadManager->Request(command);
}

void AsyncReadWaitDone(AsyncReadCommand* command)
{
    s_AsyncReadManager->WaitDone(command);
}

void AsyncReadForceCloseFile(const std::string& path)
{
    s_AsyncReadManager->ForceCloseFile(path);
}

void AsyncReadForceCloseAllFiles()
{
    s_AsyncReadManager->ForceCloseAllFiles();
}
