#include "Runtime/Files/MemoryFileSystem.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"

#include <cstring>
#include <vector>

namespace
{
MemoryFile* MemoryFileOf(const FileEntryData& entry)
{
    return static_cast<MemoryFile*>(static_cast<IFile*>(entry.handlerData));
}

MemoryFileData* NewFileData()
{
    return VELTO_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

bool IsBelow(const std::string& key, const std::string& folderKey)
{
    if (folderKey.empty())
        return !key.empty();
    return key.size() > folderKey.size() + 1 && key.compare(0, folderKey.size(), folderKey) == 0
        && key[folderKey.size()] == '/';
}

bool BeginsWithMountPoint(const char* path, const std::string& mountPoint)
{
    return path != nullptr && !mountPoint.empty() && BeginsWith(path, mountPoint);
}
} // namespace

MemoryFileSystem::MemoryFileSystem(const char* mountPoint)
    : m_MountPoint(mountPoint != nullptr ? mountPoint : "")
{
    if (!m_MountPoint.empty() && m_MountPoint.back() == '/')
        m_MountPoint.pop_back();
    FindNodeOrCreate("", true);
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& item : m_Nodes)
        ReleaseNode(item.second);
}

void MemoryFileSystem::ReleaseNode(Node& node)
{
    if (node.data != nullptr)
        node.data->Release(kMemFile);
    node.data = nullptr;
}

std::string MemoryFileSystem::GetRelativeCaseInsensitivePath(const char* path) const
{
    std::string text = path != nullptr ? path : "";
    const size_t mount = m_MountPoint.empty() ? std::string::npos : text.find(m_MountPoint);
    if (mount != std::string::npos)
        text.erase(0, mount + m_MountPoint.size());
    size_t start = 0;
    while (start < text.size() && text[start] == '/')
        ++start;
    text.erase(0, start);
    if (!text.empty() && text.back() == '/')
        text.pop_back();
    for (char& c : text)
        c = ToLower(c);
    return text;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const char* path)
{
    auto found = m_Nodes.find(GetRelativeCaseInsensitivePath(path));
    return found != m_Nodes.end() ? &found->second : nullptr;
}

const MemoryFileSystem::Node* MemoryFileSystem::FindNode(const char* path) const
{
    auto found = m_Nodes.find(GetRelativeCaseInsensitivePath(path));
    return found != m_Nodes.end() ? &found->second : nullptr;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNodeOrCreate(const char* path, bool folder)
{
    const std::string key = GetRelativeCaseInsensitivePath(path);
    auto found = m_Nodes.find(key);
    if (found != m_Nodes.end())
        return &found->second;
    Node node { folder ? nullptr : NewFileData(), DateTime(), kNodeClosed };
    return &m_Nodes.emplace(key, node).first->second;
}

bool MemoryFileSystem::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        Node* node = nullptr;
        switch (permission)
        {
        case kReadPermission:
            node = FindNode(entry.path);
            if (node == nullptr || IsNodeLocked(*node))
                return false;
            node->state = kNodeOpenForReading;
            file = VELTO_NEW(MemoryFile, kMemFile)(kMemFile, node->data, permission);
            break;
        case kCreateNewPermission:
            if (FindNode(entry.path) != nullptr)
                return false;
            [[fallthrough]]; // a new file is opened like one for writing
        case kWritePermission:
        case kReadWritePermission:
        case kAppendPermission:
            node = FindNodeOrCreate(entry.path, false);
            if (node->data == nullptr || IsNodeLocked(*node))
                return false;
            node->state = kNodeOpenForWriting;
            file = VELTO_NEW(MemoryFile, kMemFile)(kMemFile, node->data, permission);
            if ((permission == kWritePermission || permission == kCreateNewPermission) && !file->SetLength(0))
                file->Close();
            else if (permission == kAppendPermission && !file->Seek(0, kFileOriginEnd))
                file->Close();
            break;
        default:
            return false;
        }
    }
    if (!file->IsOpen())
    {
        VELTO_DELETE(file, kMemFile);
        entry.lastError = kFileSystemErrorOther;
        return false;
    }
    entry.handler = this;
    entry.accessorHandler = this;
    entry.handlerData = static_cast<IFile*>(file);
    return true;
}

bool MemoryFileSystem::Close(FileEntryData& entry)
{
    MemoryFile* file = MemoryFileOf(entry);
    if (file == nullptr)
        return false;
    VELTO_DELETE(file, kMemFile);
    entry.lastError = kFileSystemErrorNone;
    entry.handlerData = nullptr;
    Mutex::AutoLock lock(m_Mutex);
    if (Node* node = FindNode(entry.path))
    {
        if (node->data == nullptr || node->data->RefCount() == 1)
            node->state = kNodeClosed;
    }
    return true;
}

uint64_t MemoryFileSystem::Size(const FileEntryData& entry)
{
    if (MemoryFile* file = MemoryFileOf(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(entry.path);
    return node != nullptr && node->data != nullptr ? node->data->Size() : 0;
}

bool MemoryFileSystem::CanHandle(const char* path) const
{
    return path != nullptr && !m_MountPoint.empty() && strstr(path, m_MountPoint.c_str()) != nullptr;
}

std::string MemoryFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(m_MountPoint, path != nullptr ? path : "");
}

bool MemoryFileSystem::IsAbsoluteFilePath(const char* path)
{
    return BeginsWithMountPoint(path, m_MountPoint);
}

void MemoryFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.accessorHandler = this;
}

bool MemoryFileSystem::Parent(const FileEntryData& entry, std::string& parentPath)
{
    parentPath = DeleteLastPathNameComponent(entry.path);
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(parentPath.c_str()) != nullptr;
}

const char* MemoryFileSystem::Filename(const FileEntryData& entry) const
{
    return FileNameInPath(entry.path);
}

bool MemoryFileSystem::IsDir(const FileEntryData& entry) const
{
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(entry.path);
    return node != nullptr && node->data == nullptr;
}

DateTime MemoryFileSystem::LastModified(const FileEntryData& entry) const
{
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(entry.path);
    return node != nullptr ? node->lastModified : DateTime();
}

bool MemoryFileSystem::IsLocked(const FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(entry.path);
    return node != nullptr && IsNodeLocked(*node);
}

bool MemoryFileSystem::CreateAsFile(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    if (FindNode(entry.path) != nullptr)
        return false;
    FindNodeOrCreate(entry.path, false);
    return true;
}

bool MemoryFileSystem::CreateAsDir(FileEntryData& entry)
{
    const std::string path = StandardizePathName(entry.path);
    Mutex::AutoLock lock(m_Mutex);
    if (FindNode(path.c_str()) != nullptr)
        return false;
    FindNodeOrCreate(path.c_str(), true);
    return true;
}

bool MemoryFileSystem::Delete(FileEntryData& entry, bool recursive)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = GetRelativeCaseInsensitivePath(entry.path);
    auto node = m_Nodes.find(key);
    if (key.empty() || node == m_Nodes.end())
        return false;
    if (node->second.data == nullptr)
    {
        // Contents are the keys below the folder's key; other keys (such as "a-b" for "a") may sort
        // between them.
        std::vector<NodeMap::iterator> contents;
        for (auto item = std::next(node); item != m_Nodes.end() && item->first.compare(0, key.size(), key) == 0; ++item)
        {
            if (IsBelow(item->first, key))
                contents.push_back(item);
        }
        if (!contents.empty() && !recursive)
            return false;
        for (NodeMap::iterator item : contents)
        {
            ReleaseNode(item->second);
            m_Nodes.erase(item);
        }
    }
    ReleaseNode(node->second);
    m_Nodes.erase(node);
    return true;
}

bool MemoryFileSystem::Lock(FileEntryData&, FileLockMode)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Touch(FileEntryData&)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string fromKey = GetRelativeCaseInsensitivePath(from.path);
    auto source = m_Nodes.find(fromKey);
    if (fromKey.empty() || source == m_Nodes.end() || source->second.data == nullptr)
        return false;
    const std::string toKey = GetRelativeCaseInsensitivePath(to.path);
    auto destination = m_Nodes.find(toKey);
    if (destination != m_Nodes.end())
    {
        if (destination->second.data == nullptr || IsNodeLocked(destination->second) || destination == source)
            return false;
        ReleaseNode(destination->second);
    }
    else
        destination = m_Nodes.emplace(toKey, Node { nullptr, DateTime(), kNodeClosed }).first;
    destination->second.data = source->second.data;
    destination->second.state = source->second.state;
    m_Nodes.erase(source);
    return true;
}

bool MemoryFileSystem::Enumerate(
    const char* path, FileEntryInfoList* out, bool recursive, void**, FileEnumerationFlag flags) const
{
    const bool absolute = BeginsWithMountPoint(path, m_MountPoint);
    const std::string key = GetRelativeCaseInsensitivePath(path);

    Mutex::AutoLock lock(m_Mutex);
    auto start = m_Nodes.find(key);
    if (start == m_Nodes.end())
        return false;
    for (auto item = std::next(start); item != m_Nodes.end(); ++item)
    {
        if (item->first.compare(0, key.size(), key) != 0)
            break; // past every key that starts with the folder's key
        if (!IsBelow(item->first, key))
            continue;
        const size_t nameStart = key.empty() ? 0 : key.size() + 1;
        if (!recursive && item->first.find('/', nameStart) != std::string::npos)
            continue;
        FileEntryInfo info;
        const std::string itemPath = absolute ? m_MountPoint + "/" + item->first : item->first;
        if (!StoreEntryInfoPath(info, itemPath.c_str()))
            continue; // left out rather than cut
        info.lastModified = item->second.lastModified;
        info.isDirectory = item->second.data == nullptr;
        info.isSymbolicLink = false;
        info.isHidden = false;
        const char* name = strrchr(info.path, '/');
        if (FlaggedAsSkipped(name != nullptr ? name + 1 : info.path, info.isDirectory, false, flags))
            continue;
        out->push_back(info);
    }
    return true;
}

bool MemoryFileSystem::Exists(const FileEntryData& entry) const
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(entry.path) != nullptr;
}

bool MemoryFileSystem::CreateFileFromData(const char* path, void* buffer, uint64_t size, bool takeOwnership)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNodeOrCreate(path, true);
    ReleaseNode(*node);
    node->data = VELTO_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, buffer, size, takeOwnership);
    return true;
}

bool MemoryFileSystem::LockFileData(const char* path, void** data, uint64_t* size)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(path);
    if (node == nullptr || node->data == nullptr)
        return false;
    *size = node->data->Size();
    return node->data->Lock(data);
}

bool MemoryFileSystem::UnlockFileData(const char* path, void* data)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(path);
    if (node == nullptr || node->data == nullptr)
        return false;
    node->data->Unlock(data);
    return true;
}

int MemoryFileSystem::GetFileRefCount(const char* path) const
{
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(path);
    return node != nullptr && node->data != nullptr ? node->data->RefCount() : 0;
}

bool MemoryFileSystem::IsEmpty() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Nodes.size() == 1;
}
