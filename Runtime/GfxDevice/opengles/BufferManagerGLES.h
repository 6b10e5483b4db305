#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/GfxDevice/opengles/GLESTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

class BufferManagerGLES;

// One GL buffer object. Its GL name is made with its first storage; the frames of its last
// re-allocation, write and draw tell the manager whether the GPU may still read it.
class DataBufferGLES
{
public:
    enum BufferUsage
    {
        kUsageStaticVertex = 0,
        kUsageDynamicVertex = 1,
        kUsageStreamVertex = 2,
        kUsageGPUWrittenVertex = 3,
        kUsageStaticIndex = 4,
        kUsageDynamicIndex = 5,
        kUsageStreamIndex = 6,
        kUsageOther = 7,
        kUsageConstant = 8,
        kUsageCompute = 9,
        kUsageAtomicCounterStaging = 10,
        kUsageCount = 11
    };

    DataBufferGLES(BufferManagerGLES& manager, int size, BufferUsage usage, bool clear);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    void RecreateWithData(int size, const void* data);
    void RecreateStorage(int size) { RecreateWithData(size, nullptr); }
    void EnsureStorage(int size);
    void Upload(int offset, int size, const void* data);
    void* Map(int offset, int size, unsigned access);
    void FlushMappedRange(int offset, int size);
    void Unmap();
    void CopySubData(const DataBufferGLES& source, int sourceOffset, int destinationOffset, int size);

    void RecordRender();
    void RecordUpdate();
    void RecordRecreate(int size);
    // True while the GPU may still read the buffer: a write now would stall.
    bool UpdateCausesStall() const;
    uint32_t GetRecreateAge() const;
    uint32_t GetUpdateAge() const;
    uint32_t GetRenderAge() const;

    // Back to the manager, for reuse.
    void Release();
    // Forgets the GL name without deleting it (the context that owned it is gone).
    void Disown() { m_Buffer = 0; }

    unsigned GetBuffer() const { return m_Buffer; }
    int GetSize() const { return m_Size; }
    BufferUsage GetUsage() const { return m_Usage; }
    bool IsStorageAllocated() const { return m_StorageAllocated; }

private:
    gl::BufferTarget Target() const;

    BufferManagerGLES& m_Manager;
    unsigned m_Buffer;
    int m_Size;
    BufferUsage m_Usage;
    unsigned m_GLUsage;
    bool m_StorageAllocated;
    bool m_MappedForReading;
    uint32_t m_RecreateFrame;
    uint32_t m_UpdateFrame;
    uint32_t m_RenderFrame;
};

// The GL usage hint and update target of a usage; an invalid usage is reported and treated as dynamic.
unsigned GetBufferUsageHintGLES(int usage);
gl::BufferTarget GetBufferUsageTargetGLES(int usage);
bool BufferUpdateCausesStallGLES(const DataBufferGLES* buffer);

// Recycles GL buffers and knows, frame by frame, which ones the GPU may still read: a buffer in
// flight waits in the pending list, a free one waits in its usage's live set for a request of at
// least its size and less than 1.5 times its size.
class BufferManagerGLES
{
public:
    BufferManagerGLES();
    ~BufferManagerGLES();

    DataBufferGLES* AcquireBuffer(int size, DataBufferGLES::BufferUsage usage, bool clear);
    void ReleaseBuffer(DataBufferGLES* buffer);
    void AdvanceFrame();
    // The context is lost: every GL name went with it.
    void InvalidateAll();
    void Clear();
    size_t GetTotalFreeSize() const;

    uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    uint32_t GetLastCompletedFrame() const { return m_LastCompletedFrame; }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    void UpdateLiveSetFromPending();
    void PruneFreeBuffers();

    // Free buffers by size, in the order they were freed among equal sizes: a sorted array, so
    // that taking and giving back a buffer moves a few entries instead of making and freeing a
    // tree node each time.
    typedef std::vector<std::pair<int, DataBufferGLES*>, stl_allocator<std::pair<int, DataBufferGLES*>, kMemGfxDevice>>
        LiveSet;
    static void InsertLive(LiveSet& live, DataBufferGLES* buffer);
    typedef std::pair<void*, uint32_t> Fence;

    uint32_t m_CurrentFrame;
    std::vector<DataBufferGLES*, stl_allocator<DataBufferGLES*, kMemGfxDevice>> m_Pending;
    LiveSet m_Live[DataBufferGLES::kUsageCount];
    std::vector<Fence, stl_allocator<Fence, kMemGfxDevice>> m_Fences;
    uint32_t m_LastCompletedFrame;
};

BufferManagerGLES& GetBufferManagerGLES();
void ReleaseBufferManagerGLES();
