#pragma once

#include "Runtime/Files/FileSystemEntry.h"

#include <cstdint>
#include <string>

class ArchiveStream;

// Where an archive reader gets its bytes. The reader opens a stream while someone uses it and
// closes it when the last user is done.
class ArchiveStorageSource
{
public:
    virtual ~ArchiveStorageSource() { }
    // A new stream positioned at 0, or null.
    virtual ArchiveStream* Open() = 0;
    virtual void Close(ArchiveStream* stream) = 0;
    // For messages.
    virtual const char* Path() const = 0;
    // False while more bytes may still arrive (a download being fed); sizes read from the archive
    // are then checked against its own size field only.
    virtual bool IsComplete() const { return true; }
};

// A file on disk.
class ArchiveFileSource : public ArchiveStorageSource
{
public:
    explicit ArchiveFileSource(const std::string& path)
        : m_Path(path)
    {
    }
    ArchiveStream* Open() override;
    void Close(ArchiveStream* stream) override;
    const char* Path() const override { return m_Path.c_str(); }

private:
    std::string m_Path;
};

// Any file the virtual file system can open: a local file, a file inside another archive, a
// memory file. The entry's handler must outlive the source.
class ArchiveEntrySource : public ArchiveStorageSource
{
public:
    explicit ArchiveEntrySource(const FileSystemEntry& entry)
        : m_Entry(entry)
    {
    }
    ArchiveStream* Open() override;
    void Close(ArchiveStream* stream) override;
    const char* Path() const override { return m_Entry.Path(); }

private:
    FileSystemEntry m_Entry;
};

// Bytes in memory that outlive the reader.
class ArchiveMemorySource : public ArchiveStorageSource
{
public:
    ArchiveMemorySource(const void* data, uint64_t size, const std::string& name)
        : m_Data(data)
        , m_Size(size)
        , m_Name(name)
    {
    }
    ArchiveStream* Open() override;
    void Close(ArchiveStream* stream) override;
    const char* Path() const override { return m_Name.c_str(); }

private:
    const void* m_Data;
    uint64_t m_Size;
    std::string m_Name;
};
