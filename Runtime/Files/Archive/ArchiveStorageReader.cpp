#include "Runtime/Files/Archive/ArchiveStorageReader.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/ByteOrder.h"
#include "Runtime/Files/Archive/ArchiveLog.h"
#include "Runtime/Files/Archive/ArchiveMemoryStream.h"
#include "Runtime/Files/Archive/ArchiveStorageSource.h"
#include "Runtime/Files/Archive/ArchiveStream.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"

#include <algorithm>
#include <cstring>

using namespace ArchiveStorageHeader;

namespace
{
const uint32_t kNoBlock = 0xFFFFFFFFu;

// The most a block can expand when decoded: LZ4 cannot exceed about 255:1, LZMA about 8000:1.
// A block claiming more is crafted, and is refused before its buffer is allocated.
uint64_t MaxDecodedSize(uint32_t type, uint64_t compressedSize)
{
    if (type == kCompressionLz4 || type == kCompressionLz4HC)
        return compressedSize * 256 + 64;
    return compressedSize * 8192 + 65536;
}

uint32_t BlockType(const StorageBlock& block)
{
    return block.flags & kBlockCompressionMask;
}

// Compressed info blobs of real archives stay far below this expansion.
const uint64_t kMaxInfoExpansion = 256;
} // namespace

ArchiveStorageReader::ArchiveStorageReader()
    : m_DirectoryKnown(false)
    , m_RefCount(1)
    , m_PendingDirectoryFile(nullptr)
    , m_Source(nullptr)
    , m_File(nullptr)
    , m_DataOffset(0)
    , m_StorageHighWater(0)
    , m_UseCount(0)
    , m_SkipLzmaSizeField(false)
    , m_NextUseStamp(0)
{
    for (IDecompressor*& decompressor : m_Decompressors)
        decompressor = nullptr;
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    velto_delete(m_PendingDirectoryFile, kMemFile);
    DestroyAllCachedBlocks();
    for (IDecompressor*& decompressor : m_Decompressors)
    {
        DestroyDecompressor(decompressor, kMemFile);
        decompressor = nullptr;
    }
    if (m_File != nullptr)
        m_Source->Close(m_File);
    velto_delete(m_Source, kMemFile);
}

void ArchiveStorageReader::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    this->~ArchiveStorageReader();
    free_alloc_internal(this, kMemFile);
}

const char* ArchiveStorageReader::GetPath() const
{
    return m_Source != nullptr ? m_Source->Path() : "";
}

int ArchiveStorageReader::Initialize(const std::string& path, uint64_t offset)
{
    if (!FileSystemIsMounted())
        return Initialize(VELTO_NEW(ArchiveFileSource, kMemFile)(path), offset);
    const FileSystemEntry entry(path.c_str());
    return Initialize(entry, offset);
}

int ArchiveStorageReader::Initialize(const FileSystemEntry& entry, uint64_t offset)
{
    return Initialize(VELTO_NEW(ArchiveEntrySource, kMemFile)(entry), offset);
}

int ArchiveStorageReader::Initialize(ArchiveStorageSource* source, uint64_t offset)
{
    velto_delete(m_Source, kMemFile);
    m_Source = source;
    if (!MakeStorageUsed())
        return -1;
    const int result = ReadHeader(offset);
    if (result != 0)
    {
        if (result < 0)
            ArchiveLogError("Unable to read header from archive file: %s", GetPath());
        MakeStorageUnused();
        return result;
    }
    const size_t count = m_BlocksInfo.blocks.size();
    m_UncompressedBlockOffsets.assign(count + 1, 0);
    m_CompressedBlockOffsets.assign(count + 1, 0);
    for (size_t i = 0; i < count; ++i)
    {
        m_UncompressedBlockOffsets[i + 1] = m_UncompressedBlockOffsets[i] + m_BlocksInfo.blocks[i].uncompressedSize;
        m_CompressedBlockOffsets[i + 1] = m_CompressedBlockOffsets[i] + m_BlocksInfo.blocks[i].compressedSize;
    }
    return 0;
}

int ArchiveStorageReader::ReadHeader(uint64_t base)
{
    ArchiveStream& file = *m_File;
    if (!file.Seek(static_cast<int64_t>(base), kArchiveSeekBegin) || ReadHeaderSignature(file, m_Header) != kReadOk)
        return kReadInvalid;

    int result;
    if (m_Header.signature == kRawSignature)
    {
        // The directory opens the stored data; it may not have arrived yet.
        result = ReadHeaderAndBlocksInfo(file, m_Header, m_BlocksInfo);
        if (result != kReadOk)
            return result;
        m_DirectoryKnown = file.Seek(static_cast<int64_t>(m_Header.compressedInfoSize), kArchiveSeekBegin)
            && ReadDirectoryInfo_VeltoWebAndVeltoRaw(file, m_DirectoryInfo) == kReadOk;
        if (!m_DirectoryKnown)
            m_DirectoryInfo.nodes.clear();
    }
    else if (CanReadAll(m_Header))
    {
        result = ReadAll(file, m_Header, m_BlocksInfo, m_DirectoryInfo);
        m_DirectoryKnown = result == kReadOk;
        if (result != kReadOk)
            return result;
    }
    else if (CanReadHeaderAndBlocksInfo(m_Header))
    {
        result = ReadHeaderAndBlocksInfo(file, m_Header, m_BlocksInfo);
        m_DirectoryKnown = false; // it sits at the start of the compressed data
        if (result != kReadOk)
            return result;
    }
    else
    {
        result = ArchiveStorageHeader::ReadHeader(file, m_Header);
        if (result != kReadOk)
            return result;
        const uint64_t infoOffset = GetBlocksInfoOffset(m_Header);
        if (infoOffset == ~uint64_t(0))
            return kReadInvalid;
        if (!file.Seek(static_cast<int64_t>(base + infoOffset), kArchiveSeekBegin))
            return kReadDataMissing;
        // The info blob must lie inside what the file holds before a buffer is made for it.
        if (m_Header.compressedInfoSize > file.Remaining())
            return kReadDataMissing;
        const uint32_t infoType = m_Header.flags & kInfoCompressionMask;
        if (infoType == kCompressionNone)
        {
            result = ReadBlocksAndDirectory(file);
        }
        else
        {
            if (m_Header.uncompressedInfoSize > uint64_t(m_Header.compressedInfoSize) * kMaxInfoExpansion + 1024)
                return kReadInvalid;
            if (infoType >= kCompressionTypeCount)
                return kReadInvalid;
            IDecompressor* decompressor = CreateDecompressor(static_cast<CompressionType>(infoType), kMemTempAlloc);
            if (decompressor == nullptr)
                return kReadInvalid;
            std::vector<uint8_t> packed(m_Header.compressedInfoSize);
            std::vector<uint8_t> info(m_Header.uncompressedInfoSize);
            uint64_t got = 0;
            if (!file.Read(packed.size(), packed.data(), &got) || got != packed.size())
            {
                result = kReadDataMissing;
            }
            else
            {
                uint32_t sourceSize = m_Header.compressedInfoSize;
                uint32_t infoSize = m_Header.uncompressedInfoSize;
                if (!decompressor->DecompressMemory(packed.data(), &sourceSize, info.data(), &infoSize)
                    || infoSize != m_Header.uncompressedInfoSize)
                {
                    result = kReadDataMissing;
                }
                else
                {
                    ArchiveMemoryStream infoStream(info.data(), info.size());
                    result = ReadBlocksAndDirectory(infoStream);
                }
            }
            DestroyDecompressor(decompressor, kMemTempAlloc);
        }
        if (result != kReadOk)
            return result;
    }

    m_DataOffset = base + GetDataOffset(m_Header);
    if (!file.Seek(static_cast<int64_t>(m_DataOffset), kArchiveSeekBegin))
        return kReadDataMissing;
    if (m_Header.signature == kWebSignature && !m_BlocksInfo.blocks.empty()
        && m_BlocksInfo.blocks[0].compressedSize > 8)
    {
        // The older LZMA wrapping puts an 8-byte size field after the 5 property bytes.
        m_SkipLzmaSizeField = true;
        m_BlocksInfo.blocks[0].compressedSize -= 8;
    }
    return ValidateLayout(base);
}

int ArchiveStorageReader::ValidateLayout(uint64_t base) const
{
    uint64_t compressedTotal = 0;
    uint64_t uncompressedTotal = 0;
    for (const StorageBlock& block : m_BlocksInfo.blocks)
    {
        const uint32_t type = BlockType(block);
        const bool decodedWhole = type != kCompressionNone && (block.flags & kBlockStreamed) == 0;
        if (decodedWhole && block.compressedSize != block.uncompressedSize
            && block.uncompressedSize > MaxDecodedSize(type, block.compressedSize))
            return kReadInvalid;
        compressedTotal += block.compressedSize;
        uncompressedTotal += block.uncompressedSize;
    }
    // The stored blocks must fit the archive: its size field when set, and the file when complete.
    const uint64_t dataStart = m_DataOffset - base;
    if (m_Header.size != 0 && m_Header.signature == kSignature && dataStart + compressedTotal > m_Header.size)
        return kReadInvalid;
    if (!StoredBlocksFitSource())
        return kReadInvalid;
    (void)uncompressedTotal;
    if (m_DirectoryKnown && !ValidateNodes(m_DirectoryInfo))
        return kReadInvalid;
    return kReadOk;
}

bool ArchiveStorageReader::StoredBlocksFitSource() const
{
    if (m_Source == nullptr || !m_Source->IsComplete() || m_File == nullptr)
        return true;
    uint64_t compressedTotal = 0;
    for (const StorageBlock& block : m_BlocksInfo.blocks)
        compressedTotal += block.compressedSize;
    return m_DataOffset + compressedTotal <= m_File->Size() + (m_SkipLzmaSizeField ? 8 : 0);
}

bool ArchiveStorageReader::ValidateNodes(const DirectoryInfo& directory) const
{
    uint64_t total = 0;
    for (const StorageBlock& block : m_BlocksInfo.blocks)
        total += block.uncompressedSize;
    for (const Node& node : directory.nodes)
        if (node.offset > total || node.size > total - node.offset)
            return false;
    return true;
}

int ArchiveStorageReader::ReadBlocksAndDirectory(ArchiveStream& stream)
{
    ReadResult result = ReadBlocksInfo(stream, m_Header, m_BlocksInfo);
    if (result == kReadOk && (m_Header.flags & kInfoHoldsDirectory))
        result = ReadDirectoryInfo(stream, m_Header, m_DirectoryInfo);
    m_DirectoryKnown = result == kReadOk;
    return result;
}

bool ArchiveStorageReader::MakeStorageUsed()
{
    Mutex::AutoLock lock(m_StorageMutex);
    if (m_UseCount++ == 0)
    {
        m_File = m_Source != nullptr ? m_Source->Open() : nullptr;
        if (m_File == nullptr)
        {
            ArchiveLogError("Unable to open archive file: %s", GetPath());
            return false;
        }
    }
    return m_File != nullptr;
}

void ArchiveStorageReader::MakeStorageUnused()
{
    Mutex::AutoLock lock(m_StorageMutex);
    if (m_UseCount == 0 || --m_UseCount > 0)
        return;
    if (m_File != nullptr)
        m_Source->Close(m_File);
    m_File = nullptr;
    DestroyAllCachedBlocks();
}

bool ArchiveStorageReader::HasStreamBlocks() const
{
    for (const StorageBlock& block : m_BlocksInfo.blocks)
        if (BlockType(block) != kCompressionNone && (block.flags & kBlockStreamed))
            return true;
    return false;
}

const Node* ArchiveStorageReader::FindNode(const char* path) const
{
    for (const Node& node : m_DirectoryInfo.nodes)
        if (node.path == path)
            return &node;
    return nullptr;
}

bool ArchiveStorageReader::Enumerate(
    const std::string& prefix, FileEntryInfoList* results, FileEnumerationFlag flags) const
{
    if (results == nullptr)
        return false;
    bool matched = false;
    for (const Node& node : m_DirectoryInfo.nodes)
    {
        if (!prefix.empty() && node.path.compare(0, prefix.size(), prefix) != 0)
        {
            if (matched)
                break;
            continue;
        }
        matched = true;
        FileEntryInfo info;
        if (!StoreEntryInfoPath(info, node.path.c_str()))
            continue; // left out rather than listed under a cut path
        info.lastModified = DateTime();
        info.isDirectory = false;
        info.isSymbolicLink = false;
        info.isHidden = false;
        const size_t slash = node.path.find_last_of('/');
        const char* name = node.path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
        if (!FlaggedAsSkipped(name, false, false, flags))
            results->push_back(info);
    }
    return true;
}

bool ArchiveStorageReader::IsStreamedBlock(uint32_t index) const
{
    return (m_BlocksInfo.blocks[index].flags & kBlockStreamed) != 0;
}

bool ArchiveStorageReader::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* actual)
{
    *actual = 0;
    const size_t blockCount = m_BlocksInfo.blocks.size();
    if (blockCount == 0 || offset >= GetDataStreamSize())
        return false;
    // The last block whose running offset is at most `offset`.
    const auto upper = std::upper_bound(m_UncompressedBlockOffsets.begin(), m_UncompressedBlockOffsets.end(), offset);
    uint32_t index = static_cast<uint32_t>(upper - m_UncompressedBlockOffsets.begin()) - 1;

    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t copied = 0;
    bool first = true;
    while (copied < size && index < blockCount)
    {
        const uint64_t start = first ? offset - m_UncompressedBlockOffsets[index] : 0;
        const uint64_t blockSize = m_BlocksInfo.blocks[index].uncompressedSize;
        const uint32_t want = static_cast<uint32_t>(std::min(blockSize - start, size - copied));
        uint32_t got = 0;
        if (!ReadBlock(index, static_cast<uint32_t>(start), want, out + copied, &got))
            return false;
        copied += got;
        if (got == 0 && want > 0)
            break;
        first = false;
        ++index;
        if (got < want)
            break;
    }
    if (!m_DirectoryKnown && copied > 0)
        TryToReadDirectoryFromBlockData(offset, buffer, copied);
    *actual = copied;
    return true;
}

bool ArchiveStorageReader::ReadBlock(uint32_t index, uint32_t start, uint32_t count, void* buffer, uint32_t* actual)
{
    *actual = 0;
    const StorageBlock& block = m_BlocksInfo.blocks[index];
    if (BlockType(block) == kCompressionNone)
    {
        uint64_t got = 0;
        const bool ok = ReadFromStorage(m_CompressedBlockOffsets[index] + start, count, buffer, &got);
        *actual = static_cast<uint32_t>(got);
        return ok;
    }

    CacheResult result = 0;
    CachedBlock* cached = AcquireCachedBlock(index, start);
    if (cached == nullptr)
        cached = AcquireAndPrefillUnusedBlock(index, &result);
    if (cached == nullptr)
        return result >= 0;

    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t copied = 0;
    while (copied < count)
    {
        const uint32_t position = start + copied;
        const uint32_t windowEnd = cached->windowStart + static_cast<uint32_t>(cached->data.size());
        if (position >= windowEnd)
        {
            result = FillStreamCachedBlock(cached);
            if (result != 0)
                break;
            continue;
        }
        if (position < cached->windowStart)
        {
            result = -1; // cannot happen: a window only moves forward from a matching start
            break;
        }
        const uint32_t take = std::min(windowEnd - position, count - copied);
        std::memcpy(out + copied, cached->data.data() + (position - cached->windowStart), take);
        copied += take;
    }
    ReleaseCachedBlock(cached);
    *actual = copied;
    return result >= 0;
}

bool ArchiveStorageReader::ReadFromStorageLocked(uint64_t position, uint64_t size, void* buffer, uint64_t* actual)
{
    *actual = 0;
    if (m_File == nullptr || !m_File->Seek(static_cast<int64_t>(position), kArchiveSeekBegin))
        return false;
    const bool ok = m_File->Read(size, buffer, actual);
    if (position + *actual > m_StorageHighWater.load())
        m_StorageHighWater.store(position + *actual);
    return ok;
}

bool ArchiveStorageReader::ReadFromStorage(uint64_t offset, uint64_t size, void* buffer, uint64_t* actual)
{
    *actual = 0;
    Mutex::AutoLock lock(m_StorageMutex);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (m_SkipLzmaSizeField)
    {
        // The property bytes stay in place; everything after them sits 8 bytes further on.
        if (offset < 5)
        {
            const uint64_t head = std::min<uint64_t>(5 - offset, size);
            uint64_t got = 0;
            if (!ReadFromStorageLocked(m_DataOffset + offset, head, out, &got))
                return false;
            *actual += got;
            if (got < head)
                return true;
            offset += head;
            size -= head;
            out += head;
        }
        if (size == 0)
            return true;
        offset += 8;
    }
    uint64_t got = 0;
    const bool ok = ReadFromStorageLocked(m_DataOffset + offset, size, out, &got);
    *actual += got;
    return ok;
}

ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireCachedBlock(uint32_t index, uint32_t offsetInBlock)
{
    Mutex::AutoLock lock(m_CacheMutex);
    for (size_t i = 0; i < m_CachedBlocks.size(); ++i)
    {
        CachedBlock* block = m_CachedBlocks[i];
        if (block->blockIndex != index)
            continue;
        if (IsStreamedBlock(index))
        {
            int expected = 0;
            if (!block->busy.compare_exchange_strong(expected, 1))
                continue;
            if (block->windowStart <= offsetInBlock && offsetInBlock <= block->windowStart + block->data.size())
            {
                block->users.fetch_add(1);
                block->stamp = ++m_NextUseStamp;
                return block;
            }
            block->busy.store(0);
            continue;
        }
        // Held as a user so that nobody evicts it while its fill finishes elsewhere.
        block->users.fetch_add(1);
        while (block->busy.load() != 0)
        {
            m_CacheMutex.Unlock();
            Thread::Sleep(0.01);
            m_CacheMutex.Lock();
        }
        if (block->blockIndex == kNoBlock)
        {
            block->users.fetch_sub(1);
            return nullptr;
        }
        block->stamp = ++m_NextUseStamp;
        return block;
    }
    return nullptr;
}

ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireAndPrefillUnusedBlock(
    uint32_t index, CacheResult* result)
{
    CachedBlock* chosen = nullptr;
    {
        Mutex::AutoLock lock(m_CacheMutex);
        for (CachedBlock* block : m_CachedBlocks)
        {
            int expected = 0;
            if (block->users.load() != 0 || !block->busy.compare_exchange_strong(expected, 1))
                continue;
            if (block->users.load() != 0 || (chosen != nullptr && block->stamp >= chosen->stamp))
            {
                block->busy.store(0);
                continue;
            }
            if (chosen != nullptr)
                chosen->busy.store(0);
            chosen = block;
        }
        if (chosen == nullptr)
        {
            chosen = VELTO_NEW(CachedBlock, kMemFile)();
            chosen->blockIndex = kNoBlock;
            chosen->windowStart = 0;
            chosen->users.store(0);
            chosen->busy.store(1);
            chosen->stamp = ++m_NextUseStamp;
            chosen->streamState = nullptr;
            chosen->streamType = kCompressionNone;
            chosen->inputPos = 0;
            chosen->inputRead = 0;
            m_CachedBlocks.push_back(chosen);
        }
        ReinitCachedBlock(chosen, index);
        chosen->users.store(1);
    }

    const bool streamed = IsStreamedBlock(index);
    const CacheResult outcome = streamed ? FillStreamCachedBlock(chosen) : FillChunkCachedBlock(chosen);
    if (result != nullptr)
        *result = outcome;
    if (outcome < 0 || (outcome == 1 && !streamed))
    {
        Mutex::AutoLock lock(m_CacheMutex);
        ReinitCachedBlock(chosen, kNoBlock);
        chosen->users.fetch_sub(1);
        chosen->busy.store(0);
        return nullptr;
    }
    if (!streamed)
        chosen->busy.store(0);
    return chosen;
}

void ArchiveStorageReader::ReleaseCachedBlock(CachedBlock* block)
{
    {
        Mutex::AutoLock lock(m_CacheMutex);
        block->stamp = ++m_NextUseStamp;
    }
    const bool streamed = block->blockIndex != kNoBlock && IsStreamedBlock(block->blockIndex);
    block->users.fetch_sub(1);
    if (streamed)
        block->busy.store(0);
}

void ArchiveStorageReader::ReinitCachedBlock(CachedBlock* block, uint32_t index)
{
    const bool newStreamed = index != kNoBlock && IsStreamedBlock(index);
    // Stored types run to 63: only a type with a decoder becomes a CompressionType.
    const uint32_t newType = index != kNoBlock ? BlockType(m_BlocksInfo.blocks[index]) : uint32_t(kCompressionNone);
    if (block->streamState != nullptr && (!newStreamed || newType != static_cast<uint32_t>(block->streamType)))
    {
        if (IDecompressor* old = GetDecompressor(block->streamType))
            old->DecompressStreamDeinit(block->streamState);
        block->streamState = nullptr;
    }
    block->blockIndex = index;
    block->windowStart = 0;
    block->data.resize_uninitialized(0);
    if (newStreamed && newType != kCompressionNone)
    {
        if (IDecompressor* decompressor = GetDecompressor(newType))
        {
            decompressor->DecompressStreamInit(&block->streamState);
            decompressor->SetStreamOutputLimit(block->streamState, m_BlocksInfo.blocks[index].uncompressedSize);
            block->streamType = static_cast<CompressionType>(newType);
        }
    }
    block->input.resize_uninitialized(0);
    block->inputPos = 0;
    block->inputRead = 0;
    block->stamp = ++m_NextUseStamp;
}

ArchiveStorageReader::CacheResult ArchiveStorageReader::FillChunkCachedBlock(CachedBlock* block)
{
    const uint32_t index = block->blockIndex;
    const StorageBlock& info = m_BlocksInfo.blocks[index];
    const uint32_t type = BlockType(info);
    IDecompressor* decompressor = type != kCompressionNone ? GetDecompressor(type) : nullptr;
    if (type != kCompressionNone && decompressor == nullptr)
        return -1;
    block->data.resize_uninitialized(info.uncompressedSize);
    if (block->data.size() != info.uncompressedSize)
        return -1; // no memory for it
    uint64_t got = 0;
    if (type == kCompressionNone || info.compressedSize == info.uncompressedSize)
    {
        if (!ReadFromStorage(m_CompressedBlockOffsets[index], info.compressedSize, block->data.data(), &got))
            return -2;
        if (got < info.compressedSize)
            return 1;
    }
    else
    {
        block->input.resize_uninitialized(info.compressedSize);
        if (block->input.size() != info.compressedSize)
            return -1;
        if (!ReadFromStorage(m_CompressedBlockOffsets[index], info.compressedSize, block->input.data(), &got))
            return -2;
        if (got < info.compressedSize)
            return 1;
        uint32_t sourceSize = info.compressedSize;
        uint32_t produced = info.uncompressedSize;
        if (!decompressor->DecompressMemory(block->input.data(), &sourceSize, block->data.data(), &produced)
            || produced != info.uncompressedSize)
            return -1;
    }
    block->windowStart = 0;
    return 0;
}

ArchiveStorageReader::CacheResult ArchiveStorageReader::FillStreamCachedBlock(CachedBlock* block)
{
    const uint32_t index = block->blockIndex;
    const StorageBlock& info = m_BlocksInfo.blocks[index];
    const uint32_t type = BlockType(info);
    IDecompressor* decompressor = type != kCompressionNone ? GetDecompressor(type) : nullptr;
    if (type != kCompressionNone && decompressor == nullptr)
        return -1;
    if (decompressor == nullptr || block->streamState == nullptr)
        return -1;

    block->windowStart += static_cast<uint32_t>(block->data.size());
    const uint32_t length = std::min<uint32_t>(info.uncompressedSize - block->windowStart, kStreamWindowSize);
    block->data.resize_uninitialized(length);
    if (block->data.size() != length)
        return -1;
    uint32_t filled = 0;
    CacheResult outcome = 0;
    while (filled < length)
    {
        // The decoder needs its 5 property bytes in one piece before it can start.
        const bool notStarted = block->windowStart == 0 && filled == 0 && block->inputPos == 0;
        const uint32_t held = static_cast<uint32_t>(block->input.size()) - block->inputPos;
        if (block->inputRead < info.compressedSize && (held == 0 || (notStarted && held < 5)))
        {
            const uint32_t want = std::min<uint32_t>(info.compressedSize - block->inputRead, kStreamWindowSize);
            block->input.erase(block->input.begin(), block->input.begin() + block->inputPos);
            block->inputPos = 0;
            block->input.resize_uninitialized(held + want);
            if (block->input.size() != held + want)
            {
                outcome = -1; // no memory for it
                break;
            }
            uint64_t got = 0;
            if (!ReadFromStorage(
                    m_CompressedBlockOffsets[index] + block->inputRead, want, block->input.data() + held, &got))
            {
                block->input.resize_uninitialized(held);
                outcome = -2;
                break;
            }
            block->input.resize_uninitialized(held + static_cast<uint32_t>(got));
            block->inputRead += static_cast<uint32_t>(got);
        }
        uint32_t available = static_cast<uint32_t>(block->input.size()) - block->inputPos;
        uint32_t space = length - filled;
        const bool isLast
            = block->inputRead == info.compressedSize && block->windowStart + length == info.uncompressedSize;
        if ((available == 0 && !isLast) || (notStarted && available < 5 && block->inputRead < info.compressedSize))
        {
            outcome = 1;
            break;
        }
        const uint8_t* input = available > 0 ? block->input.data() + block->inputPos : nullptr;
        if (!decompressor->DecompressStream(
                block->streamState, input, &available, block->data.data() + filled, &space, isLast))
        {
            outcome = -1;
            break;
        }
        if (available == 0 && space == 0)
        {
            outcome = 1;
            break;
        }
        block->inputPos += available;
        filled += space;
    }
    block->data.resize_uninitialized(filled);
    return outcome;
}

void ArchiveStorageReader::DestroyCachedBlock(CachedBlock* block)
{
    if (block->streamState != nullptr)
        if (IDecompressor* decompressor = GetDecompressor(block->streamType))
            decompressor->DecompressStreamDeinit(block->streamState);
    velto_delete(block, kMemFile);
}

void ArchiveStorageReader::DestroyAllCachedBlocks()
{
    Mutex::AutoLock lock(m_CacheMutex);
    for (CachedBlock* block : m_CachedBlocks)
        DestroyCachedBlock(block);
    m_CachedBlocks.clear();
}

IDecompressor* ArchiveStorageReader::GetDecompressor(uint32_t type)
{
    if (type >= kCompressionTypeCount)
        return nullptr;
    Mutex::AutoLock lock(m_DecompressorMutex);
    if (m_Decompressors[type] == nullptr)
        m_Decompressors[type] = CreateDecompressor(static_cast<CompressionType>(type), kMemFile);
    return m_Decompressors[type];
}

bool ArchiveStorageReader::TryReadDirectoryInfoFromStream(ArchiveStream& stream)
{
    DirectoryInfo directory;
    if (!stream.Seek(0, kArchiveSeekBegin) || ReadDirectoryInfo(stream, m_Header, directory) != 0)
        return false;
    // A directory that points outside the data is not served; the archive then lists nothing.
    if (!ValidateNodes(directory))
        directory.nodes.clear();
    m_DirectoryInfo = directory;
    m_DirectoryKnown = true;
    return true;
}

bool ArchiveStorageReader::DirectoryCannotFit(const uint8_t* front, uint64_t size) const
{
    if (size < 4)
        return false;
    const uint64_t count = LoadBigEndian<uint32_t>(front);
    return 4 + count * kLegacyNodeRecordMinSize > GetDataStreamSize();
}

void ArchiveStorageReader::AbandonDirectory()
{
    // Its node count cannot fit the whole data stream, so the directory would never complete and
    // the stream would pile up in memory waiting for it. The archive lists nothing.
    m_DirectoryInfo.nodes.clear();
    m_DirectoryKnown = true;
    VELTO_DELETE(m_PendingDirectoryFile, kMemFile);
}

void ArchiveStorageReader::TryToReadDirectoryFromBlockData(uint64_t offset, const void* data, uint64_t size)
{
    if (offset == 0 && DirectoryCannotFit(static_cast<const uint8_t*>(data), size))
    {
        AbandonDirectory();
        return;
    }
    if (m_PendingDirectoryFile == nullptr && offset == 0)
    {
        ArchiveMemoryStream direct(data, size);
        if (TryReadDirectoryInfoFromStream(direct))
            return;
    }
    if (m_PendingDirectoryFile == nullptr)
        m_PendingDirectoryFile = VELTO_NEW(ArchiveMemoryStream, kMemFile)();
    // Only bytes that continue the collected front of the data stream help; a gap would parse as zeros.
    if (offset != m_PendingDirectoryFile->Size())
        return;
    uint64_t written = 0;
    m_PendingDirectoryFile->Seek(static_cast<int64_t>(offset), kArchiveSeekBegin);
    m_PendingDirectoryFile->Write(size, data, &written);
    const std::vector<uint8_t>& pending = m_PendingDirectoryFile->Bytes();
    if (TryReadDirectoryInfoFromStream(*m_PendingDirectoryFile))
        VELTO_DELETE(m_PendingDirectoryFile, kMemFile);
    else if (DirectoryCannotFit(pending.data(), pending.size()))
        AbandonDirectory();
}
