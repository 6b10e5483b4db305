#pragma once

#include "Runtime/Core/Threads/Mutex.h"

#include <EGL/egl.h>

// An EGL window surface the engine owns, on the platform's native window (an X11 Window here).
// Setters mark it for re-creation; Update creates it again when marked. Every operation holds the
// object's mutex.
class WindowSurfaceEGL
{
public:
    typedef void (*PreCreateCallback)(EGLDisplay display, EGLNativeWindowType window, EGLConfig config);
    typedef void (*PostCreateCallback)(
        EGLDisplay display, EGLNativeWindowType window, EGLConfig config, EGLSurface surface);

    WindowSurfaceEGL();
    ~WindowSurfaceEGL();

    // Takes display, config and window and creates the surface; true when one exists.
    bool Initialize(EGLDisplay display, EGLConfig config, EGLNativeWindowType window);
    // Takes display, config and window and marks the surface for creation by the next Update.
    void Assign(EGLDisplay display, EGLConfig config, EGLNativeWindowType window);
    // Forgets everything (the surface is not destroyed).
    void Reset();
    void ResetCallbacks();

    // Each setter reports whether the value changed; a change marks the surface for re-creation.
    bool SetConfig(EGLConfig config);
    bool SetWindow(EGLNativeWindowType window);
    void Invalidate();

    // Re-creates the surface when marked and reads its size; true when a surface exists afterwards.
    bool Update();
    void DestroySurface();
    // DestroySurface, then Reset.
    void Destroy();

    void GetResolution(int& width, int& height) const;
    bool IsInitialized() const;
    bool IsValid() const;
    bool NeedsUpdate() const;

    EGLDisplay GetDisplay() const { return m_Display; }
    EGLConfig GetConfig() const { return m_Config; }
    EGLSurface GetSurface() const { return m_Surface; }
    EGLNativeWindowType GetWindow() const { return m_Window; }

    // Each returns the callback it replaces.
    PreCreateCallback OnPreCreateSurface(PreCreateCallback callback);
    PostCreateCallback OnPostCreateSurface(PostCreateCallback callback);

private:
    EGLDisplay m_Display;
    EGLConfig m_Config;
    EGLSurface m_Surface;
    EGLNativeWindowType m_Window;
    int m_Width;
    int m_Height;
    PreCreateCallback m_PreCreate;
    PostCreateCallback m_PostCreate;
    bool m_NeedsUpdate;
    mutable Mutex m_Mutex;
};
