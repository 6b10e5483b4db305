#pragma once

#include <cstdint>

// The host's SDL 1.2 build as the engine calls it: start-up, the video mode and the event queue,
// with the host's GLES extension (attributes and buffer swap). The stand-in keeps its own event
// queue and video-mode record; the GLES calls go to a backend that the EGL layer installs, and
// without one they only record. HostSDLTest scripts answers and failures.
namespace HostSDL
{
enum InitFlags : uint32_t
{
    kInitAudio = 0x10,
    kInitVideo = 0x20
};

enum EventType : uint8_t
{
    kEventNone = 0,
    kEventKeyDown = 2,
    kEventKeyUp = 3,
    kEventMouseMotion = 4,
    kEventMouseButtonDown = 5,
    kEventMouseButtonUp = 6,
    kEventQuit = 12,
    // The host's own kinds.
    kEventTwoHand = 21,
    kEventRawTouch = 22,
    kEventSensor = 23,
    kEventCursorRecentre = 24
};

enum EventStateAction
{
    kEventStateQuery = -1,
    kEventStateIgnore = 0,
    kEventStateEnable = 1
};

// One host event: the type in byte 0 and the kind's fields at fixed byte offsets after it. The
// record is wide enough for every kind, including user events that carry two pointers on a
// 64-bit machine.
struct Event
{
    alignas(8) uint8_t bytes[32];

    uint8_t Type() const { return bytes[0]; }
};
static_assert(sizeof(Event) >= 28, "every host event kind fits one record");

struct Surface
{
    int width;
    int height;
    int bitsPerPixel;
    uint32_t flags;
};

struct VideoInfo
{
    int currentWidth;
    int currentHeight;
};

// 0 on success.
int Init(uint32_t flags);
void Quit();
// Null when the mode cannot be set (and with it the GLES surface).
Surface* SetVideoMode(int width, int height, int bitsPerPixel, uint32_t flags);
// The size of the mode last set; zero before any.
const VideoInfo* GetVideoInfo();
void FreeSurface(Surface* surface);

// Previous state of the type; kEventStateQuery only asks. Ignored types are not queued.
int EventState(uint8_t type, int state);
// 0 when queued, -1 when the queue is full or the type is ignored.
int PushEvent(const Event& event);
// 1 when an event was taken into *event, 0 when the queue was empty.
int PollEvent(Event* event);

enum
{
    kGLESAttributeCount = 15
};
// 0 on success, -1 for an attribute outside 0..14.
int GLES_SetAttribute(int attribute, int value);
int GLES_GetAttribute(int attribute);
void GLES_SwapBuffers();

// The GL context and drawing surface behind the video mode: created when a mode is set, with
// the attributes set so far, and presented by GLES_SwapBuffers.
class GLESBackend
{
public:
    virtual bool CreateSurface(int width, int height, const int (&attributes)[kGLESAttributeCount]) = 0;
    virtual void DestroySurface() = 0;
    virtual void SwapBuffers() = 0;

protected:
    ~GLESBackend() { }
};
// Null removes it.
void SetGLESBackend(GLESBackend* backend);
} // namespace HostSDL

// Scripts the stand-in's answers and reads back what the engine asked of it.
struct HostSDLTest
{
    // No failures, an empty queue, every type enabled, no mode, attributes 0, counters 0.
    static void Reset();
    static void SetInitFails(bool fails);
    static void SetVideoModeFails(bool fails);
    // What GetVideoInfo reports after a mode is set, when it differs from the request; 0 keeps the
    // requested size.
    static void SetReportedVideoSize(int width, int height);
    static uint32_t GetInitFlags();
    static int GetQuitCount();
    static int GetSwapCount();
    static int GetPendingEventCount();
    // The last mode asked for (set or not); zero before any request.
    static HostSDL::Surface GetLastVideoModeRequest();
};
