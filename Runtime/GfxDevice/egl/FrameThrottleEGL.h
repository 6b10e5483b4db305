#pragma once

#include <EGL/egl.h>

// Keeps the CPU at most a fixed number of presented frames ahead of the GPU. A display's swap
// blocks once every buffer of its chain is queued, which is what paces a game on the TV; a
// pbuffer's swap never blocks, so without this the rasteriser falls behind by however many frames
// the CPU can issue and a quit waits for all of them to drain. Each present leaves a fence; the
// next present into the same slot waits for it first.
class FrameThrottleEGL
{
public:
    enum
    {
        kFramesInFlight = 2
    };

    FrameThrottleEGL() = default;
    ~FrameThrottleEGL() = default;
    FrameThrottleEGL(const FrameThrottleEGL&) = delete;
    FrameThrottleEGL& operator=(const FrameThrottleEGL&) = delete;

    // Called with the presenting context current, right after its swap. Does nothing when the
    // EGL library has no fences.
    void FramePresented(EGLDisplay display);
    // Waits for nothing and forgets every fence; called before the surface or context goes.
    void Release(EGLDisplay display);

    int GetPendingFenceCount() const;

private:
    EGLSync m_Fences[kFramesInFlight] = {};
    int m_Next = 0;
};
