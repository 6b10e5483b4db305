#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/BlitFramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <map>

class ApiGLES;
class ColorRGBAf;
class GfxContextGLES;

// What tells two framebuffer objects apart: the attachments' GL objects, the level and the face.
struct GLESRenderTargetSetup
{
    enum
    {
        kMaxColors = GfxRenderTargetSetup::kMaxColorTargets
    };

    GLESRenderTargetSetup() = default;
    explicit GLESRenderTargetSetup(const GfxRenderTargetSetup& setup);
    bool operator<(const GLESRenderTargetSetup& other) const;
    bool operator==(const GLESRenderTargetSetup& other) const { return !(*this < other) && !(other < *this); }

    uint32_t colorCount = 0;
    TextureID colorTextures[kMaxColors] = {};
    uint32_t colorRenderbuffers[kMaxColors] = {};
    TextureID depthTexture = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t depthStencilRenderbuffer = 0;
    int32_t mipLevel = 0;
    int32_t cubeFace = 0;
    uint8_t hasDepth = 0;
};

namespace gles
{
// One colour (or none) and one depth surface, level 0, no face, no load or store actions.
void FillRenderTargetSetup(GfxRenderTargetSetup* setup, RenderSurfaceBase* color, RenderSurfaceBase* depth);
} // namespace gles

// The render targets of one GL context: one framebuffer object per distinct attachment set, made
// on first use and kept, and the binding, viewport and scissor brought to GL only when something
// is drawn, cleared or read.
class GfxFramebufferGLES
{
public:
    enum Builtin
    {
        kDefault = 0,
        kPending = 1,
        kCurrent = 2
    };

    GfxFramebufferGLES(ApiGLES& api, void* owner);
    ~GfxFramebufferGLES();
    GfxFramebufferGLES(const GfxFramebufferGLES&) = delete;
    GfxFramebufferGLES& operator=(const GfxFramebufferGLES&) = delete;

    // The back buffer's records; a name of all ones asks for a framebuffer made for them.
    void SetupDefaultFramebuffer(RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut, unsigned name);
    void EnsureDefaultFBOInited();
    unsigned GetFramebufferName(const GfxRenderTargetSetup& setup);

    unsigned Activate(const GfxRenderTargetSetup& setup);
    unsigned Activate(Builtin which, bool discardLoad);
    // Before a draw, clear or read: binds the pending set-up and applies viewport and scissor.
    void Prepare();
    void MakeCurrentFramebuffer(Builtin which);
    void FallbackToValidFramebufferState();

    void SetViewport(const RectT<int>& rect);
    void SetScissor(const RectT<int>& rect);
    void ApplyViewport();
    void ApplyScissor();

    // Flags: 1 colour, 2 depth, 4 stencil.
    void Clear(unsigned flags, const ColorRGBAf& color, float depth, int stencil);

    void InvalidateAttachments();
    void InvalidateAttachments(const bool* colors, bool depth);
    void TryInvalidateDefaultFramebufferDepth();

    // Deletes the framebuffers that use the surface and its GL objects.
    void ReleaseFramebuffer(RenderSurfaceBase* surface, GfxContextGLES* context);
    void AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceGLES* surface);
    void ProcessInvalidatedRenderSurfaces();
    // The GL objects went with the context: forget every framebuffer.
    void Invalidate();
    void InvalidateActiveFramebufferState();
    void ActiveContextChanged(RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut);

    // The blit program, built on first use (keeping the sampled alpha, no conversion).
    gles::BlitFramebufferDrawQuad& BlitQuad();

    unsigned GetCurrentFramebufferName() const { return m_CurrentName; }
    unsigned GetPendingFramebufferName() const { return m_PendingName; }
    const GfxRenderTargetSetup& GetCurrentSetup() const { return m_Current; }
    const GfxRenderTargetSetup& GetPendingSetup() const { return m_Pending; }
    unsigned GetSamplesCount() const { return m_SampleCount; }
    unsigned GetDefaultFramebufferName() const { return m_DefaultName; }
    size_t GetCachedFramebufferCount() const { return m_Cache.size(); }
    RenderSurfaceGLES* GetDefaultColor() { return &m_DefaultColor; }
    RenderSurfaceGLES* GetDefaultDepth() { return &m_DefaultDepth; }

private:
    unsigned CreateFramebuffer(const GfxRenderTargetSetup& setup);
    void DeleteFramebuffer(unsigned name, bool hasDepth);
    bool SetupRefersTo(const GLESRenderTargetSetup& key, TextureID texture, uint32_t renderbuffer) const;
    void DeleteFramebuffersUsing(TextureID texture, uint32_t renderbuffer, uint32_t stencil);

    ApiGLES& m_Api;
    void* m_Owner;
    std::map<GLESRenderTargetSetup, unsigned> m_Cache;
    unsigned m_SampleCount;
    GfxRenderTargetSetup m_Default;
    GfxRenderTargetSetup m_Current;
    unsigned m_CurrentName;
    RectT<int> m_AppliedViewport;
    RectT<int> m_AppliedScissor;
    bool m_CurrentValid;
    GfxRenderTargetSetup m_Pending;
    unsigned m_PendingName;
    RectT<int> m_RequestedViewport;
    RectT<int> m_RequestedScissor;
    bool m_PendingValid;
    bool m_Dirty;
    gles::BlitFramebufferDrawQuad m_BlitQuad;
    unsigned m_DefaultName;
    RenderSurfaceGLES m_DefaultColor;
    RenderSurfaceGLES m_DefaultDepth;
    dynamic_array<TextureID> m_DeferredTextures;
    dynamic_array<uint32_t> m_DeferredRenderbuffers;
    bool m_DefaultRegistered;
};
