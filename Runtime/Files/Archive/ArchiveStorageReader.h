#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Archive/ArchiveStorageHeader.h"
#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/FileEntry.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ArchiveStream;
class ArchiveMemoryStream;
class FileSystemEntry;
class ArchiveStorageSource;
class IDecompressor;

// Random access to the data stream of one archive. Blocks are decoded on demand into a cache
// shared by every thread that reads; the source stays open only while the reader is in use.
// Reference counted: the count starts at 1 and the last Release destroys the reader.
class ArchiveStorageReader
{
public:
    // 0 filled, 1 data ran short, -1 no codec or decoding failed, -2 the storage read failed.
    typedef int CacheResult;

    // Largest window of decoded bytes a streamed block keeps, and the input chunk it reads.
    enum
    {
        kStreamWindowSize = 0x20000
    };

    // The byte arrays keep their storage from block to block and grow without zero-filling:
    // every byte they hand out was written by a read or a decoder first.
    struct CachedBlock
    {
        uint32_t blockIndex; // 0xFFFFFFFF: none
        uint32_t windowStart;
        dynamic_array<uint8_t> data;
        std::atomic<int> users;
        std::atomic<int> busy;
        int stamp;
        void* streamState;
        CompressionType streamType;
        dynamic_array<uint8_t> input;
        uint32_t inputPos;
        uint32_t inputRead;
    };

    ArchiveStorageReader();

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the reader (under the File label) when the last reference goes.
    void Release();

    // Opens and parses the archive starting at `offset`: 0 success, 1 data missing, -1 unreadable.
    // On success the source stays open with one use; the owner calls MakeStorageUnused when set up.
    // A path is opened through the virtual file system when it runs, else straight from disk.
    int Initialize(const std::string& path, uint64_t offset);
    // The entry's handler must outlive the reader.
    int Initialize(const FileSystemEntry& entry, uint64_t offset);
    // Takes ownership of the source in every case.
    int Initialize(ArchiveStorageSource* source, uint64_t offset);

    bool MakeStorageUsed();
    void MakeStorageUnused();

    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* actual);
    bool HasStreamBlocks() const;
    // Whether the stored blocks end within what a complete source holds (Initialize refuses the
    // archive when not); true while the source may still grow. A reader of a stream asks again
    // once the stream has ended. The storage must be in use.
    bool StoredBlocksFitSource() const;
    const ArchiveStorageHeader::Node* FindNode(const char* path) const;
    // Appends the nodes whose paths begin with `prefix` (every node when it is empty), as plain
    // items with a default time; the walk stops at the first node past a run of matches. Items
    // that `flags` skip, and paths too long for an item, are left out. False without a list.
    bool Enumerate(const std::string& prefix, FileEntryInfoList* results, FileEnumerationFlag flags) const;
    // Total size of the data stream.
    uint64_t GetDataStreamSize() const
    {
        return m_UncompressedBlockOffsets.empty() ? 0 : m_UncompressedBlockOffsets.back();
    }
    const char* GetPath() const;
    // File position of the first block's data.
    uint64_t GetDataFileOffset() const { return m_DataOffset; }
    // How far raw reads have reached in the file; a stream-fed owner recycles what lies before.
    uint64_t GetStorageHighWater() const { return m_StorageHighWater.load(); }

    ArchiveStorageHeader::Header m_Header;
    ArchiveStorageHeader::BlocksInfo m_BlocksInfo;
    ArchiveStorageHeader::DirectoryInfo m_DirectoryInfo;
    std::vector<uint64_t> m_UncompressedBlockOffsets;
    std::vector<uint64_t> m_CompressedBlockOffsets;
    bool m_DirectoryKnown;
    std::string m_Prefix;

    ArchiveStorageReader(const ArchiveStorageReader&) = delete;
    ArchiveStorageReader& operator=(const ArchiveStorageReader&) = delete;

private:
    ~ArchiveStorageReader();

    int ReadHeader(uint64_t base);
    int ReadBlocksAndDirectory(ArchiveStream& stream);
    int ValidateLayout(uint64_t base) const;
    bool ValidateNodes(const ArchiveStorageHeader::DirectoryInfo& directory) const;
    bool ReadBlock(uint32_t index, uint32_t start, uint32_t count, void* buffer, uint32_t* actual);
    bool ReadFromStorage(uint64_t offset, uint64_t size, void* buffer, uint64_t* actual);
    bool ReadFromStorageLocked(uint64_t position, uint64_t size, void* buffer, uint64_t* actual);
    CachedBlock* AcquireCachedBlock(uint32_t index, uint32_t offsetInBlock);
    CachedBlock* AcquireAndPrefillUnusedBlock(uint32_t index, CacheResult* result);
    void ReleaseCachedBlock(CachedBlock* block);
    CacheResult FillChunkCachedBlock(CachedBlock* block);
    CacheResult FillStreamCachedBlock(CachedBlock* block);
    void ReinitCachedBlock(CachedBlock* block, uint32_t index);
    void DestroyCachedBlock(CachedBlock* block);
    void DestroyAllCachedBlocks();
    IDecompressor* GetDecompressor(uint32_t type);
    bool IsStreamedBlock(uint32_t index) const;
    bool DirectoryCannotFit(const uint8_t* front, uint64_t size) const;
    void AbandonDirectory();
    void TryToReadDirectoryFromBlockData(uint64_t offset, const void* data, uint64_t size);
    bool TryReadDirectoryInfoFromStream(ArchiveStream& stream);

    std::atomic<int> m_RefCount;
    ArchiveMemoryStream* m_PendingDirectoryFile;
    ArchiveStorageSource* m_Source;
    ArchiveStream* m_File;
    uint64_t m_DataOffset;
    std::atomic<uint64_t> m_StorageHighWater;
    uint32_t m_UseCount;
    Mutex m_StorageMutex;
    bool m_SkipLzmaSizeField;
    std::vector<CachedBlock*> m_CachedBlocks;
    Mutex m_CacheMutex;
    int m_NextUseStamp;
    Mutex m_DecompressorMutex;
    IDecompressor* m_Decompressors[kCompressionTypeCount];
};
