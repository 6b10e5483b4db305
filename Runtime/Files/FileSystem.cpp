#include "Runtime/Files/FileSystem.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "Runtime/Files/MemoryFileSystem.h"

#include <algorithm>
#include <atomic>

const char* const kMemoryFileSystemMountPoint = "mem:/";

namespace
{
// Published once built: the host's threads resolve paths (a screenshot's) while the main thread
// starts the player.
std::atomic<FileSystem*> s_FileSystem { nullptr };
} // namespace

FileSystem* GetFileSystem()
{
    return s_FileSystem.load(std::memory_order_acquire);
}

bool FileSystemIsMounted()
{
    return GetFileSystem() != nullptr;
}

void FileSystem::Start()
{
    if (GetFileSystem() == nullptr)
        s_FileSystem.store(VELTO_NEW(FileSystem, kMemFile)(), std::memory_order_release);
}

void FileSystem::Shutdown()
{
    FileSystem* fileSystem = s_FileSystem.exchange(nullptr, std::memory_order_acq_rel);
    VELTO_DELETE(fileSystem, kMemFile);
}

FileSystem::FileSystem()
    : m_DataArchiveFileSystem(nullptr)
    , m_DataFolderChain(nullptr)
    , m_MemoryMountCount(0)
{
    m_LocalHandler = VELTO_NEW(LocalFileSystemPosix, kMemFile)();
    m_DefaultHandler = m_LocalHandler;
    m_MemoryFileSystem = VELTO_NEW(MemoryFileSystem, kMemFile)(kMemoryFileSystemMountPoint);
}

FileSystem::~FileSystem()
{
    VELTO_DELETE(m_MemoryFileSystem, kMemFile);
    if (m_DataArchiveFileSystem != nullptr)
        velto_delete(m_DataArchiveFileSystem, kMemFile);
    VELTO_DELETE(m_DataFolderChain, kMemFile);
    VELTO_DELETE(m_LocalHandler, kMemFile);
}

FileSystemHandler* FileSystem::GetHandlerForPath(const char* path) const
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto handler = m_MountedHandlers.rbegin(); handler != m_MountedHandlers.rend(); ++handler)
    {
        if ((*handler)->CanHandle(path))
            return *handler;
    }
    return m_DefaultHandler;
}

FileSystemHandler* FileSystem::DefaultHandler() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_DefaultHandler;
}

void FileSystem::MountHandler(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    Mutex::AutoLock lock(m_Mutex);
    m_MountedHandlers.push_back(handler);
}

void FileSystem::UnmountHandler(FileSystemHandler* handler)
{
    Mutex::AutoLock lock(m_Mutex);
    m_MountedHandlers.erase(
        std::remove(m_MountedHandlers.begin(), m_MountedHandlers.end(), handler), m_MountedHandlers.end());
}

FileSystemHandler* FileSystem::MountMemoryFileSystem()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_MemoryMountCount++ == 0)
        MountHandler(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::UnmountMemoryFileSystem()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_MemoryMountCount == 0)
        return; // an unmatched unmount must not drive the count negative
    if (m_MemoryMountCount-- == 1)
        UnmountHandler(m_MemoryFileSystem);
}

void FileSystem::MountDataFolderFileSystem(const std::string& dataFolder, const std::string& archivePath)
{
    FileSystemEntry archive(archivePath.c_str());
    if (!archive.Exists())
        return; // loose files of the data folder are served by the local handler
    if (m_DataArchiveFileSystem != nullptr)
    {
        printf_console("Player data archive is already mounted!\n");
        return;
    }
    ArchiveFileSystem* archiveFileSystem = VELTO_NEW(ArchiveFileSystem, kMemFile)(dataFolder.c_str());
    if (!archiveFileSystem->MountArchive(archivePath.c_str(), nullptr))
    {
        printf_console("Failed to install Player data archive: %s!\n", archivePath.c_str());
        velto_delete(archiveFileSystem, kMemFile);
        return;
    }
    // Paths nobody else claims are looked up in the archive first, then in the loose files.
    HandlerChain* chain = VELTO_NEW(HandlerChain, kMemFile)();
    chain->PushHandler(m_LocalHandler);
    chain->PushHandler(archiveFileSystem);
    Mutex::AutoLock lock(m_Mutex);
    m_DataArchiveFileSystem = archiveFileSystem;
    m_DataFolderChain = chain;
    m_DefaultHandler = chain;
}

std::string FileSystem::ToAbsolute(const char* path) const
{
    {
        Mutex::AutoLock lock(m_Mutex);
        for (auto handler = m_MountedHandlers.rbegin(); handler != m_MountedHandlers.rend(); ++handler)
        {
            if ((*handler)->IsAbsoluteFilePath(path))
                return path;
        }
    }
    return m_LocalHandler->ToAbsolute(path);
}

bool FileSystem::IsAbsoluteFilePath(const char* path) const
{
    {
        Mutex::AutoLock lock(m_Mutex);
        for (auto handler = m_MountedHandlers.rbegin(); handler != m_MountedHandlers.rend(); ++handler)
        {
            if ((*handler)->IsAbsoluteFilePath(path))
                return true;
        }
    }
    return m_LocalHandler->IsAbsoluteFilePath(path);
}

bool FileSystem::Enumerate(const char* path, FileEntryInfoList* out, bool recursive, FileEnumerationFlag flags) const
{
    FileSystemHandler* handler = GetHandlerForPath(path);
    FileEntryData record;
    if (handler == nullptr || !record.StorePath(path))
        return false;
    handler->InitializeFileEntry(record);
    if (record.handler == nullptr)
        return false;
    void* context = nullptr;
    return record.handler->Enumerate(record.path, out, recursive, &context, flags);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    return entry.Delete(recursive);
}

bool FileSystem::MoveToTrash(const char* path)
{
    FileSystemEntry entry(path);
    return entry.MoveToTrash();
}

std::string FileSystem::CurrentDirectory() const
{
    return LocalFileSystemHandler::CurrentDirectory();
}

std::string FileSystem::SetCurrentDirectory(const std::string& directory)
{
    return LocalFileSystemHandler::SetCurrentDirectory(directory);
}

void FileSystem::SetApplicationPath(const char* path)
{
    LocalFileSystemHandler::SetApplicationPath(path);
}

std::string FileSystem::GetApplicationPath() const
{
    return m_LocalHandler->GetApplicationPath();
}

std::string FileSystem::GetApplicationFolder() const
{
    return m_LocalHandler->GetApplicationFolder();
}

std::string FileSystem::GetApplicationManagedPath() const
{
    return m_LocalHandler->GetApplicationManagedPath();
}

std::string FileSystem::GetApplicationContentsPath() const
{
    return m_LocalHandler->GetApplicationContentsPath();
}

std::string FileSystem::GetUserAppDataFolder() const
{
    return m_LocalHandler->GetUserAppDataFolder();
}

std::string FileSystem::GetUserAppCacheFolder() const
{
    return m_LocalHandler->GetUserAppCacheFolder();
}

std::string FileSystem::GetUserConfigFolder() const
{
    return m_LocalHandler->GetUserConfigFolder();
}

int FileSystem::LastError() const
{
    return m_LocalHandler->LastError();
}

std::string FileSystem::LastErrorMessage() const
{
    return m_LocalHandler->LastErrorMessage();
}

bool FileSystem::GetAvailableDiskSpace(const char* path, uint64_t& bytes) const
{
    return m_LocalHandler->GetAvailableDiskSpace(path, bytes);
}
