#pragma once

#include "Runtime/Core/Threads/PlatformSemaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Archive/ArchiveStorageHeader.h"
#include "Runtime/Files/Compression/CompressionType.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ArchiveFileStream;
class ArchiveStorageConverter;
class ArchiveStorageCreator;
class ArchiveStorageReader;
class RingBufferMemoryFileData;

// Told when an incoming archive's blocks info, and later its directory, are known. False aborts.
class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() { }
    virtual bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader)
        = 0;
    virtual bool OnArchiveStorageDirectoryInfoProcessed(
        ArchiveStorageConverter* converter, ArchiveStorageReader* reader)
        = 0;
};

// Takes an archive arriving as a byte stream and writes it out again: byte for byte when its
// blocks are already in the wanted form, else recompressed into a new current-layout archive.
// With useThread the work runs on a worker; ProcessData then only queues the bytes.
class ArchiveStorageConverter
{
public:
    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool useThread);
    ~ArchiveStorageConverter();

    // 0, or negative on failure (without a thread: 1 while more bytes are needed).
    int ProcessData(const void* data, uint32_t size);
    // Called by the listener once the blocks info is known.
    bool InitializeTargetArchive(const std::string& path, CompressionType type, uint32_t blockSize);
    // Called once every byte has been fed: finishes the target archive. False when anything
    // failed, among them an input that ended before the archive did (see GetInputEndResult).
    bool FinalizeTargetArchive(uint32_t* crc);
    // After FinalizeTargetArchive, how the input ended, as a reader of a file cut at the same place
    // answers: 0 the archive arrived whole, 1 the input ended inside its header, -1 what arrived is
    // no archive or its header tells of stored bytes that never came.
    int GetInputEndResult() const { return m_InputEndResult; }
    bool ArchiveRequiresConversion(CompressionType target) const;

    bool IsHeaderProcessed() const { return m_HeaderProcessed; }
    const ArchiveStorageHeader::BlocksInfo* GetBlocksInfo() const;
    const ArchiveStorageHeader::DirectoryInfo* GetDirectoryInfo() const;
    uint64_t GetOriginalArchiveSize() const;
    uint64_t GetUncompressedArchiveSize() const;
    uint64_t GetProcessedArchiveSize() const { return m_ProcessedBytes; }
    float GetProgress() const;
    void SetPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }

    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

private:
    int ReadHeaderFromMemoryFile();
    int DecompressAndStore();
    void StopWorker();
    int JudgeEndedInput(int stored) const;
    uint64_t InputBytesNoLongerNeeded() const;
    static void* ConversionThreadFunc(void* converter);

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_RingBuffer;
    std::atomic<uint64_t> m_FedBytes;
    ArchiveStorageReader* m_Reader;
    uint64_t m_RequiredHeaderBytes;
    // Read for progress by other threads while the converting thread works.
    std::atomic<uint64_t> m_ProcessedBytes;
    std::atomic<uint64_t> m_TotalBytes;
    std::atomic<bool> m_HeaderProcessed;
    bool m_DirectoryReported;
    ArchiveFileStream* m_TargetFile;
    ArchiveStorageCreator* m_Creator;
    std::vector<uint8_t> m_Buffer;
    uint32_t m_BlockSize;
    Thread m_Thread;
    std::atomic<bool> m_StopWaiting;
    PlatformSemaphore m_Semaphore;
    bool m_UseThread;
    std::atomic<bool> m_Failed;
    // Set when the feeder finalizes: no more bytes come.
    std::atomic<bool> m_InputEnded;
    int m_InputEndResult;
};
