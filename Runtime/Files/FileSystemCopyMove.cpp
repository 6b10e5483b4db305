// Copying and moving entries across handlers, and creating whole folder chains.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <string>

namespace
{
const uint64_t kCopyChunkSize = 65536;

void LogMoveError(const char* format, const char* a, const char* b, const char* c = nullptr)
{
    ErrorString(Format(format, a, b, c).c_str());
}

bool CloseCopyDestination(FileAccessor& destination, int* destinationError)
{
    const bool closed = destination.Close();
    if (destinationError != nullptr)
        *destinationError = destination.Entry().lastError;
    return closed;
}

bool IsMoveFallbackError(int error)
{
    return error == kFileSystemErrorNotSupported || error == kFileSystemErrorDifferentDevices;
}

// Deletes copied data after a failed move; only a delete of something that is there can fail.
void CleanupCopiedData(FileSystemEntry& from, FileSystemEntry& to, bool recursive)
{
    if (to.Exists() && !to.Delete(recursive))
        LogMoveError("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.", from.Path(),
            to.Path());
}
} // namespace

bool CopyFileBytes(const FileSystemEntry& from, const FileSystemEntry& to, int* destinationError)
{
    FileAccessor source;
    if (!source.Open(from, kReadPermission, kFileAutoBehaviorNone))
        return false;
    // The source is opened first, so a source that can not be read never truncates the destination.
    FileAccessor destination;
    if (!destination.Open(to, kWritePermission, kFileAutoBehaviorNone))
        return false;

    const uint64_t size = source.Size();
    if (size == 0)
        return CloseCopyDestination(destination, destinationError);

    const uint64_t chunk = size < kCopyChunkSize ? size : kCopyChunkSize;
    void* buffer = VELTO_MALLOC_NULL(kMemTempAlloc, static_cast<size_t>(chunk));
    if (buffer == nullptr)
        return false;
    uint64_t total = 0;
    bool writeFailed = false;
    while (total < size)
    {
        const uint64_t wanted = size - total < chunk ? size - total : chunk;
        uint64_t read = 0;
        if (!source.Read(wanted, buffer, &read) || read == 0)
            break;
        uint64_t written = 0;
        if (!destination.Write(read, buffer, &written) || written != read)
        {
            writeFailed = true;
            break;
        }
        total += written;
    }
    VELTO_FREE(kMemTempAlloc, buffer);
    const bool closed = CloseCopyDestination(destination, destinationError);
    return !writeFailed && closed && total == size;
}

bool FileSystemEntry::CopyTo(FileSystemEntry& to, FileSystemCopyMoveFlags flags)
{
    if (handler == nullptr || to.handler == nullptr)
        return false;
    if ((flags & kCopyMoveReplace) != 0)
        to.handler->Delete(to, true);

    if (IsDir())
    {
        to.CreateAsDir();
        FileEntryInfoList items;
        void* context = nullptr;
        handler->Enumerate(path, &items, false, &context, kEnumerateAll);
        for (const FileEntryInfo& item : items)
        {
            FileSystemEntry itemEntry(item.path);
            FileSystemEntry itemDestination(AppendPathName(to.Path(), itemEntry.Filename()).c_str());
            if (!itemEntry.CopyTo(itemDestination, kCopyMoveReplace))
                return false;
        }
        return true;
    }

    // The rollback bit says nothing about a single file: it is copied like any other.
    if (handler == to.handler && accessorHandler == to.accessorHandler)
        return handler->Copy(*this, to);
    return CopyFileBytes(*this, to);
}

bool FileSystemEntry::MoveByCopying(FileSystemEntry& to, FileSystemCopyMoveFlags flags)
{
    if (!CopyTo(to, flags))
    {
        CleanupCopiedData(*this, to, true);
        return false;
    }

    if (!IsDir())
    {
        if (Delete(false))
            return true;
        CleanupCopiedData(*this, to, false);
        return false;
    }

    // Move the source folder aside first so that a failed delete can be rolled back.
    FileSystemEntry movedAside(AppendPathNameExtension(path, "tmp").c_str());
    FileSystemEntry* toDelete = &movedAside;
    if (!AtomicMove(movedAside))
    {
        if (!IsMoveFallbackError(lastError))
        {
            CleanupCopiedData(*this, to, true);
            return false;
        }
        toDelete = this;
    }
    if (toDelete->Delete(true))
        return true;

    lastError = toDelete->lastError;
    FileSystemEntry restored(path);
    if (!to.CopyTo(restored, kCopyMoveRollback))
    {
        // What is left of the source sits where it was moved aside (or at the source itself);
        // the complete copy is at the destination.
        LogMoveError("Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is "
                     "located at '%s'",
            path, to.Path(), toDelete->Path());
    }
    return false;
}

bool FileSystemEntry::Move(FileSystemEntry& to, FileSystemCopyMoveFlags flags)
{
    if (AtomicMove(to))
        return true;
    if (!IsMoveFallbackError(lastError))
        return false;

    FileSystemEntry backup;
    const bool needsBackup = (flags & kCopyMoveBackup) != 0 && (flags & kCopyMoveReplace) == 0 && to.Exists();
    if (needsBackup)
    {
        if (!backup.Set(AppendPathNameExtension(to.Path(), "bak").c_str()) || !to.AtomicMove(backup))
            return false;
        backup.SetFlags(11, 3);
    }

    if (MoveByCopying(to, flags))
    {
        if (needsBackup && !backup.Delete(true))
            LogMoveError("Unable to delete backup after file move operation from '%s' to '%s'.", path, to.Path());
        return true;
    }

    if (needsBackup)
    {
        FileSystemEntry destination(to.Path());
        if (!backup.AtomicMove(destination))
            LogMoveError("Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is "
                         "located at '%s'",
                path, to.Path(), backup.Path());
    }
    return false;
}

bool FileSystem::CreatePath(const char* path) const
{
    const std::string text = path != nullptr ? path : "";
    std::vector<std::string> components = FindSeparatedPathComponents(text.c_str(), text.size(), '/');
    if (IsAbsoluteFilePath(text.c_str()))
    {
        FileSystemEntry whole(text.c_str());
        if (whole.CreateAsDir())
            return true;
        components.insert(components.begin(), "/");
    }
    std::string built;
    for (const std::string& component : components)
    {
        if (!built.empty() && built.back() != '/')
            built += '/';
        built += component;
        FileSystemEntry folder(built.c_str());
        folder.CreateAsDir();
    }
    return true;
}
