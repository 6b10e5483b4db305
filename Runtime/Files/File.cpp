#include "Runtime/Files/File.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/LocalFileSystemHandler.h"

File::File()
    : m_Entry(nullptr)
    , m_Accessor(nullptr)
    , m_Position(0)
{
}

File::~File()
{
    Close();
}

void File::Release()
{
    VELTO_DELETE(m_Entry, kMemResource);
    VELTO_DELETE(m_Accessor, kMemResource);
}

bool File::Open(const std::string& path, Permission permission, int behavior)
{
    FileSystemEntry entry(path.c_str());
    return OpenFileSystemEntry(entry, permission, behavior);
}

bool File::OpenFileSystemEntry(const FileSystemEntry& entry, Permission permission, int behavior)
{
    if (m_Accessor != nullptr)
        m_Accessor->Close();
    Release();
    m_Position = 0;
    m_Entry = VELTO_NEW(FileSystemEntry, kMemResource)(entry);
    m_Accessor = VELTO_NEW(FileAccessor, kMemResource)();

    int attempts = (behavior & kWaitForFile) != 0 ? 5 : 1;
    while (true)
    {
        if (m_Accessor->Open(*m_Entry, permission, kFileAutoBehaviorNone))
            return true;
        if (--attempts == 0)
            break;
        Thread::Sleep(0.2);
    }
    Close();
    return false;
}

uint64_t File::Read(void* buffer, uint64_t size)
{
    if (!IsValid())
        return 0;
    uint64_t read = 0;
    if (!m_Accessor->Read(size, buffer, &read))
        return 0;
    m_Position += read;
    return read;
}

uint64_t File::Read(uint64_t at, void* buffer, uint64_t size)
{
    if (!IsValid())
        return 0;
    uint64_t read = 0;
    if (!m_Accessor->Read(at, size, buffer, &read))
        read = 0;
    m_Position = at + read;
    return read;
}

bool File::Write(const void* buffer, uint64_t size)
{
    if (!IsValid())
        return false;
    uint64_t written = 0;
    const bool succeeded = m_Accessor->Write(size, buffer, &written);
    m_Position += written;
    return succeeded && written == size;
}

bool File::Write(uint64_t at, const void* buffer, uint64_t size)
{
    if (!IsValid())
        return false;
    uint64_t written = 0;
    const bool succeeded = m_Accessor->Write(at, size, buffer, &written);
    m_Position = at + written;
    return succeeded && written == size;
}

uint64_t File::GetFileLength() const
{
    if (!IsValid())
        return 0;
    // Through the open accessor, so that bytes this file wrote are counted.
    return m_Accessor->Size();
}

bool File::SetFileLength(uint64_t length)
{
    return IsValid() && m_Accessor->SetLength(length);
}

bool File::Lock(LockMode mode, bool)
{
    return IsValid() && m_Entry->Lock(mode, nullptr);
}

bool File::Close()
{
    bool closed = true;
    if (m_Accessor != nullptr)
    {
        closed = m_Accessor->Close();
        if (!closed)
        {
            std::string message = std::string("Closing file ") + (m_Entry != nullptr ? m_Entry->Path() : "");
            ErrorString(message.c_str());
        }
    }
    Release();
    return closed;
}

void File::SetCurrentDirectory(const std::string& directory)
{
    LocalFileSystemHandler::SetCurrentDirectory(directory);
}

std::string File::GetCurrentDirectory()
{
    return LocalFileSystemHandler::CurrentDirectory();
}

void File::CleanupClass()
{
    LocalFileSystemHandler::SetCurrentDirectory(std::string());
}
