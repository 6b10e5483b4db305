#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Files/Archive/ArchiveStorageHeader.h"
#include "Runtime/Files/Compression/CompressionType.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ArchiveFileStream;
class ICompressor;

// Writes an archive of the current layout: data goes in through blocks (chunked blocks of a fixed
// size each, or one streamed block), nodes name ranges of the data stream, and Finalize writes
// the info blob and the header. Every failure is logged.
class ArchiveStorageCreator
{
public:
    ArchiveStorageCreator();
    ~ArchiveStorageCreator();

    bool Initialize(const std::string& path, bool infoAtStart, bool webLabelled);
    bool BeginBlock(CompressionType type, CompressionLevel level, uint32_t chunkSize);
    bool BeginStreamBlock(CompressionType type, CompressionLevel level);
    bool AppendData(const void* data, uint32_t size);
    bool AppendRawNode(const std::string& path, ArchiveStorageHeader::NodeFlags flags, uint64_t offset, uint64_t size);
    bool AppendNode(const std::string& path, ArchiveStorageHeader::NodeFlags flags, uint64_t size);
    bool AppendData(const std::string& path, ArchiveStorageHeader::NodeFlags flags, const void* data, uint32_t size);
    bool AppendDataFromFile(
        const std::string& sourcePath, const std::string& nodePath, ArchiveStorageHeader::NodeFlags flags);
    // `crc` receives the CRC-32 of all uncompressed data.
    bool Finalize(uint32_t* crc);

    static uint64_t GetEstimatedHeaderSize(uint32_t nodeCount, uint64_t totalSize, uint32_t blockSize);

    const ArchiveStorageHeader::Header& GetHeader() const { return m_Header; }
    const ArchiveStorageHeader::BlocksInfo& GetBlocksInfo() const { return m_BlocksInfo; }

    ArchiveStorageCreator(const ArchiveStorageCreator&) = delete;
    ArchiveStorageCreator& operator=(const ArchiveStorageCreator&) = delete;

private:
    bool BeginBlock(bool streamed, CompressionType type, CompressionLevel level, uint32_t chunkSize);
    bool StoreChunk();
    bool StoreStream(bool final);
    bool StoreCurrentBlock(bool final);
    bool StoreDirectory();
    bool WriteAll(const void* data, uint64_t size);
    void EndStream();
    bool IsStreamedBlock() const { return (m_CurrentBlock.flags & ArchiveStorageHeader::kBlockStreamed) != 0; }
    // Pending input: either borrowed caller memory or the owned buffer.
    const uint8_t* InputData() const { return m_BorrowedInput != nullptr ? m_BorrowedInput : m_Input.data(); }
    uint64_t InputSize() const { return m_BorrowedInput != nullptr ? m_BorrowedInputSize : m_Input.size(); }
    void ClearInput();

    std::string m_Path;
    ArchiveFileStream* m_File;
    std::map<std::string, uint32_t, std::less<std::string>,
        stl_allocator<std::pair<const std::string, uint32_t>, kMemFile>>
        m_NodeIndices;
    ArchiveStorageHeader::Header m_Header;
    ArchiveStorageHeader::BlocksInfo m_BlocksInfo;
    ArchiveStorageHeader::DirectoryInfo m_Directory;
    uint64_t m_TotalUncompressedSize;
    uint64_t m_TotalCompressedSize;
    uint32_t m_Crc;
    CompressionLevel m_Level;
    uint32_t m_ChunkSize;
    ICompressor* m_Compressor;
    void* m_StreamState;
    std::vector<uint8_t> m_Input;
    const uint8_t* m_BorrowedInput;
    uint64_t m_BorrowedInputSize;
    std::vector<uint8_t> m_Output;
    ArchiveStorageHeader::StorageBlock m_CurrentBlock;
    bool m_BlockOpen;
};
