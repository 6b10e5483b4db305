#include "Runtime/Files/FileSystemEntry.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/LocalFileSystemHandler.h"

#include <cstring>

void FileSystemEntry::Reset()
{
    if (handler != nullptr)
        handler->DestroyFileEntry(*this);
    path[0] = '\0';
    handler = nullptr;
    accessorHandler = nullptr;
    handlerData = nullptr;
    lastError = kFileSystemErrorNone;
}

bool FileSystemEntry::Set(const char* newPath)
{
    Reset();
    if (!StorePath(newPath))
        return false;
    FileSystem* fileSystem = GetFileSystem();
    FileSystemHandler* resolved = fileSystem != nullptr ? fileSystem->GetHandlerForPath(newPath) : nullptr;
    if (resolved != nullptr)
        resolved->InitializeFileEntry(*this);
    return true;
}

bool FileSystemEntry::Set(const char* newPath, FileSystemHandler& withHandler)
{
    Reset();
    if (!StorePath(newPath))
        return false;
    withHandler.InitializeFileEntry(*this);
    return true;
}

const char* FileSystemEntry::Filename() const
{
    if (const char* slash = strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

bool FileSystemEntry::IsDir() const
{
    return handler != nullptr && handler->IsDir(*this);
}

bool FileSystemEntry::IsHidden() const
{
    return handler != nullptr && handler->IsHidden(*this);
}

bool FileSystemEntry::IsSymLink() const
{
    return handler != nullptr && handler->IsSymLink(*this);
}

DateTime FileSystemEntry::LastModified() const
{
    return handler != nullptr ? handler->LastModified(*this) : DateTime();
}

bool FileSystemEntry::Touch()
{
    return handler != nullptr && handler->Touch(*this);
}

bool FileSystemEntry::Target(FileSystemEntry& target) const
{
    return handler != nullptr && handler->Target(*this, target);
}

bool FileSystemEntry::CreateAsFile()
{
    return handler != nullptr && handler->CreateAsFile(*this);
}

bool FileSystemEntry::CreateAsDir()
{
    return handler != nullptr && handler->CreateAsDir(*this);
}

bool FileSystemEntry::Delete(bool recursive)
{
    return handler != nullptr && handler->Delete(*this, recursive);
}

bool FileSystemEntry::MoveToTrash()
{
    return handler != nullptr && handler->MoveToTrash(*this);
}

bool FileSystemEntry::Exists() const
{
    return handler != nullptr && handler->Exists(*this);
}

bool FileSystemEntry::IsLocked()
{
    return handler != nullptr && handler->IsLocked(*this);
}

bool FileSystemEntry::SetFlags(uint32_t flags, uint32_t mask)
{
    return handler != nullptr && handler->SetFlags(*this, flags, mask);
}

bool FileSystemEntry::MakeLocal(bool flag)
{
    return handler != nullptr && handler->MakeLocal(*this, flag);
}

uint64_t FileSystemEntry::Size() const
{
    return accessorHandler != nullptr ? accessorHandler->Size(*this) : 0;
}

bool FileSystemEntry::FolderExists() const
{
    return IsDir() && Exists();
}

bool FileSystemEntry::IsLocal() const
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || path[0] == '\0')
        return false;
    FileSystemEntry local(path, fileSystem->LocalFileSystem());
    return local.Exists();
}

bool FileSystemEntry::AtomicMove(FileSystemEntry& to)
{
    if (handler == nullptr || handler != to.handler || accessorHandler != to.accessorHandler)
    {
        lastError = kFileSystemErrorDifferentDevices;
        return false;
    }
    return handler->AtomicMove(*this, to);
}

bool FileSystemEntry::Lock(FileLockMode mode, FileAccessor* accessor)
{
    if (handler == nullptr || !handler->Lock(*this, mode))
        return false;
    if (accessor != nullptr)
    {
        accessor->m_Entry = *this;
        accessor->m_Entry.handlerData = handlerData;
    }
    return true;
}

bool FileSystemEntry::Parent(FileSystemEntry* out) const
{
    std::string parentPath;
    if (handler == nullptr || !handler->Parent(*this, parentPath))
        return false;
    return out->Set(parentPath.c_str());
}

FileAccessor::~FileAccessor()
{
    Close();
}

bool FileAccessor::Open(const FileSystemEntry& entry, FilePermission permission, FileAutoBehavior behavior)
{
    m_Entry = entry;
    m_Entry.handlerData = nullptr;
    m_IsOpen = true;
    if (m_Entry.accessorHandler == nullptr)
        return false;
    return m_Entry.accessorHandler->Open(m_Entry, permission, behavior);
}

bool FileAccessor::Open(const char* path, FilePermission permission, FileAutoBehavior behavior)
{
    FileSystemEntry entry(path);
    return Open(entry, permission, behavior);
}

bool FileAccessor::Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_Entry.accessorHandler != nullptr
        && m_Entry.accessorHandler->Read(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    return m_Entry.accessorHandler != nullptr
        && m_Entry.accessorHandler->Write(m_Entry, position, size, buffer, bytesWritten);
}

bool FileAccessor::Write(uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Write(m_Entry, size, buffer, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    return m_Entry.accessorHandler != nullptr ? m_Entry.accessorHandler->Position(m_Entry) : 0;
}

bool FileAccessor::SetLength(uint64_t length)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->SetLength(m_Entry, length);
}

uint64_t FileAccessor::Size()
{
    return m_Entry.accessorHandler != nullptr ? m_Entry.accessorHandler->Size(m_Entry) : 0;
}

bool FileAccessor::Close()
{
    if (!m_IsOpen)
        return true;
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Close(m_Entry);
}
