#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

#include <new>

std::atomic<int> GfxDeviceWorker::s_LastCommand(0);

GfxDeviceWorker* CreateGfxDeviceWorker(int levels, ThreadedStreamBuffer* stream)
{
    return VELTO_NEW(GfxDeviceWorker, kMemGfxDevice)(levels, stream);
}

GfxDeviceWorker::GfxDeviceWorker(int levels, ThreadedStreamBuffer* stream)
    : m_Scratch(kMemDynamicArray)
    , m_RealDevice(nullptr)
    , m_Thread(nullptr)
    , m_CurrentStream(stream)
    , m_MainStream(stream)
    , m_DisplayListDepth(0)
    , m_LevelCount(levels)
    , m_CommandsSinceRelease(0)
    , m_CompletedCPUFences(0)
    , m_ReadPositionAtFinish(0)
    , m_CommandCounts()
    , m_Quit(false)
{
    m_LastFrameStats.ResetFrame();
    void* streams = VELTO_MALLOC_ALIGNED(kMemGfxThread, sizeof(ThreadedStreamBuffer) * levels, 64);
    m_PlaybackStreams = static_cast<ThreadedStreamBuffer*>(streams);
    for (int i = 0; i < levels; ++i)
        new (&m_PlaybackStreams[i]) ThreadedStreamBuffer();
    m_PlayingLists = static_cast<ThreadedDisplayList**>(VELTO_MALLOC(kMemGfxThread, sizeof(void*) * levels));
    for (int i = 0; i < levels; ++i)
        m_PlayingLists[i] = nullptr;
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    const bool hadThread = m_Thread != nullptr;
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        VELTO_DELETE(m_Thread, kMemGfxThread);
        m_Thread = nullptr;
    }
    if (m_RealDevice != nullptr)
    {
        // The render thread gave the device up as it left; its objects go on this thread.
        if (hadThread)
            m_RealDevice->AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
        if (GetUncheckedRealGfxDevice() == m_RealDevice)
            DestroyRealGfxDevice();
        m_RealDevice = nullptr;
    }
    for (int i = 0; i < m_LevelCount; ++i)
        m_PlaybackStreams[i].~ThreadedStreamBuffer();
    VELTO_FREE(kMemGfxThread, m_PlaybackStreams);
    VELTO_FREE(kMemGfxThread, m_PlayingLists);
}

GfxDevice* GfxDeviceWorker::Startup(GfxDeviceRenderer renderer, bool runThread, bool deviceFlag)
{
    GfxDevice* device = CreateRealGfxDevice(renderer, deviceFlag);
    if (device == nullptr)
        return nullptr;
    m_RealDevice = device;
    ::SetRealGfxDevice(device);
    if (!runThread)
        return device;
    m_Thread = VELTO_NEW(Thread, kMemGfxThread)();
    m_Thread->SetName("VeltoGfxDeviceWorker");
    device->ReleaseThreadOwnership();
    m_Thread->Run(RunGfxDeviceWorker, this, 0, GetDeviceWorkerProcessor());
    m_Thread->SetPriority(static_cast<ThreadPriority>(GetDeviceWorkerPriority()));
    return device;
}

void* GfxDeviceWorker::RunGfxDeviceWorker(void* data)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(data);
    GfxDevice* device = worker->m_RealDevice;
    device->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    static_cast<GfxThreadableDevice*>(device)->OnDeviceCreated(true);
    worker->Run();
    device->ReleaseThreadOwnership();
    return nullptr;
}

// Commands that release nothing (state changes) could otherwise fill the whole ring unreleased,
// and a writer waiting for room would then wait for a reader that waits for data.
const int kMaxCommandsBetweenReleases = 32;

void GfxDeviceWorker::Run()
{
    while (!m_Quit)
    {
        ThreadedStreamBuffer& stream = *m_CurrentStream;
        RunCommand(stream);
        if (&stream == m_MainStream && ++m_CommandsSinceRelease >= kMaxCommandsBetweenReleases)
        {
            stream.ReadReleaseData();
            m_CommandsSinceRelease = 0;
        }
    }
}

void GfxDeviceWorker::RunCommandExt(int lastCommand, int command, ThreadedStreamBuffer& stream)
{
    (void)stream;
    ErrorStringMsg("Gfx command not handled: %d (Last command: %d)", command, lastCommand);
}

unsigned GfxDeviceWorker::GetCommandCount(uint32_t id) const
{
    return id >= kGfxCmd_First && id <= kGfxCmd_Last
        ? m_CommandCounts[id - kGfxCmd_First].load(std::memory_order_relaxed)
        : 0;
}

void GfxDeviceWorker::WaitOnCPUFence(unsigned fence)
{
    while (static_cast<int32_t>(fence - m_CompletedCPUFences.load()) > 0)
        WaitForEvent(kEventCPUFence);
}

void GfxDeviceWorker::GetLastFrameStats(GfxDeviceStats& out)
{
    Mutex::AutoLock lock(m_StatsLock);
    out.CopyAllDrawStats(m_LastFrameStats);
}

const void* GfxDeviceWorker::ReadBufferData(ThreadedStreamBuffer& stream, int size, bool byReference)
{
    if (byReference)
    {
        const void* address = gfxcmd::ReadPiece<const void*>(stream);
        stream.ReadReleaseData();
        return address;
    }
    if (static_cast<size_t>(size) > stream.GetMaxNonStreamSize() && m_DisplayListDepth <= 0)
    {
        if (m_Scratch.capacity() != static_cast<size_t>(size))
            m_Scratch.clear();
        m_Scratch.resize_uninitialized(size);
        stream.ReadStreamingData(m_Scratch.data(), size, 4, kGfxStreamChunkSize);
        return m_Scratch.data();
    }
    stream.ReadReleaseData();
    return gfxcmd::ReadPieceBytes(stream, size);
}

void GfxDeviceWorker::ReadBufferDataComplete()
{
    m_Scratch.clear();
}

void GfxDeviceWorker::BeginDisplayList(ThreadedDisplayList* list)
{
    if (m_DisplayListDepth >= m_LevelCount)
    {
        // Deeper than the playback levels: skip the call rather than run past the arrays.
        ErrorStringMsg("Display list nested deeper than %d levels; the call is skipped", m_LevelCount);
        list->Release();
        return;
    }
    m_PlayingLists[m_DisplayListDepth] = list;
    ThreadedStreamBuffer& playback = m_PlaybackStreams[m_DisplayListDepth];
    playback.CreateReadOnly(list->GetData(), list->GetSize());
    m_CurrentStream = &playback;
    ++m_DisplayListDepth;
}

void GfxDeviceWorker::EndDisplayList()
{
    if (m_DisplayListDepth <= 0)
        return;
    --m_DisplayListDepth;
    ThreadedDisplayList* list = m_PlayingLists[m_DisplayListDepth];
    m_PlayingLists[m_DisplayListDepth] = nullptr;
    m_CurrentStream = m_DisplayListDepth > 0 ? &m_PlaybackStreams[m_DisplayListDepth - 1] : m_MainStream;
    if (list != nullptr)
        list->Release();
}

void GfxDeviceWorker::CallImmediate(ThreadedDisplayList* list)
{
    list->AddRef();
    const int outer = m_DisplayListDepth;
    BeginDisplayList(list);
    while (m_DisplayListDepth > outer)
        RunCommand(*m_CurrentStream);
}

void GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& stream)
{
    const uint32_t id = gfxcmd::ReadPiece<uint32_t>(stream);
    bool handled = id >= kGfxCmd_First && id <= kGfxCmd_Last;
    if (handled)
    {
        handled = RunStateCommand(id, stream) || RunGeometryCommand(id, stream) || RunTextureCommand(id, stream)
            || RunFrameCommand(id, stream) || RunComputeCommand(id, stream) || RunJobCommand(id, stream)
            || RunServiceCommand(id, stream);
    }
    if (handled)
    {
        std::atomic<unsigned>& count = m_CommandCounts[id - kGfxCmd_First];
        count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    else
        RunCommandExt(s_LastCommand.load(), static_cast<int>(id), stream);
    s_LastCommand.store(static_cast<int>(id));
}
