#pragma once

#include <map>

class ApiGLES;
class GfxFramebufferGLES;

// One framebuffer manager and one default vertex array per platform GL context. The public
// fields describe the current context to the GL state cache (they are all a bare record, such as
// a test's, holds).
class GfxContextGLES
{
public:
    struct Instance;

    GfxContextGLES() = default;
    ~GfxContextGLES();
    GfxContextGLES(const GfxContextGLES&) = delete;
    GfxContextGLES& operator=(const GfxContextGLES&) = delete;

    // Handle 1 names the first context ever made current (once one is known).
    Instance* MakeCurrent(ApiGLES& api, void* handle);
    Instance* GetCurrent() const { return m_Current; }
    GfxFramebufferGLES& GetFramebuffer() const;
    unsigned GetDefaultVertexArray() const;
    // After a context loss: every manager forgets its framebuffers; no context is current.
    void Invalidate(ApiGLES& api);
    // The other contexts delete the surface's framebuffers when they next become current.
    void AddRenderSurfaceToDeferredFBOInvalidateList(const struct RenderSurfaceGLES* surface);

    // The platform's handle of the current context (the EGL context here).
    void* nativeContext = nullptr;
    unsigned defaultFramebuffer = 0;
    unsigned defaultVertexArray = 0;

private:
    std::map<void*, Instance*> m_Instances;
    void* m_CurrentHandle = nullptr;
    Instance* m_Current = nullptr;
    void* m_PrimaryHandle = nullptr;
    Instance* m_Primary = nullptr;
};
