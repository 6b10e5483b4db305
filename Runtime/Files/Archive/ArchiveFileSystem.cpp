#include "Runtime/Files/Archive/ArchiveFileSystem.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/MemoryFileSystem.h"

#include <algorithm>
#include <cstring>

using namespace ArchiveStorageHeader;

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const Node* node)
    : m_Reader(reader)
    , m_Node(node)
    , m_Position(0)
{
    m_Reader->AddRef();
    if (!m_Reader->MakeStorageUsed())
    {
        // The use was counted even though the file did not open; give both back.
        m_Reader->MakeStorageUnused();
        m_Reader->Release();
        m_Reader = nullptr;
    }
}

bool ArchiveReadFile::Close()
{
    if (m_Reader != nullptr)
    {
        m_Reader->MakeStorageUnused();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (m_Reader == nullptr || position > m_Node->size)
        return false;
    const uint64_t count = std::min(size, m_Node->size - position);
    if (count == 0)
    {
        m_Position = position;
        return true;
    }
    const bool ok = m_Reader->Read(m_Node->offset + position, count, buffer, bytesRead);
    m_Position = ok ? position + *bytesRead : position;
    return ok;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return Read(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::Seek(int64_t offset, FileOrigin origin)
{
    int64_t target = 0;
    if (origin == kFileOriginBegin)
        target = offset;
    else if (origin == kFileOriginCurrent)
        target = static_cast<int64_t>(m_Position) + offset;
    else if (origin == kFileOriginEnd)
        target = static_cast<int64_t>(m_Node->size) - offset;
    if (target < 0 || static_cast<uint64_t>(target) >= m_Node->size)
        return false;
    m_Position = static_cast<uint64_t>(target);
    return true;
}

ArchiveFileSystem::ArchiveFileSystem(const char* root)
    : m_Root(root != nullptr ? root : "")
    , m_MemoryFileSystem(nullptr)
    , m_MemoryArchiveCounter(0)
{
    if (!m_Root.empty() && m_Root.back() == '/')
        m_Root.pop_back();
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    for (auto& mounted : m_MountedByPath)
        mounted.second->Release();
    for (auto& mounted : m_MemoryArchives)
        if (mounted.second.reader != nullptr)
            mounted.second.reader->Release();
    VELTO_DELETE(m_MemoryFileSystem, kMemFile);
}

namespace
{
std::string MemoryArchiveName(uint32_t number)
{
    return Format("memarchive%u", number).c_str();
}
} // namespace

void ArchiveFileSystem::DeleteMemoryArchiveFile(uint32_t number)
{
    FileSystemEntry file(MemoryArchiveName(number).c_str(), *m_MemoryFileSystem);
    file.Delete(false);
}

bool ArchiveFileSystem::MountArchiveFromMemory(const void* data, uint32_t size, bool takeOwnership)
{
    if (data == nullptr)
        return false;
    uint32_t number;
    {
        // The address is claimed before its memory file exists: a second mount of the same bytes
        // fails here, before a second owner of them could be made.
        Mutex::AutoLock lock(m_Mutex);
        if (m_MemoryArchives.count(data) != 0)
            return false;
        if (m_MemoryFileSystem == nullptr)
            m_MemoryFileSystem = VELTO_NEW(MemoryFileSystem, kMemFile)("");
        number = m_MemoryArchiveCounter++;
        m_MemoryArchives[data] = MemoryArchive { number, nullptr };
    }
    const std::string name = MemoryArchiveName(number);
    // The memory file only reads the bytes; it frees them when it owns them.
    ArchiveStorageReader* reader = nullptr;
    if (m_MemoryFileSystem->CreateFileFromData(name.c_str(), const_cast<void*>(data), size, takeOwnership))
    {
        const FileSystemEntry entry(name.c_str(), *m_MemoryFileSystem);
        reader = VELTO_NEW(ArchiveStorageReader, kMemFile)();
        if (reader->Initialize(entry, 0) != 0)
        {
            reader->Release();
            reader = nullptr;
        }
    }

    Mutex::AutoLock lock(m_Mutex);
    if (reader == nullptr)
    {
        DeleteMemoryArchiveFile(number); // not left behind holding the bytes
        m_MemoryArchives.erase(data);
        return false;
    }
    m_MemoryArchives[data].reader = reader;
    AddStorage(reader);
    reader->MakeStorageUnused();
    return true;
}

bool ArchiveFileSystem::UnmountArchiveFromMemory(const void* data)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_MemoryArchives.find(data);
    if (found == m_MemoryArchives.end() || found->second.reader == nullptr)
        return false; // not mounted, or its mount is still being set up
    RemoveStorage(found->second.reader);
    found->second.reader->Release(); // open files keep it, and the bytes, alive until they close
    DeleteMemoryArchiveFile(found->second.number);
    m_MemoryArchives.erase(found);
    return true;
}

bool ArchiveFileSystem::MountArchive(const char* path, const char* prefix)
{
    ArchiveStorageReader* reader = VELTO_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(path, 0) != 0)
    {
        reader->Release();
        return false;
    }
    reader->m_Prefix = prefix != nullptr ? prefix : "";
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_MountedByPath.count(path) == 0)
        {
            m_MountedByPath[path] = reader;
            AddStorage(reader);
            reader->MakeStorageUnused(); // the file closes until a node is opened
            return true;
        }
    }
    reader->MakeStorageUnused();
    reader->Release();
    return false;
}

bool ArchiveFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    AddStorage(reader);
    return true;
}

bool ArchiveFileSystem::UnmountArchive(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_MountedByPath.find(path);
    if (found == m_MountedByPath.end())
        return false;
    RemoveStorage(found->second);
    found->second->Release(); // open files keep it alive until they close
    m_MountedByPath.erase(found);
    return true;
}

bool ArchiveFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    RemoveStorage(reader);
    return true;
}

bool ArchiveFileSystem::HasMountedArchives() const
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Storages.empty();
}

void ArchiveFileSystem::AddStorage(ArchiveStorageReader* reader)
{
    m_Storages.push_back(reader);
    for (const Node& node : reader->m_DirectoryInfo.nodes)
        m_Items[reader->m_Prefix + node.path] = ArchiveItem { reader, &node };
}

void ArchiveFileSystem::RemoveStorage(ArchiveStorageReader* reader)
{
    auto found = std::find(m_Storages.begin(), m_Storages.end(), reader);
    if (found == m_Storages.end())
        return;
    for (const Node& node : reader->m_DirectoryInfo.nodes)
        m_Items.erase(reader->m_Prefix + node.path);
    m_Storages.erase(found);
}

std::string ArchiveFileSystem::GetLocalPath(const char* path) const
{
    const char* local = path;
    if (std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0)
        local += m_Root.size();
    if (*local == '/')
        ++local;
    return local;
}

const ArchiveFileSystem::ArchiveItem* ArchiveFileSystem::FindItemByPath(const char* path) const
{
    auto found = m_Items.find(GetLocalPath(path));
    return found != m_Items.end() ? &found->second : nullptr;
}

bool ArchiveFileSystem::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    if (permission != kReadPermission)
        return false;
    ArchiveItem item;
    {
        Mutex::AutoLock lock(m_Mutex);
        const ArchiveItem* found = FindItemByPath(entry.path);
        if (found == nullptr)
            return false;
        item = *found;
        // Held across the unlock: an unmount on another thread may drop the last other reference
        // before the file takes its own.
        item.reader->AddRef();
    }
    ArchiveReadFile* file = VELTO_NEW(ArchiveReadFile, kMemFile)(item.reader, item.node);
    item.reader->Release();
    if (!file->IsOpen())
    {
        velto_delete(file, kMemFile);
        entry.lastError = kFileSystemErrorOther;
        return false;
    }
    entry.handlerData = file;
    entry.handler = this;
    entry.accessorHandler = this;
    return true;
}

bool ArchiveFileSystem::Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Read(position, size, buffer, bytesRead);
}

bool ArchiveFileSystem::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool ArchiveFileSystem::Write(
    FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Write(position, size, buffer, bytesWritten);
}

bool ArchiveFileSystem::Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Write(size, buffer, bytesWritten);
}

bool ArchiveFileSystem::Close(FileEntryData& entry)
{
    ArchiveReadFile* file = static_cast<ArchiveReadFile*>(FileOf(entry));
    if (file == nullptr)
        return false;
    velto_delete(file, kMemFile);
    entry.handlerData = nullptr;
    entry.lastError = kFileSystemErrorNone;
    return true;
}

bool ArchiveFileSystem::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t ArchiveFileSystem::Position(const FileEntryData& entry)
{
    IFile* file = FileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

uint64_t ArchiveFileSystem::Size(const FileEntryData& entry)
{
    if (IFile* file = FileOf(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    const ArchiveItem* item = FindItemByPath(entry.path);
    return item != nullptr ? item->node->size : 0;
}

bool ArchiveFileSystem::CanHandle(const char* path) const
{
    return std::strstr(path, m_Root.c_str()) != nullptr;
}

std::string ArchiveFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(m_Root, path);
}

bool ArchiveFileSystem::IsAbsoluteFilePath(const char* path)
{
    return std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

void ArchiveFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.accessorHandler = this;
}

bool ArchiveFileSystem::Parent(const FileEntryData& entry, std::string& parentPath)
{
    parentPath = DeleteLastPathNameComponent(entry.path);
    Mutex::AutoLock lock(m_Mutex);
    return FindItemByPath(parentPath.c_str()) != nullptr;
}

bool ArchiveFileSystem::IsDir(const FileEntryData& entry) const
{
    Mutex::AutoLock lock(m_Mutex);
    const ArchiveItem* item = FindItemByPath(entry.path);
    return item != nullptr && (item->node->flags & kNodeDirectory) != 0;
}

bool ArchiveFileSystem::Exists(const FileEntryData& entry) const
{
    Mutex::AutoLock lock(m_Mutex);
    return FindItemByPath(entry.path) != nullptr;
}

bool ArchiveFileSystem::Enumerate(
    const char* path, FileEntryInfoList* out, bool recursive, void**, FileEnumerationFlag flags) const
{
    const std::string local = GetLocalPath(path);
    const bool absolute = std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
    std::string dir = local;
    if (!dir.empty() && dir.back() == '/')
        dir.pop_back();

    Mutex::AutoLock lock(m_Mutex);
    ItemMap::const_iterator it;
    if (!dir.empty())
    {
        it = m_Items.find(dir);
        if (it == m_Items.end())
            return false;
        ++it;
    }
    else
    {
        if (m_Items.empty())
            return false;
        it = m_Items.begin();
    }
    for (; it != m_Items.end(); ++it)
    {
        const std::string& itemPath = it->first;
        size_t childStart = 0;
        if (!dir.empty())
        {
            if (itemPath.compare(0, dir.size(), dir) != 0)
                break;
            if (itemPath.size() <= dir.size() || itemPath[dir.size()] != '/')
                continue;
            childStart = dir.size() + 1;
        }
        if (!recursive && itemPath.find('/', childStart) != std::string::npos)
            continue;
        FileEntryInfo info;
        info.path[0] = 0;
        info.isSymbolicLink = false;
        info.isHidden = false;
        const std::string listed = absolute ? m_Root + "/" + itemPath : itemPath;
        std::strncpy(info.path, listed.c_str(), kMaxPathLength - 1);
        info.lastModified = DateTime();
        info.isDirectory = (it->second.node->flags & kNodeDirectory) != 0;
        const size_t slash = itemPath.find_last_of('/');
        const std::string name = slash == std::string::npos ? itemPath : itemPath.substr(slash + 1);
        if (!FlaggedAsSkipped(name.c_str(), info.isDirectory, false, flags))
            out->push_back(info);
    }
    return true;
}
