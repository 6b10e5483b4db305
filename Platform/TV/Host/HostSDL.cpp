#include "Platform/TV/Host/HostSDL.h"

#include "Platform/TV/Host/HostEventFeed.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
// SDL 1.2's queue holds 128 events; the host's build keeps that size.
const int kEventQueueCapacity = 128;

struct VideoState
{
    HostSDL::Surface surface = {};
    bool surfaceLive = false;
    HostSDL::Surface lastRequest = {};
    HostSDL::VideoInfo info = {};
    int reportedWidth = 0;
    int reportedHeight = 0;
    bool modeFails = false;
    int attributes[HostSDL::kGLESAttributeCount] = {};
    HostSDL::GLESBackend* backend = nullptr;
};

// Events are pushed from any thread (the engine pushes its own recentre request, the host's
// threads theirs) and polled on the main thread.
struct EventQueue
{
    std::mutex mutex;
    HostSDL::Event ring[kEventQueueCapacity];
    int head = 0;
    int count = 0;
    bool ignored[256] = {};
};

VideoState s_Video;
EventQueue s_Events;
std::atomic<bool> s_InitFails { false };
std::atomic<uint32_t> s_InitFlags { 0 };
std::atomic<int> s_QuitCount { 0 };
std::atomic<int> s_SwapCount { 0 };
} // namespace

namespace HostSDL
{
int Init(uint32_t flags)
{
    if (s_InitFails.load())
        return -1;
    s_InitFlags.store(s_InitFlags.load() | flags);
    // Off the TV a host stand-in may feed the events the host's threads would push.
    if ((flags & kInitVideo) != 0)
        HostEventFeed::StartFromEnvironment();
    return 0;
}

void Quit()
{
    s_QuitCount.fetch_add(1);
    s_InitFlags.store(0);
}

Surface* SetVideoMode(int width, int height, int bitsPerPixel, uint32_t flags)
{
    s_Video.lastRequest = Surface { width, height, bitsPerPixel, flags };
    if (s_Video.modeFails || width <= 0 || height <= 0)
        return nullptr;
    if (s_Video.surfaceLive && s_Video.backend != nullptr)
        s_Video.backend->DestroySurface();
    s_Video.surfaceLive = false;
    const int shownWidth = s_Video.reportedWidth > 0 ? s_Video.reportedWidth : width;
    const int shownHeight = s_Video.reportedHeight > 0 ? s_Video.reportedHeight : height;
    if (s_Video.backend != nullptr && !s_Video.backend->CreateSurface(shownWidth, shownHeight, s_Video.attributes))
        return nullptr;
    s_Video.surface = Surface { shownWidth, shownHeight, bitsPerPixel, flags };
    s_Video.info = VideoInfo { shownWidth, shownHeight };
    s_Video.surfaceLive = true;
    return &s_Video.surface;
}

const VideoInfo* GetVideoInfo()
{
    return &s_Video.info;
}

void FreeSurface(Surface* surface)
{
    if (surface != &s_Video.surface || !s_Video.surfaceLive)
        return;
    if (s_Video.backend != nullptr)
        s_Video.backend->DestroySurface();
    s_Video.surfaceLive = false;
}

int EventState(uint8_t type, int state)
{
    std::lock_guard<std::mutex> lock(s_Events.mutex);
    const int previous = s_Events.ignored[type] ? kEventStateIgnore : kEventStateEnable;
    if (state == kEventStateIgnore || state == kEventStateEnable)
        s_Events.ignored[type] = state == kEventStateIgnore;
    return previous;
}

int PushEvent(const Event& event)
{
    std::lock_guard<std::mutex> lock(s_Events.mutex);
    if (s_Events.ignored[event.Type()] || s_Events.count == kEventQueueCapacity)
        return -1;
    s_Events.ring[(s_Events.head + s_Events.count) % kEventQueueCapacity] = event;
    ++s_Events.count;
    return 0;
}

int PollEvent(Event* event)
{
    std::lock_guard<std::mutex> lock(s_Events.mutex);
    if (s_Events.count == 0)
        return 0;
    if (event != nullptr)
        *event = s_Events.ring[s_Events.head];
    s_Events.head = (s_Events.head + 1) % kEventQueueCapacity;
    --s_Events.count;
    return 1;
}

int GLES_SetAttribute(int attribute, int value)
{
    if (attribute < 0 || attribute >= kGLESAttributeCount)
        return -1;
    s_Video.attributes[attribute] = value;
    return 0;
}

int GLES_GetAttribute(int attribute)
{
    return attribute < 0 || attribute >= kGLESAttributeCount ? 0 : s_Video.attributes[attribute];
}

void GLES_SwapBuffers()
{
    s_SwapCount.fetch_add(1);
    if (s_Video.backend != nullptr && s_Video.surfaceLive)
        s_Video.backend->SwapBuffers();
}

void SetGLESBackend(GLESBackend* backend)
{
    s_Video.backend = backend;
}
} // namespace HostSDL

void HostSDLTest::Reset()
{
    HostSDL::GLESBackend* backend = s_Video.backend;
    s_Video = VideoState();
    s_Video.backend = backend;
    {
        std::lock_guard<std::mutex> lock(s_Events.mutex);
        s_Events.head = 0;
        s_Events.count = 0;
        std::memset(s_Events.ignored, 0, sizeof(s_Events.ignored));
    }
    s_InitFails.store(false);
    s_InitFlags.store(0);
    s_QuitCount.store(0);
    s_SwapCount.store(0);
}

void HostSDLTest::SetInitFails(bool fails)
{
    s_InitFails.store(fails);
}

void HostSDLTest::SetVideoModeFails(bool fails)
{
    s_Video.modeFails = fails;
}

void HostSDLTest::SetReportedVideoSize(int width, int height)
{
    s_Video.reportedWidth = width;
    s_Video.reportedHeight = height;
}

uint32_t HostSDLTest::GetInitFlags()
{
    return s_InitFlags.load();
}

int HostSDLTest::GetQuitCount()
{
    return s_QuitCount.load();
}

int HostSDLTest::GetSwapCount()
{
    return s_SwapCount.load();
}

int HostSDLTest::GetPendingEventCount()
{
    std::lock_guard<std::mutex> lock(s_Events.mutex);
    return s_Events.count;
}

HostSDL::Surface HostSDLTest::GetLastVideoModeRequest()
{
    return s_Video.lastRequest;
}
