#include "Runtime/Files/MemoryFile.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFileData.h"

MemoryFile::MemoryFile(MemLabelIdentifier label, MemoryFileData* data, FilePermission permission)
    : m_Data(data)
    , m_Permission(permission)
    , m_Label(label)
    , m_Position(0)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
    else
        m_Data = VELTO_NEW(MultiBlocksMemoryFileData, label)(label, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
    {
        m_Data->Release(m_Label);
        m_Data = nullptr;
    }
    return true;
}

bool MemoryFile::Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (m_Data == nullptr || !CanRead())
        return false;
    uint64_t read = 0;
    if (position < m_Data->Size())
    {
        read = m_Data->Read(position, size, buffer);
        m_Position = position + read;
    }
    if (bytesRead != nullptr)
        *bytesRead = read;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return Read(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::Write(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    if (m_Data == nullptr || m_Permission == kReadPermission)
        return false;
    const uint64_t written = m_Data->Write(position, size, buffer);
    m_Position = position + written;
    if (bytesWritten != nullptr)
        *bytesWritten = written;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    return Write(m_Position, size, buffer, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    if (m_Data == nullptr)
        return false;
    const int64_t size = static_cast<int64_t>(m_Data->Size());
    int64_t target;
    if (origin == kFileOriginCurrent)
        target = static_cast<int64_t>(m_Position) + offset;
    else if (origin == kFileOriginEnd)
        target = size - offset;
    else
        target = offset;
    if (target < 0 || target > size)
        return false;
    m_Position = static_cast<uint64_t>(target);
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Permission == kReadPermission)
        return false;
    m_Data->SetLength(length);
    return true;
}

uint64_t MemoryFile::Size() const
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}

FileSystemEntry MemoryFile::CreateFileSystemEntry(
    MemLabelIdentifier label, FilePermission permission, void* buffer, uint64_t size, bool takeOwnership)
{
    MemoryFileData* data = VELTO_NEW(SingleBlockMemoryFileData, label)(label, buffer, size, takeOwnership);
    MemoryFile* file = VELTO_NEW(MemoryFile, label)(label, data, permission);
    data->Release(label); // the file now holds the only reference
    return IFileAdapter::CreateFileSystemEntry(label, file, true);
}
