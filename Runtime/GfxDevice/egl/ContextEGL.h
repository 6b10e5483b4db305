#pragma once

#include "Runtime/Core/Threads/Mutex.h"

#include <EGL/egl.h>

// An EGL context the engine owns. Setters mark it for re-creation; Update creates it again when
// marked. Every operation holds the object's mutex.
class ContextEGL
{
public:
    typedef void (*PreCreateCallback)(EGLDisplay display, EGLConfig config);
    typedef void (*PostCreateCallback)(EGLDisplay display, EGLConfig config, EGLContext context);

    ContextEGL();
    ~ContextEGL();

    // Takes display, client version and config and creates the context; true when one exists.
    bool Initialize(EGLDisplay display, int clientVersion, EGLConfig config);
    // Forgets everything (the context is not destroyed): no display, no config, EGL_NONE version.
    void Reset();
    void ResetCallbacks();

    // Each setter reports whether the value changed; a change marks the context for re-creation.
    bool SetConfig(EGLConfig config);
    bool SetLinkedContext(EGLContext shared);
    void Invalidate();

    // Re-creates the context when marked; true when a context exists afterwards.
    bool Update();
    void DestroyContext();
    // DestroyContext, then Reset.
    void Destroy();

    bool IsInitialized() const;
    bool IsValid() const;
    bool NeedsUpdate() const;

    EGLDisplay GetDisplay() const { return m_Display; }
    EGLConfig GetConfig() const { return m_Config; }
    EGLContext GetContext() const { return m_Context; }
    int GetClientVersion() const { return m_ClientVersion; }

    // Each returns the callback it replaces.
    PreCreateCallback OnPreCreateContext(PreCreateCallback callback);
    PostCreateCallback OnPostCreateContext(PostCreateCallback callback);

private:
    EGLDisplay m_Display;
    EGLConfig m_Config;
    EGLContext m_Context;
    int m_ClientVersion;
    EGLContext m_LinkedContext;
    bool m_NeedsUpdate;
    PreCreateCallback m_PreCreate;
    PostCreateCallback m_PostCreate;
    mutable Mutex m_Mutex;
};
