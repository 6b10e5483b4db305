#include "Runtime/Files/IFileAdapter.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/FileSystemEntry.h"

IFileAdapter::IFileAdapter(MemLabelIdentifier label, IFile* file, bool ownsFile)
    : m_Label(label)
    , m_File(file)
    , m_OwnsFile(ownsFile)
{
}

IFileAdapter::~IFileAdapter()
{
    if (m_OwnsFile && m_File != nullptr)
        velto_delete(m_File, m_Label);
}

FileSystemEntry IFileAdapter::CreateFileSystemEntry(MemLabelIdentifier label, IFile* file, bool ownsFile)
{
    FileSystemEntry entry;
    entry.accessorHandler = VELTO_NEW(IFileAdapter, label)(label, file, ownsFile);
    return entry;
}

bool IFileAdapter::Open(FileEntryData& entry, FilePermission, FileAutoBehavior)
{
    if (m_File == nullptr || !m_File->IsOpen())
    {
        entry.lastError = kFileSystemErrorOther;
        return false;
    }
    entry.handlerData = m_File;
    entry.lastError = kFileSystemErrorNone;
    return true;
}

bool IFileAdapter::Close(FileEntryData& entry)
{
    IFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    const bool closed = file->Close();
    // The entry must not reach the adapter again: a second close (the accessor's destructor)
    // then finds no handler.
    entry.handlerData = nullptr;
    entry.accessorHandler = nullptr;
    IFileAdapter* self = this;
    velto_delete(self, m_Label);
    return closed;
}

uint64_t IFileAdapter::Size(const FileEntryData& entry)
{
    IFile* file = OpenFileOf(entry);
    if (file != nullptr)
        return file->Size();
    return m_File != nullptr ? m_File->Size() : 0;
}
