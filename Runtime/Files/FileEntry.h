#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Time/DateTime.h"

#include <cstdint>

class FileSystemHandler;
class FileAccessorHandler;

// Bytes of a stored path including its terminator. A longer path is refused, never cut: an
// operation must not act on a different, shortened path (think of a recursive delete).
enum
{
    kMaxPathLength = 1040
};

// The cause of a failed operation, kept in an entry's last-error field.
enum FileSystemError
{
    kFileSystemErrorNone = 0,
    kFileSystemErrorNotFound = 1,
    kFileSystemErrorAccessDenied = 9,
    kFileSystemErrorDifferentDevices = 10,
    kFileSystemErrorOther = 14,
    kFileSystemErrorNotSupported = 15,
    kFileSystemErrorPathTooLong = 16
};

enum FilePermission
{
    kReadPermission = 0,
    kWritePermission = 1, // create or truncate
    kReadWritePermission = 2, // open for update, create when missing
    kAppendPermission = 3, // create when missing, position at the end
    kCreateNewPermission = 4 // write a file that must not exist yet (exclusive creation)
};

// Handed unchanged to a handler's Open; the local and memory handlers ignore it.
enum FileAutoBehavior
{
    kFileAutoBehaviorNone = 0,
    kFileAutoBehaviorWaitForFile = 2
};

enum FileOrigin
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3
};

// The values of the POSIX flock operations; locks are always taken without blocking.
enum FileLockMode
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockRelease = 8
};

// Bits that skip items of an enumeration.
enum FileEnumerationFlag
{
    kEnumerateAll = 0,
    kSkipHiddenFiles = 0x02,
    kSkipHiddenFolders = 0x04,
    kSkipFiles = 0x08,
    kSkipFolders = 0x10,
    kSkipDotCvsAndTildeNames = 0x20,
    kSkipTmpFiles = 0x40
};

enum FileSystemCopyMoveFlags
{
    kCopyMoveNone = 0,
    kCopyMoveReplace = 1, // a copy deletes the destination first; a move makes no backup
    kCopyMoveBackup = 2, // a copying move keeps the replaced destination as "<dest>.bak" until it succeeds
    kCopyMoveRollback = 4 // set by the rollback copy of a folder move; no effect on what is copied
};

// The per-path record every handler operation receives.
struct FileEntryData
{
    char path[kMaxPathLength];
    FileSystemHandler* handler;
    FileAccessorHandler* accessorHandler;
    void* handlerData;
    int lastError;

    FileEntryData();
    FileEntryData(const FileEntryData& other);
    FileEntryData& operator=(const FileEntryData& other);
    ~FileEntryData();

    // Copies the path and turns '\' into '/'. A path that does not fit is refused: the stored path
    // becomes empty, the last error kFileSystemErrorPathTooLong, an error is logged, and false is
    // returned.
    bool StorePath(const char* newPath);
};

// One listed item of a folder.
struct FileEntryInfo
{
    char path[kMaxPathLength];
    DateTime lastModified;
    bool isDirectory;
    bool isSymbolicLink;
    bool isHidden;
};

typedef dynamic_array<FileEntryInfo, 8> FileEntryInfoList;

// Whether an item named `name` is skipped by the enumeration flags.
bool FlaggedAsSkipped(const char* name, bool isDirectory, bool isHidden, FileEnumerationFlag flags);

// Fills an item's path; false (and nothing stored) when it does not fit the record.
bool StoreEntryInfoPath(FileEntryInfo& info, const char* path);

// The name after the last '/' of a stored path (else after its last '\'); the whole path when it
// has neither.
const char* FileNameInPath(const char* path);
