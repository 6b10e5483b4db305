#include "Runtime/Files/Archive/ArchiveStorageConverter.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/Archive/ArchiveFileStream.h"
#include "Runtime/Files/Archive/ArchiveLog.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveStorageSource.h"
#include "Runtime/Files/Archive/ArchiveStream.h"
#include "Runtime/Files/MemoryFileData.h"

#include <algorithm>

using namespace ArchiveStorageHeader;

namespace
{
const uint32_t kRingBlockSize = 65536;
const uint32_t kStreamCopyPieceSize = 32768;

// Reads the incoming bytes held by the ring buffer. It remembers how far reads went, which tells
// the converter what the ring may recycle.
class RingBufferStream : public ArchiveStream
{
public:
    RingBufferStream(RingBufferMemoryFileData& ring, std::atomic<uint64_t>& highWater)
        : m_Ring(ring)
        , m_HighWater(highWater)
        , m_Position(0)
    {
    }
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        *bytesRead = m_Ring.Read(m_Position, size, buffer);
        m_Position += *bytesRead;
        if (m_Position > m_HighWater.load())
            m_HighWater.store(m_Position);
        return true;
    }
    bool Write(uint64_t, const void*, uint64_t* bytesWritten) override
    {
        *bytesWritten = 0;
        return false;
    }
    bool Seek(int64_t offset, ArchiveSeekOrigin origin) override
    {
        const int64_t base = origin == kArchiveSeekCurrent ? static_cast<int64_t>(m_Position)
            : origin == kArchiveSeekEnd                    ? static_cast<int64_t>(m_Ring.Size())
                                                           : 0;
        if (base + offset < 0)
            return false;
        m_Position = static_cast<uint64_t>(base + offset);
        return true;
    }
    uint64_t Position() override { return m_Position; }
    uint64_t Size() override { return m_Ring.Size(); }

private:
    RingBufferMemoryFileData& m_Ring;
    std::atomic<uint64_t>& m_HighWater;
    uint64_t m_Position;
};

// Complete once the feeder has said that no more bytes come: from then on the reader judges the
// archive as it judges a file of the same length.
class RingBufferSource : public ArchiveStorageSource
{
public:
    RingBufferSource(RingBufferMemoryFileData& ring, const std::atomic<bool>& ended)
        : m_Ring(ring)
        , m_Ended(ended)
        , m_HighWater(0)
    {
    }
    ArchiveStream* Open() override { return VELTO_NEW(RingBufferStream, kMemFile)(m_Ring, m_HighWater); }
    void Close(ArchiveStream* stream) override { velto_delete(static_cast<RingBufferStream*>(stream), kMemFile); }
    const char* Path() const override { return "<archive stream>"; }
    bool IsComplete() const override { return m_Ended.load(); }
    uint64_t HighWater() const { return m_HighWater.load(); }

private:
    RingBufferMemoryFileData& m_Ring;
    const std::atomic<bool>& m_Ended;
    std::atomic<uint64_t> m_HighWater;
};
} // namespace

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool useThread)
    : m_Listener(listener)
    , m_RingBuffer(VELTO_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile, kRingBlockSize))
    , m_FedBytes(0)
    , m_Reader(nullptr)
    , m_RequiredHeaderBytes(0)
    , m_ProcessedBytes(0)
    , m_TotalBytes(0)
    , m_HeaderProcessed(false)
    , m_DirectoryReported(false)
    , m_TargetFile(nullptr)
    , m_Creator(nullptr)
    , m_BlockSize(0)
    , m_StopWaiting(false)
    , m_UseThread(useThread)
    , m_Failed(false)
    , m_InputEnded(false)
    , m_InputEndResult(0)
{
    m_Semaphore.Create();
    m_Thread.SetName("ArchiveConverter");
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    StopWorker();
    if (m_TargetFile != nullptr)
        m_TargetFile->Close();
    velto_delete(m_TargetFile, kMemFile);
    velto_delete(m_Creator, kMemFile);
    if (m_Reader != nullptr)
    {
        m_Reader->MakeStorageUnused();
        m_Reader->Release();
    }
    m_RingBuffer->Release(kMemFile);
    m_Semaphore.Destroy();
}

void ArchiveStorageConverter::StopWorker()
{
    m_StopWaiting = true;
    m_Semaphore.Signal();
    // A worker that already ended must still be joined, or its thread is never released.
    m_Thread.WaitForExit(true);
}

int ArchiveStorageConverter::ProcessData(const void* data, uint32_t size)
{
    if (m_UseThread && m_Failed)
        return -1;
    const uint64_t written = m_RingBuffer->Write(m_FedBytes.load(), size, data);
    if (written < size)
        return -1;
    m_FedBytes += size;
    if (!m_UseThread)
        return DecompressAndStore();
    if (m_Failed)
        return -1;
    if (!m_Thread.IsRunning() && !m_StopWaiting)
    {
        // The worker ends when it runs out of bytes; the ended one is joined before a new one.
        m_Thread.WaitForExit(false);
        m_Thread.Run(ConversionThreadFunc, this, 0, -1);
    }
    if (!m_StopWaiting)
        m_Semaphore.Signal();
    return 0;
}

int ArchiveStorageConverter::ReadHeaderFromMemoryFile()
{
    // The signature is read once enough bytes for it came, or the stream ended shorter.
    if (m_RequiredHeaderBytes == 0 && (m_FedBytes.load() > 12 || m_InputEnded.load()))
    {
        std::atomic<uint64_t> ignored(0);
        RingBufferStream input(*m_RingBuffer, ignored);
        Header header;
        if (ReadHeaderSignature(input, header) != 0)
            return -1;
        BlocksInfo blocks;
        const int result = CanReadHeaderAndBlocksInfo(header) ? ReadHeaderAndBlocksInfo(input, header, blocks)
                                                              : ReadHeader(input, header);
        if (result != 0)
            return result;
        m_RequiredHeaderBytes = GetSizeRequiredToParseHeaderAndBlocksInfo(header);
    }
    if (m_RequiredHeaderBytes == 0 || m_FedBytes.load() < m_RequiredHeaderBytes)
        return 1;

    ArchiveStorageReader* reader = VELTO_NEW(ArchiveStorageReader, kMemFile)();
    const int result = reader->Initialize(VELTO_NEW(RingBufferSource, kMemFile)(*m_RingBuffer, m_InputEnded), 0);
    if (result != 0)
    {
        reader->Release();
        return result;
    }
    m_Reader = reader;
    m_ProcessedBytes = 0;
    m_TotalBytes = reader->GetDataStreamSize();
    m_HeaderProcessed = true;
    // A writer may only wait for the reader when the reader runs on another thread.
    if (m_UseThread)
        m_RingBuffer->SetBlocking(true);
    return 0;
}

uint64_t ArchiveStorageConverter::InputBytesNoLongerNeeded() const
{
    if (m_TargetFile != nullptr)
        return m_ProcessedBytes;
    // Conversion: the stored bytes of the block being read may be needed again when a fill has
    // to restart; a stream only moves forward, so it keeps nothing behind its reads.
    const uint64_t readSoFar = m_Reader->GetStorageHighWater();
    const uint64_t processed = m_ProcessedBytes;
    if (processed >= m_TotalBytes)
        return readSoFar;
    const auto& offsets = m_Reader->m_UncompressedBlockOffsets;
    const size_t index
        = static_cast<size_t>(std::upper_bound(offsets.begin(), offsets.end(), processed) - offsets.begin()) - 1;
    if (m_Reader->m_BlocksInfo.blocks[index].flags & kBlockStreamed)
        return readSoFar;
    return std::min(readSoFar, m_Reader->GetDataFileOffset() + m_Reader->m_CompressedBlockOffsets[index]);
}

int ArchiveStorageConverter::DecompressAndStore()
{
    if (!m_HeaderProcessed)
    {
        const int result = ReadHeaderFromMemoryFile();
        if (result != 0)
            return result;
        if (m_Listener != nullptr && !m_Listener->OnArchiveStorageBlocksInfoProcessed(this, m_Reader))
            return -1;
    }
    if (!m_DirectoryReported && m_Reader->m_DirectoryKnown)
    {
        m_DirectoryReported = true;
        if (m_Listener != nullptr && !m_Listener->OnArchiveStorageDirectoryInfoProcessed(this, m_Reader))
            return -1;
    }

    if (m_TargetFile != nullptr)
    {
        m_Buffer.resize(kStreamCopyPieceSize);
        while (m_ProcessedBytes < m_TotalBytes)
        {
            const uint64_t want = std::min<uint64_t>(m_TotalBytes - m_ProcessedBytes, kStreamCopyPieceSize);
            const uint64_t got = m_RingBuffer->Read(m_ProcessedBytes, want, m_Buffer.data());
            if (got == 0)
                return m_ProcessedBytes < m_RingBuffer->Size() ? -1 : 1;
            uint64_t written = 0;
            if (!m_TargetFile->Write(got, m_Buffer.data(), &written) || written != got)
                return -1;
            m_ProcessedBytes += got;
            m_RingBuffer->ConsumeReadBytes(InputBytesNoLongerNeeded());
        }
        return 0;
    }
    if (m_Creator != nullptr)
    {
        m_Buffer.resize(m_BlockSize);
        while (m_ProcessedBytes < m_TotalBytes)
        {
            const uint64_t want = std::min<uint64_t>(m_TotalBytes - m_ProcessedBytes, m_BlockSize);
            uint64_t got = 0;
            if (!m_Reader->Read(m_ProcessedBytes, want, m_Buffer.data(), &got))
                return -1;
            if (got == 0)
                return 1;
            if (!m_Creator->AppendData(m_Buffer.data(), static_cast<uint32_t>(got)))
                return -1;
            m_ProcessedBytes += got;
            m_RingBuffer->ConsumeReadBytes(InputBytesNoLongerNeeded());
            if (!m_DirectoryReported && m_Reader->m_DirectoryKnown)
            {
                m_DirectoryReported = true;
                if (m_Listener != nullptr && !m_Listener->OnArchiveStorageDirectoryInfoProcessed(this, m_Reader))
                    return -1;
            }
        }
        return 0;
    }
    return -1;
}

bool ArchiveStorageConverter::ArchiveRequiresConversion(CompressionType target) const
{
    if (m_Reader == nullptr)
        return false;
    for (const StorageBlock& block : m_Reader->m_BlocksInfo.blocks)
    {
        const uint32_t type = block.flags & kBlockCompressionMask;
        if (type != kCompressionNone && (block.flags & kBlockStreamed))
            return true;
        const bool accepted = target == kCompressionLz4
            ? (type == kCompressionNone || type == kCompressionLz4 || type == kCompressionLz4HC)
            : type == static_cast<uint32_t>(target);
        if (!accepted)
            return true;
    }
    return false;
}

bool ArchiveStorageConverter::InitializeTargetArchive(const std::string& path, CompressionType type, uint32_t blockSize)
{
    if (m_TargetFile != nullptr || m_Creator != nullptr || m_Reader == nullptr)
        return false;
    if (ArchiveRequiresConversion(type))
    {
        m_BlockSize = blockSize;
        m_Creator = VELTO_NEW(ArchiveStorageCreator, kMemFile)();
        const bool begun = m_Creator->Initialize(path, false, false)
            && (type != kCompressionNone ? m_Creator->BeginBlock(type, 1, blockSize)
                                         : m_Creator->BeginStreamBlock(kCompressionNone, 1));
        if (!begun)
            VELTO_DELETE(m_Creator, kMemFile);
        return begun;
    }
    m_TargetFile = VELTO_NEW(ArchiveFileStream, kMemFile)();
    if (!m_TargetFile->Open(path, ArchiveFileStream::kOpenWrite))
    {
        ArchiveLogError("Unable to open archive file for writing: '%s'", path.c_str());
        VELTO_DELETE(m_TargetFile, kMemFile);
        return false;
    }
    m_TotalBytes = m_Reader->m_Header.size;
    return true;
}

bool ArchiveStorageConverter::FinalizeTargetArchive(uint32_t* crc)
{
    m_InputEnded = true;
    StopWorker();
    const int stored = m_Failed ? -1 : DecompressAndStore();
    m_InputEndResult = JudgeEndedInput(stored);
    if (m_InputEndResult != 0 || stored != 0)
        return false;
    if (m_TargetFile != nullptr)
    {
        const bool closed = m_TargetFile->Close();
        VELTO_DELETE(m_TargetFile, kMemFile);
        if (!closed)
        {
            ArchiveLogError("Failed to close archive file after conversion");
            return false;
        }
        if (crc != nullptr)
            *crc = 0;
        return true;
    }
    if (m_Creator != nullptr)
    {
        if (!m_Reader->m_DirectoryKnown)
            return false;
        for (const Node& node : m_Reader->m_DirectoryInfo.nodes)
            m_Creator->AppendRawNode(node.path, node.flags, node.offset, node.size);
        return m_Creator->Finalize(crc);
    }
    return true;
}

int ArchiveStorageConverter::JudgeEndedInput(int stored) const
{
    // Without a header the last attempt to read it tells: cut inside it (1) or no archive (-1).
    if (!m_HeaderProcessed)
        return stored != 0 ? stored : 1;
    return m_Reader->StoredBlocksFitSource() ? 0 : -1;
}

const BlocksInfo* ArchiveStorageConverter::GetBlocksInfo() const
{
    return m_HeaderProcessed ? &m_Reader->m_BlocksInfo : nullptr;
}

const DirectoryInfo* ArchiveStorageConverter::GetDirectoryInfo() const
{
    return m_HeaderProcessed && m_Reader->m_DirectoryKnown ? &m_Reader->m_DirectoryInfo : nullptr;
}

uint64_t ArchiveStorageConverter::GetOriginalArchiveSize() const
{
    return m_HeaderProcessed ? m_Reader->m_Header.size : 0;
}

uint64_t ArchiveStorageConverter::GetUncompressedArchiveSize() const
{
    if (!m_HeaderProcessed)
        return 0;
    return uint64_t(GetHeaderSize(m_Reader->m_Header)) + GetBlocksInfoSize(m_Reader->m_BlocksInfo)
        + GetDirectoryInfoSize(m_Reader->m_DirectoryInfo) + m_Reader->GetDataStreamSize();
}

float ArchiveStorageConverter::GetProgress() const
{
    if (!m_HeaderProcessed || m_TotalBytes == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_ProcessedBytes) / static_cast<double>(m_TotalBytes));
}

void* ArchiveStorageConverter::ConversionThreadFunc(void* data)
{
    ArchiveStorageConverter& converter = *static_cast<ArchiveStorageConverter*>(data);
    while (!converter.m_Thread.IsQuitSignaled())
    {
        const int result = converter.DecompressAndStore();
        if (result < 0)
        {
            converter.m_Failed = true;
            converter.m_RingBuffer->SetBlocking(false); // a feeding thread must not wait for us any more
            break;
        }
        // Also after everything was transferred: nothing changes until more bytes or the stop come.
        if (!converter.m_StopWaiting)
            converter.m_Semaphore.WaitForSignal();
        else if (result == 1)
            break;
    }
    return nullptr;
}
