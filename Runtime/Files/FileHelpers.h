#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/FileEntry.h"

#include <cstdint>
#include <set>
#include <string>

// Small helpers that reach files by path through the virtual file system, whichever handler
// serves the path. Sizes are 64-bit.

bool IsDirectoryCreated(const std::string& path);
bool IsFileCreated(const std::string& path);
bool IsPathCreated(const std::string& path);
bool IsAbsoluteFilePath(const std::string& path);
std::string PathToAbsolutePath(const std::string& path);
bool DeleteFile(const std::string& path);
bool DeleteFileOrDirectory(const std::string& path);
bool CreateDirectory(const std::string& path);
bool CreateFile(const std::string& path, int = 0, int = 0);
uint64_t GetFileLength(const std::string& path);
bool SetFileFlags(const std::string& path, uint32_t flags, uint32_t mask);
bool isHiddenFile(const std::string& path);
bool IsFileOrDirectoryInUse(const std::string& path);
// Moves with a backup of an existing destination; the destination is restored when the move fails.
bool MoveReplaceFile(const std::string& from, const std::string& to);
bool GetFolderContentsAtPath(const std::string& path, FileEnumerationFlag flags, std::set<std::string>& out);
bool GetDeepFolderContentsAtPath(const std::string& path, std::set<std::string>& out);

bool ReadFromFile(const std::string& path, void* buffer, uint64_t position, uint64_t size);
// True only when every byte was written and the file closed cleanly (a full disk often shows
// only when the buffered bytes are flushed at close).
bool WriteBytesToFile(const void* data, uint64_t size, const std::string& path);
// Fail (output unchanged) when the file can not be opened or does not fit in memory; never
// read a truncated size.
bool ReadStringFromFile(std::string* out, const std::string& path);
bool ReadBufferFromFile(dynamic_array<uint8_t>* out, const std::string& path);

class MoveReplaceFileOperation
{
public:
    MoveReplaceFileOperation(const std::string& from, const std::string& to)
        : m_From(from)
        , m_To(to)
    {
    }
    bool Execute();

private:
    std::string m_From;
    std::string m_To;
};
