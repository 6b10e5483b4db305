#include "Runtime/GfxDevice/egl/FrameThrottleEGL.h"

#include "Runtime/GfxDevice/egl/EGLFunctions.h"

namespace
{
bool HasFences(const EGLFunctions& egl)
{
    return egl.CreateSync != nullptr && egl.ClientWaitSync != nullptr && egl.DestroySync != nullptr;
}
} // namespace

void FrameThrottleEGL::FramePresented(EGLDisplay display)
{
    const EGLFunctions& egl = GetEGLFunctions();
    if (!HasFences(egl) || display == EGL_NO_DISPLAY)
        return;
    EGLSync& slot = m_Fences[m_Next];
    if (slot != EGL_NO_SYNC)
    {
        // The flush bit makes sure the fence's own commands reach the GPU, so the wait cannot
        // stall on work nobody submitted.
        egl.ClientWaitSync(display, slot, EGL_SYNC_FLUSH_COMMANDS_BIT, EGL_FOREVER);
        egl.DestroySync(display, slot);
    }
    slot = egl.CreateSync(display, EGL_SYNC_FENCE, nullptr);
    m_Next = (m_Next + 1) % kFramesInFlight;
}

void FrameThrottleEGL::Release(EGLDisplay display)
{
    const EGLFunctions& egl = GetEGLFunctions();
    for (EGLSync& fence : m_Fences)
    {
        if (fence != EGL_NO_SYNC && egl.DestroySync != nullptr)
            egl.DestroySync(display, fence);
        fence = EGL_NO_SYNC;
    }
    m_Next = 0;
}

int FrameThrottleEGL::GetPendingFenceCount() const
{
    int count = 0;
    for (EGLSync fence : m_Fences)
        count += fence != EGL_NO_SYNC ? 1 : 0;
    return count;
}
