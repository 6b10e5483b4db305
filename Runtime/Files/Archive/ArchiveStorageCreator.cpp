#include "Runtime/Files/Archive/ArchiveStorageCreator.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Files/Archive/ArchiveFileStream.h"
#include "Runtime/Files/Archive/ArchiveLog.h"
#include "Runtime/Files/Archive/ArchiveMemoryStream.h"
#include "Runtime/Files/Compression/Compressor.h"

#include <algorithm>
#include <cstring>

using namespace ArchiveStorageHeader;

namespace
{
const uint32_t kMaxStreamedBlockSize = 0xFFFFFFFFu;
const uint32_t kStreamOutputSize = 131072;
const uint32_t kFileCopyPieceSize = 32768;

std::string TempPath(const std::string& path)
{
    return path + ".tmp";
}
} // namespace

ArchiveStorageCreator::ArchiveStorageCreator()
    : m_File(nullptr)
    , m_TotalUncompressedSize(0)
    , m_TotalCompressedSize(0)
    , m_Crc(CRCBegin())
    , m_Level(5)
    , m_ChunkSize(0)
    , m_Compressor(nullptr)
    , m_StreamState(nullptr)
    , m_BorrowedInput(nullptr)
    , m_BorrowedInputSize(0)
    , m_CurrentBlock()
    , m_BlockOpen(false)
{
}

ArchiveStorageCreator::~ArchiveStorageCreator()
{
    EndStream();
    DestroyCompressor(m_Compressor, kMemFile);
    velto_delete(m_File, kMemFile);
}

void ArchiveStorageCreator::EndStream()
{
    if (m_StreamState != nullptr && m_Compressor != nullptr)
        m_Compressor->CompressStreamDeinit(m_StreamState);
    m_StreamState = nullptr;
}

void ArchiveStorageCreator::ClearInput()
{
    m_Input.clear();
    m_BorrowedInput = nullptr;
    m_BorrowedInputSize = 0;
}

bool ArchiveStorageCreator::WriteAll(const void* data, uint64_t size)
{
    uint64_t written = 0;
    return m_File != nullptr && m_File->Write(size, data, &written) && written == size;
}

bool ArchiveStorageCreator::Initialize(const std::string& path, bool infoAtStart, bool webLabelled)
{
    m_Path = path;
    m_Directory.nodes.clear();
    m_BlocksInfo = BlocksInfo();
    m_NodeIndices.clear();
    m_TotalUncompressedSize = 0;
    m_TotalCompressedSize = 0;
    m_Crc = CRCBegin();
    m_Header = Header();
    m_Header.flags = infoAtStart ? 0 : kInfoAtFileEnd;
    if (webLabelled)
        m_Header.MakeWebPluginCompatible();

    const std::string target = infoAtStart ? TempPath(path) : path;
    if (m_File == nullptr)
        m_File = VELTO_NEW(ArchiveFileStream, kMemFile)();
    if (!m_File->Open(target, ArchiveFileStream::kOpenWrite))
    {
        ArchiveLogError("Unable to open archive file for writing: '%s'", target.c_str());
        return false;
    }
    if (!infoAtStart && (!m_File->SetLength(GetHeaderSize(m_Header)) || !m_File->Seek(0, kArchiveSeekEnd)))
    {
        ArchiveLogError("Unable to reserve header in the archive file: '%s'", path.c_str());
        return false;
    }
    return true;
}

bool ArchiveStorageCreator::BeginBlock(CompressionType type, CompressionLevel level, uint32_t chunkSize)
{
    return BeginBlock(false, type, level, chunkSize);
}

bool ArchiveStorageCreator::BeginStreamBlock(CompressionType type, CompressionLevel level)
{
    return BeginBlock(true, type, level, kMaxStreamedBlockSize);
}

bool ArchiveStorageCreator::BeginBlock(bool streamed, CompressionType type, CompressionLevel level, uint32_t chunkSize)
{
    if (m_BlockOpen && !StoreCurrentBlock(true))
        return false;
    if (chunkSize == 0)
        return false;

    bool reused = false;
    if (m_Compressor != nullptr && m_Compressor->GetType() == type)
    {
        reused = !streamed || m_Compressor->CompressStreamInit(&m_StreamState, level);
    }
    if (!reused)
    {
        EndStream();
        if (m_Compressor != nullptr && m_Compressor->GetType() != type)
        {
            DestroyCompressor(m_Compressor, kMemFile);
            m_Compressor = nullptr;
        }
    }

    m_Level = level;
    m_ChunkSize = chunkSize;
    if (m_Compressor == nullptr && type != kCompressionNone)
    {
        m_Compressor = CreateCompressor(type, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    if (streamed && m_Compressor != nullptr && m_StreamState == nullptr
        && !m_Compressor->CompressStreamInit(&m_StreamState, level))
        return false;

    m_CurrentBlock.uncompressedSize = 0;
    m_CurrentBlock.compressedSize = 0;
    m_CurrentBlock.flags = static_cast<uint16_t>((type & kBlockCompressionMask) | (streamed ? kBlockStreamed : 0));
    m_BlockOpen = true;
    return true;
}

bool ArchiveStorageCreator::AppendData(const void* data, uint32_t size)
{
    if (!m_BlockOpen)
    {
        ArchiveLogError("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str());
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (IsStreamedBlock())
    {
        if (InputSize() != 0)
        {
            ArchiveLogError("Compression buffer must not be used for the streamed block!");
            return false;
        }
        m_BorrowedInput = bytes;
        m_BorrowedInputSize = size;
        return StoreCurrentBlock(false);
    }

    uint64_t left = size;
    while (left > 0)
    {
        const uint64_t pending = InputSize();
        const uint64_t take = std::min<uint64_t>(left, m_ChunkSize - pending);
        if (pending == 0 && take == m_ChunkSize)
        {
            m_BorrowedInput = bytes;
            m_BorrowedInputSize = take;
        }
        else
        {
            m_Input.insert(m_Input.end(), bytes, bytes + take);
        }
        bytes += take;
        left -= take;
        if (InputSize() == m_ChunkSize && !StoreChunk())
            return false;
    }
    return true;
}

bool ArchiveStorageCreator::StoreChunk()
{
    const uint64_t size = InputSize();
    if (size == 0)
        return true;
    const uint8_t* chunk = InputData();
    m_Crc = CRCFeed(m_Crc, chunk, size);

    uint32_t type = m_CurrentBlock.flags & kBlockCompressionMask;
    const uint8_t* stored = chunk;
    uint32_t storedSize = static_cast<uint32_t>(size);
    if (m_Compressor != nullptr)
    {
        m_Output.resize(size);
        uint32_t packedSize = static_cast<uint32_t>(size);
        if (m_Compressor->CompressMemory(chunk, static_cast<uint32_t>(size), m_Output.data(), &packedSize, m_Level)
            && packedSize < size)
        {
            stored = m_Output.data();
            storedSize = packedSize;
        }
        else
        {
            type = kCompressionNone;
        }
    }
    if (!WriteAll(stored, storedSize))
    {
        ArchiveLogError("Failed to write compressed chunk to the archive '%s'!", m_Path.c_str());
        return false;
    }
    m_TotalUncompressedSize += size;
    m_TotalCompressedSize += storedSize;
    StorageBlock block;
    block.uncompressedSize = static_cast<uint32_t>(size);
    block.compressedSize = storedSize;
    block.flags = static_cast<uint16_t>((m_CurrentBlock.flags & 0xC0) | type);
    m_BlocksInfo.blocks.push_back(block);
    ClearInput();
    m_CurrentBlock.uncompressedSize = 0;
    m_CurrentBlock.compressedSize = 0;
    return true;
}

bool ArchiveStorageCreator::StoreStream(bool final)
{
    const uint8_t* input = InputData();
    uint64_t available = InputSize();
    m_Crc = CRCFeed(m_Crc, input, available);
    uint64_t produced = 0;
    const uint64_t taken = available;
    for (;;)
    {
        if (m_Compressor == nullptr)
        {
            if (available == 0)
                break;
            if (!WriteAll(input, available))
            {
                ArchiveLogError("Failed to write compressed stream to the archive '%s'!", m_Path.c_str());
                return false;
            }
            produced += available;
            available = 0;
            break;
        }
        if (available == 0 && !final)
            break;
        m_Output.resize(kStreamOutputSize);
        uint32_t used = static_cast<uint32_t>(std::min<uint64_t>(available, UINT32_MAX));
        uint32_t space = kStreamOutputSize;
        if (!m_Compressor->CompressStream(m_StreamState, input, &used, m_Output.data(), &space, available == used))
        {
            ArchiveLogError("Failed to compress stream when creating archive '%s'!", m_Path.c_str());
            return false;
        }
        if (space > 0 && !WriteAll(m_Output.data(), space))
        {
            ArchiveLogError("Failed to write compressed stream to the archive '%s'!", m_Path.c_str());
            return false;
        }
        if (used == 0 && space == 0)
            break;
        input += used;
        available -= used;
        produced += space;
    }
    ClearInput();
    m_TotalUncompressedSize += taken;
    m_TotalCompressedSize += produced;
    m_CurrentBlock.uncompressedSize += static_cast<uint32_t>(taken);
    m_CurrentBlock.compressedSize += static_cast<uint32_t>(produced);
    if (final && m_CurrentBlock.uncompressedSize > 0)
    {
        m_BlocksInfo.blocks.push_back(m_CurrentBlock);
        m_CurrentBlock.uncompressedSize = 0;
        m_CurrentBlock.compressedSize = 0;
    }
    return true;
}

bool ArchiveStorageCreator::StoreCurrentBlock(bool final)
{
    if (!m_BlockOpen)
    {
        ArchiveLogError("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str());
        return false;
    }
    if (!IsStreamedBlock())
        return StoreChunk();

    // A streamed block holds at most 0xFFFFFFFF bytes: what passes that opens the next block.
    while (uint64_t(m_CurrentBlock.uncompressedSize) + InputSize() > kMaxStreamedBlockSize)
    {
        const uint64_t fits = kMaxStreamedBlockSize - m_CurrentBlock.uncompressedSize;
        const uint8_t* rest = InputData() + fits;
        const uint64_t restSize = InputSize() - fits;
        const bool borrowed = m_BorrowedInput != nullptr;
        std::vector<uint8_t> ownedRest;
        if (!borrowed)
            ownedRest.assign(rest, rest + restSize);
        if (borrowed)
            m_BorrowedInputSize = fits;
        else
            m_Input.resize(fits);
        if (!StoreStream(true))
            return false;
        if (borrowed)
        {
            m_BorrowedInput = rest;
            m_BorrowedInputSize = restSize;
        }
        else
        {
            m_Input.swap(ownedRest);
        }
    }
    return StoreStream(final);
}

bool ArchiveStorageCreator::AppendRawNode(const std::string& path, NodeFlags flags, uint64_t offset, uint64_t size)
{
    if (m_NodeIndices.count(path) != 0)
    {
        ArchiveLogError("Node '%s' already exists in the archive", path.c_str());
        return false;
    }
    const uint64_t end = offset + size;
    for (const Node& existing : m_Directory.nodes)
    {
        if (existing.offset < end && offset < existing.offset + existing.size)
        {
            ArchiveLogError(
                "Node '%s' overlaps with existing node '%s' in the archive", path.c_str(), existing.path.c_str());
            return false;
        }
    }
    Node node;
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = path;
    m_NodeIndices[path] = static_cast<uint32_t>(m_Directory.nodes.size());
    m_Directory.nodes.push_back(node);
    return true;
}

bool ArchiveStorageCreator::AppendNode(const std::string& path, NodeFlags flags, uint64_t size)
{
    const uint64_t offset
        = m_Directory.nodes.empty() ? 0 : m_Directory.nodes.back().offset + m_Directory.nodes.back().size;
    return AppendRawNode(path, flags, offset, size);
}

bool ArchiveStorageCreator::AppendData(const std::string& path, NodeFlags flags, const void* data, uint32_t size)
{
    return AppendNode(path, flags, size) && AppendData(data, size);
}

bool ArchiveStorageCreator::AppendDataFromFile(
    const std::string& sourcePath, const std::string& nodePath, NodeFlags flags)
{
    if (!m_BlockOpen)
    {
        ArchiveLogError("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str());
        return false;
    }
    if (ArchiveIsDirectory(sourcePath))
        return AppendNode(nodePath, static_cast<NodeFlags>(flags | kNodeDirectory), 0);

    ArchiveFileStream source;
    if (!source.Open(sourcePath, ArchiveFileStream::kOpenRead))
        return false;
    const uint64_t size = source.Size();
    if (!AppendNode(nodePath, flags, size))
        return false;
    const bool streamed = IsStreamedBlock();
    const uint32_t pieceSize = streamed ? kStreamOutputSize : m_ChunkSize;
    std::vector<uint8_t> piece;
    uint64_t left = size;
    while (left > 0)
    {
        const uint64_t take = std::min<uint64_t>(left, pieceSize - (streamed ? 0 : InputSize()));
        piece.resize(take);
        uint64_t got = 0;
        if (!source.Read(take, piece.data(), &got) || got != take)
        {
            ArchiveLogError("Failed to read data from file '%s' when adding to the archive '%s'!", sourcePath.c_str(),
                m_Path.c_str());
            return false;
        }
        if (!AppendData(piece.data(), static_cast<uint32_t>(take)))
            return false;
        left -= take;
    }
    return true;
}

bool ArchiveStorageCreator::StoreDirectory()
{
    ArchiveMemoryStream info;
    if (!WriteBlocksInfo(info, m_BlocksInfo) || !WriteDirectoryInfo(info, m_Directory))
        return false;
    const std::vector<uint8_t>& blob = info.Bytes();
    const uint8_t* stored = blob.data();
    uint32_t storedSize = static_cast<uint32_t>(blob.size());
    bool compressed = false;
    std::vector<uint8_t> packed;
    // The info is offered to the high-compression LZ4 codec; without one it stays uncompressed.
    if (ICompressor* compressor = CreateCompressor(kCompressionLz4HC, kMemTempAlloc))
    {
        packed.resize(blob.size());
        uint32_t packedSize = storedSize;
        if (compressor->CompressMemory(blob.data(), storedSize, packed.data(), &packedSize, 5)
            && packedSize < storedSize)
        {
            stored = packed.data();
            storedSize = packedSize;
            compressed = true;
        }
        DestroyCompressor(compressor, kMemTempAlloc);
    }
    if (!WriteAll(stored, storedSize))
        return false;
    m_Header.compressedInfoSize = storedSize;
    m_Header.uncompressedInfoSize = static_cast<uint32_t>(blob.size());
    m_Header.flags = (m_Header.flags & ~uint32_t(kInfoCompressionMask)) | (compressed ? kCompressionLz4HC : 0)
        | kInfoHoldsDirectory;
    m_Header.size = GetHeaderSize(m_Header) + uint64_t(storedSize) + m_TotalCompressedSize;
    return true;
}

bool ArchiveStorageCreator::Finalize(uint32_t* crc)
{
    if (!StoreCurrentBlock(true))
    {
        ArchiveLogError("Unable to process final block of to archive file: '%s'", m_Path.c_str());
        return false;
    }
    m_BlockOpen = false;
    const bool infoAtStart = (m_Header.flags & kInfoAtFileEnd) == 0;
    if (infoAtStart)
    {
        if (!m_File->Close())
        {
            ArchiveLogError("Failed to close temporary archive file: '%s'", TempPath(m_Path).c_str());
            return false;
        }
        if (!m_File->Open(m_Path, ArchiveFileStream::kOpenWrite))
        {
            ArchiveLogError("Unable to open final archive file for writing: %s", m_Path.c_str());
            return false;
        }
        if (!m_File->SetLength(GetHeaderSize(m_Header)) || !m_File->Seek(0, kArchiveSeekEnd))
        {
            ArchiveLogError("Unable to reserve header in the archive file: '%s'", m_Path.c_str());
            return false;
        }
    }
    const uint32_t finishedCrc = CRCDone(m_Crc);
    if (!StoreDirectory())
    {
        ArchiveLogError("Unable to write directory to archive file: '%s'", m_Path.c_str());
        return false;
    }
    if (infoAtStart)
    {
        ArchiveFileStream temp;
        if (!temp.Open(TempPath(m_Path), ArchiveFileStream::kOpenRead))
        {
            ArchiveLogError("Unable to open temporary archive file for reading: '%s'", TempPath(m_Path).c_str());
            return false;
        }
        std::vector<uint8_t> piece(kFileCopyPieceSize);
        uint64_t copied = 0;
        for (;;)
        {
            uint64_t got = 0;
            if (!temp.Read(piece.size(), piece.data(), &got) || got == 0)
                break;
            if (!WriteAll(piece.data(), got))
                break;
            copied += got;
        }
        if (copied != m_TotalCompressedSize)
        {
            ArchiveLogError("Copying data failed when creating archive file: '%s'", m_Path.c_str());
            return false;
        }
        temp.Close();
        ArchiveDeleteFile(TempPath(m_Path));
    }
    if (!m_File->Seek(0, kArchiveSeekBegin))
    {
        ArchiveLogError("Unable to seek archive file: '%s'", m_Path.c_str());
        return false;
    }
    if (!WriteHeader(*m_File, m_Header))
    {
        ArchiveLogError("Unable to write header to archive file: '%s'", m_Path.c_str());
        return false;
    }
    const uint64_t expected = GetHeaderSize(m_Header) + uint64_t(m_Header.compressedInfoSize) + m_TotalCompressedSize;
    const uint64_t actual = m_File->Size();
    if (actual != expected)
    {
        ArchiveLogError("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(),
            static_cast<unsigned long long>(expected), static_cast<unsigned long long>(actual));
        return false;
    }
    if (!m_File->Close())
    {
        ArchiveLogError("Failed to close archive file: '%s'", m_Path.c_str());
        return false;
    }
    if (crc != nullptr)
        *crc = finishedCrc;
    return true;
}

uint64_t ArchiveStorageCreator::GetEstimatedHeaderSize(uint32_t nodeCount, uint64_t totalSize, uint32_t blockSize)
{
    return uint64_t(nodeCount) * 2072 + 1024 + (totalSize / blockSize + 1) * 12;
}
