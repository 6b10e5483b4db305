#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/FileTextureUploadInstruction.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

#include <atomic>

class ConcurrentFreeList;
class GfxDevice;
class MutexLockedQueue;
class WrappingRingbuffer;
struct AtomicNode;

// The texture services a streamed upload uses; the texture layer installs its own. Without them
// the data goes straight to the device, one pixel counts the bytes of the few formats the device
// knows, and nothing is converted.
struct AsyncUploadTextureHooks
{
    // Non-zero on success.
    int (*upload2D)(TextureID texture, uint8_t* data, unsigned size, int width, int height, int mipCount,
        TextureFormat format, unsigned uploadFlags, TextureUsageMode usage, TextureColorSpace colorSpace,
        GfxDevice& device)
        = nullptr;
    int (*uploadCube)(TextureID texture, uint8_t* data, unsigned size, unsigned faceSize, int width, int height,
        int mipCount, TextureFormat format, unsigned uploadFlags, TextureColorSpace colorSpace, GfxDevice& device)
        = nullptr;
    int (*bytesForOnePixel)(TextureFormat format) = nullptr;
    // Fills the instruction's conversion targets from its read data (scaling and padding).
    void (*convert)(FileTextureUploadInstruction& instruction) = nullptr;
    // The pending upload of a texture (an object derived from Texture2D).
    AsyncFence (*getTextureFence)(Object& texture) = nullptr;
};
AsyncUploadTextureHooks& GetAsyncUploadTextureHooks();

// Streams texture data from files: reads into a ring of its own through the asynchronous reader,
// converts when asked and uploads in time slices on the thread that owns the device. Producers
// (loading thread, main thread) only create and queue instructions and test fences.
class AsyncUploadManager
{
public:
    enum
    {
        kReadSlotCount = 32,
        kPreallocatedCount = 32
    };

    AsyncUploadManager();
    ~AsyncUploadManager();

    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    static void StaticInitialize();
    static void StaticDestroy();

    FileTextureUploadInstruction* CreateInstruction();
    AsyncFence UploadStreamingTexture(FileTextureUploadInstruction* instruction);
    static bool HasCompleted(AsyncFence fence);
    static AsyncFence GetAsyncFence(Object* object);

    // The device's step with the current quality level's time slice and buffer size.
    void TimeSlicedUpdate();
    // One step: completed reads, uploads within the time slice, ring memory, new reads.
    void AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB);

    int GetIssuedReads() const { return m_IssuedReads; }
    int GetFinishedInstructions() const { return m_FinishedInstructions; }
    int GetQueuedInstructions() const { return m_QueuedInstructions.load(); }
    int GetCurrentRingSize() const { return m_CurrentRingSize; }
    int GetRequestedRingSize() const { return m_RequestedRingSize; }
    int GetLargestRingSize() const { return m_LargestRingSize; }
    bool HasRing() const { return m_Ring != nullptr; }
    const WrappingRingbuffer* GetRing() const { return m_Ring; }

private:
    void HandleAsyncReadCommands();
    void ScheduleAsyncReads();
    bool ScheduleAsyncRead(AtomicNode* node, AsyncReadCommand* slot);
    void ManageTextureUploadRingBufferMemory(int bufferSizeMB);
    bool UploadInstruction(GfxDevice& device, FileTextureUploadInstruction& instruction);
    void FinishInstruction(FileTextureUploadInstruction& instruction);
    void ResetSlot(AsyncReadCommand& slot);
    static void DoScaledPaddedJob(void* instruction);

    int m_IssuedReads;
    int m_FinishedInstructions;
    std::atomic<int> m_QueuedInstructions;
    int m_CurrentRingSize;
    int m_RequestedRingSize;
    int m_CheckIndex;
    int m_IssueIndex;
    int m_LargestRingSize;
    MutexLockedQueue* m_InstructionQueue;
    MutexLockedQueue* m_UploadQueue;
    AtomicNode* m_PendingNode;
    AsyncReadCommand m_ReadSlots[kReadSlotCount];
    WrappingRingbuffer* m_Ring;
    ConcurrentFreeList* m_InstructionNodes;
    ConcurrentFreeList* m_UploadNodes;
    Mutex m_FreeInstructionsMutex;
    dynamic_array<FileTextureUploadInstruction*> m_FreeInstructions;
    // Every instruction this manager made, free or handed out: it owns them all, including one a
    // caller took and never queued.
    dynamic_array<FileTextureUploadInstruction*> m_AllInstructions;
};

// Null before StaticInitialize and after StaticDestroy.
AsyncUploadManager* GetAsyncUploadManagerPtr();
AsyncUploadManager& GetAsyncUploadManager();
