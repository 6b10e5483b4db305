#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <atomic>
#include <cstdint>

class GfxDevice;
class Thread;
// Ids 10001 to 10162.
const unsigned kGfxCommandIdCount = 162;
class ThreadedStreamBuffer;
class ThreadedDisplayList;

// Owns the real device behind a device client. When threaded it runs the render thread
// "VeltoGfxDeviceWorker", which reads the command stream and carries each command out on the real
// device; it also gives the main thread its handshakes: the reply semaphore, the present and
// CPU-fence events and the last frame's statistics.
class GfxDeviceWorker
{
public:
    enum EventType
    {
        kEventPresent = 0,
        kEventCPUFence = 2,
        kEventCount = 3
    };

    GfxDeviceWorker(int levels, ThreadedStreamBuffer* stream);
    virtual ~GfxDeviceWorker();

    // The real device, or null; starts the render thread when told.
    GfxDevice* Startup(GfxDeviceRenderer renderer, bool runThread, bool deviceFlag);

    virtual void RunCommandExt(int lastCommand, int command, ThreadedStreamBuffer& stream);
    virtual int GetDeviceWorkerProcessor() { return -1; }
    virtual int GetDeviceWorkerPriority() { return 2; }
    virtual void Run();

    void RunCommand(ThreadedStreamBuffer& stream);

    void Signal() { m_Reply.Signal(); }
    void WaitForSignal() { m_Reply.WaitForSignal(); }
    void SignalEvent(EventType type) { m_Events[type].Signal(); }
    void WaitForEvent(EventType type) { m_Events[type].WaitForSignal(); }
    void WaitOnCPUFence(unsigned fence);
    void GetLastFrameStats(GfxDeviceStats& out);

    const void* ReadBufferData(ThreadedStreamBuffer& stream, int size, bool byReference);
    void ReadBufferDataComplete();
    // Plays a list to its end on the calling thread (a client without render thread).
    void CallImmediate(ThreadedDisplayList* list);

    // For tests and the client: the real device, the display-list depth, the scratch area.
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    void SetRealDevice(GfxDevice* device) { m_RealDevice = device; }
    int GetDisplayListDepth() const { return m_DisplayListDepth; }
    size_t GetScratchCapacity() const { return m_Scratch.capacity(); }
    bool HasQuit() const { return m_Quit; }
    static int GetLastCommand() { return s_LastCommand.load(); }
    // How often each id ran, indexed from kGfxCmd_First; read after a hand-over such as
    // FinishRendering.
    unsigned GetCommandCount(uint32_t id) const;
    // The stream's absolute read position when the last FinishRendering was read.
    size_t GetReadPositionAtFinish() const { return m_ReadPositionAtFinish; }
    // Restarts the completed-fence count; only while the render thread is idle.
    void SetCompletedCPUFences(uint32_t count) { m_CompletedCPUFences.store(count); }
    // The render thread, or null when the worker runs on the caller's thread.
    const Thread* GetThread() const { return m_Thread; }

    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

private:
    static void* RunGfxDeviceWorker(void* worker);
    void BeginDisplayList(ThreadedDisplayList* list);
    void EndDisplayList();
    // Each returns false for an id it does not know.
    bool RunStateCommand(uint32_t id, ThreadedStreamBuffer& stream);
    bool RunGeometryCommand(uint32_t id, ThreadedStreamBuffer& stream);
    bool RunTextureCommand(uint32_t id, ThreadedStreamBuffer& stream);
    bool RunFrameCommand(uint32_t id, ThreadedStreamBuffer& stream);
    bool RunComputeCommand(uint32_t id, ThreadedStreamBuffer& stream);
    bool RunJobCommand(uint32_t id, ThreadedStreamBuffer& stream);
    bool RunServiceCommand(uint32_t id, ThreadedStreamBuffer& stream);
    // A block that always travels in chunks, collected in the scratch area.
    const void* ReadStreamed(ThreadedStreamBuffer& stream, unsigned size);
    // A name string of length bytes, its zero byte included; points into the stream.
    const char* ReadName(ThreadedStreamBuffer& stream, unsigned length);

    dynamic_array<uint8_t, 16> m_Scratch;
    Semaphore m_Events[kEventCount];
    Semaphore m_Reply;
    Mutex m_StatsLock;
    GfxDeviceStats m_LastFrameStats;
    GfxDevice* m_RealDevice;
    Thread* m_Thread;
    ThreadedStreamBuffer* m_CurrentStream;
    ThreadedStreamBuffer* m_MainStream;
    ThreadedStreamBuffer* m_PlaybackStreams;
    ThreadedDisplayList** m_PlayingLists;
    int m_DisplayListDepth;
    int m_LevelCount;
    int m_CommandsSinceRelease;
    std::atomic<uint32_t> m_CompletedCPUFences;
    size_t m_ReadPositionAtFinish;
    // Written by the render thread only, read from others: a relaxed load and store each.
    std::atomic<unsigned> m_CommandCounts[kGfxCommandIdCount];
    bool m_Quit;

    static std::atomic<int> s_LastCommand;
};

GfxDeviceWorker* CreateGfxDeviceWorker(int levels, ThreadedStreamBuffer* stream);
