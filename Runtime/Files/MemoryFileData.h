#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/PlatformSemaphore.h"

#include <atomic>
#include <cstdint>
#include <vector>

// The reference-counted bytes of a memory file. The count starts at 1; the last Release destroys
// the object and frees it under the given label. Sizes and positions are 64-bit.
class MemoryFileData
{
public:
    explicit MemoryFileData(MemLabelIdentifier label)
        : m_Label(label)
        , m_RefCount(1)
    {
    }
    virtual ~MemoryFileData() { }

    // Direct access to the whole content as one block, held until Unlock.
    virtual bool Lock(void** data) = 0;
    virtual void Unlock(void* data) = 0;
    virtual uint64_t Read(uint64_t position, uint64_t size, void* buffer) const = 0;
    virtual uint64_t Write(uint64_t position, uint64_t size, const void* buffer) = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t Size() const = 0;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release(MemLabelIdentifier label);
    int RefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    MemLabelIdentifier Label() const { return m_Label; }

    MemoryFileData(const MemoryFileData&) = delete;
    MemoryFileData& operator=(const MemoryFileData&) = delete;

protected:
    MemLabelIdentifier m_Label;

private:
    std::atomic<int> m_RefCount;
};

typedef std::vector<void*, stl_allocator<void*, kMemFile>> MemoryBlockList;

// A growable file in fixed-size blocks: growth never moves existing bytes. Blocks never written
// read as zeros.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    enum
    {
        kDefaultBlockSize = 8192
    };

    MultiBlocksMemoryFileData(MemLabelIdentifier label, uint32_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    bool Lock(void** data) override;
    void Unlock(void* data) override;
    uint64_t Read(uint64_t position, uint64_t size, void* buffer) const override;
    uint64_t Write(uint64_t position, uint64_t size, const void* buffer) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() const override;

    void AdjustBlocksCount(size_t count);
    size_t BlockCount() const { return m_Blocks.size(); }
    bool IsBlockAllocated(size_t index) const { return index < m_Blocks.size() && m_Blocks[index] != nullptr; }

private:
    uint64_t ReadLocked(uint64_t position, uint64_t size, void* buffer) const;

    uint32_t m_BlockSize;
    MemoryBlockList m_Blocks;
    uint64_t m_Size;
    mutable Mutex m_Mutex;
};

// One contiguous buffer, possibly memory the caller owns (never freed or grown here).
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    SingleBlockMemoryFileData(MemLabelIdentifier label, void* data, uint64_t size, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool Lock(void** data) override;
    void Unlock(void* data) override;
    uint64_t Read(uint64_t position, uint64_t size, void* buffer) const override;
    uint64_t Write(uint64_t position, uint64_t size, const void* buffer) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() const override;

private:
    bool Reserve(uint64_t capacity);

    uint8_t* m_Data;
    uint64_t m_Length;
    uint64_t m_Capacity;
    bool m_Owned;
    mutable Mutex m_Mutex;
};

// A bounded stream from one writer thread to one reader thread; consumed blocks are recycled.
// With blocking on, a writer waits while more than seven blocks are held ahead of the reader.
class RingBufferMemoryFileData : public MemoryFileData
{
public:
    RingBufferMemoryFileData(MemLabelIdentifier label, uint32_t blockSize);
    ~RingBufferMemoryFileData() override;

    bool Lock(void** data) override { return false; }
    void Unlock(void* data) override { }
    uint64_t Read(uint64_t position, uint64_t size, void* buffer) const override;
    uint64_t Write(uint64_t position, uint64_t size, const void* buffer) override;
    void SetLength(uint64_t length) override { }
    uint64_t Size() const override;

    void SetBlocking(bool blocking);
    // Where the bytes at `position` go; `size` is cut to what fits the block. Null for a position
    // that was already consumed.
    void* GetWritePtr(uint64_t position, uint32_t& size);
    void ConsumeReadBytes(uint64_t position);
    uint64_t HeldBytes() const;

private:
    uint64_t m_Base;
    MemoryBlockList m_Blocks;
    MemoryBlockList m_FreeBlocks;
    uint64_t m_Held;
    uint32_t m_BlockSize;
    mutable Mutex m_Mutex;
    bool m_Closing;
    std::atomic<bool> m_NonBlocking;
    PlatformSemaphore m_Semaphore;
};
