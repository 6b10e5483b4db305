#pragma once

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/egl/ContextEGL.h"
#include "Runtime/GfxDevice/egl/WindowSurfaceEGL.h"

#include <EGL/egl.h>

// A context with its window surface: presentation, vsync, and recovery from lost surfaces and
// contexts. The surface is made on the platform's native window (an X11 Window here) by the next
// HandleInvalidState. Every public operation holds the object's mutex.
class WindowContextEGL
{
public:
    typedef WindowSurfaceEGL::PreCreateCallback PreCreateSurfaceCallback;
    typedef WindowSurfaceEGL::PostCreateCallback PostCreateSurfaceCallback;
    typedef void (*PresentCallback)();
    typedef void (*PostUpdateContextCallback)(bool result);

    WindowContextEGL();
    ~WindowContextEGL();

    void Initialize(EGLDisplay display, int clientVersion, EGLConfig config, EGLNativeWindowType window);
    void Reset();
    void ResetCallbacks();
    void InvalidateSurface();
    bool SetConfig(EGLConfig config);
    bool SetTargetWindow(EGLNativeWindowType window);
    bool SetLinkedContext(EGLContext shared);
    void GetResolution(int& width, int& height) const;
    void GetVSyncIntervalRange(int& minimum, int& maximum) const;

    bool IsValid() const;
    bool IsCurrent() const;
    bool Acquire();
    bool Release();
    // Re-creates what is marked; newContext is the context made now, or null. True when a context
    // exists and the surface needs nothing.
    bool HandleInvalidState(EGLContext* newContext);
    bool Present();
    // The interval used, clamped to the config's range, or -1.
    int SetVSyncInterval(int interval);
    void DestroyContext();
    void DestroySurface();
    void Destroy();

    PreCreateSurfaceCallback OnPreCreateWindowSurface(PreCreateSurfaceCallback callback);
    PostCreateSurfaceCallback OnPostCreateWindowSurface(PostCreateSurfaceCallback callback);
    PresentCallback OnPrePresentContext(PresentCallback callback);
    PresentCallback OnPostPresentContext(PresentCallback callback);
    PostUpdateContextCallback OnPostUpdateContext(PostUpdateContextCallback callback);

    EGLSurface GetSurface() const { return m_WindowSurface.GetSurface(); }
    ContextEGL& GetContext() { return m_Context; }
    WindowSurfaceEGL& GetWindowSurface() { return m_WindowSurface; }

private:
    bool HasSurfaceAndContext() const;

    EGLDisplay m_Display;
    EGLConfig m_Config;
    // The surface with its window, size, creation callbacks and re-creation mark.
    WindowSurfaceEGL m_WindowSurface;
    ContextEGL m_Context;
    int m_MinSwapInterval;
    int m_MaxSwapInterval;
    PresentCallback m_PrePresent;
    PresentCallback m_PostPresent;
    PostUpdateContextCallback m_PostUpdateContext;
    mutable Mutex m_Mutex;
};
