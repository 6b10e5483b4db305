#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceTexturesGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferLabelGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const uint8_t kLoadActionDontCare = 2;
const uint8_t kStoreActionDiscard = 1;

RenderSurfaceGLES* AsGLES(RenderSurfaceHandle handle)
{
    return static_cast<RenderSurfaceGLES*>(handle.object);
}

bool ClearsOnDontCare(const GraphicsCapsGLES& caps)
{
    return caps.isPowerVR || caps.isMali;
}

// The target a 2D surface's texture is attached by: a multisampled texture has one of its own.
GLenum TextureTarget(const ApiGLES& api, const RenderSurfaceGLES& surface)
{
    return api.IsMultisampledTexture(surface.dim, surface.samples) ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
}

void ResetBackBufferRecord(RenderSurfaceGLES& record, bool color)
{
    memset(&record, 0, sizeof(record));
    record.samples = 1;
    record.dim = kTexDim2D;
    record.colorSurface = color ? 1 : 0;
    record.backBuffer = 1;
}
} // namespace

GLESRenderTargetSetup::GLESRenderTargetSetup(const GfxRenderTargetSetup& setup)
{
    const int count = std::min<int>(setup.colorCount, kMaxColors);
    colorCount = static_cast<uint32_t>(std::max(count, 0));
    if (colorCount == 1 && gles::IsDummySurface(setup.color[0].object))
        colorCount = 0;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        const RenderSurfaceGLES* color = AsGLES(setup.color[i]);
        if (color == nullptr)
            continue;
        colorTextures[i] = color->textureID;
        colorRenderbuffers[i] = color->renderbuffer;
    }
    const RenderSurfaceGLES* depth = AsGLES(setup.depth);
    hasDepth = depth != nullptr && !gles::IsDummySurface(depth) ? 1 : 0;
    if (hasDepth)
    {
        depthTexture = depth->textureID;
        depthRenderbuffer = depth->renderbuffer;
        depthStencilRenderbuffer = depth->stencilRenderbuffer;
    }
    mipLevel = setup.mipLevel;
    cubeFace = setup.cubemapFace;
}

bool GLESRenderTargetSetup::operator<(const GLESRenderTargetSetup& other) const
{
    if (colorCount != other.colorCount)
        return colorCount < other.colorCount;
    for (uint32_t i = 0; i < colorCount && i < kMaxColors; ++i)
    {
        if (colorTextures[i] != other.colorTextures[i])
            return static_cast<uint32_t>(colorTextures[i]) < static_cast<uint32_t>(other.colorTextures[i]);
        if (colorRenderbuffers[i] != other.colorRenderbuffers[i])
            return colorRenderbuffers[i] < other.colorRenderbuffers[i];
    }
    if (hasDepth != other.hasDepth)
        return static_cast<int8_t>(hasDepth) < static_cast<int8_t>(other.hasDepth);
    if (hasDepth)
    {
        if (depthRenderbuffer != other.depthRenderbuffer)
            return depthRenderbuffer < other.depthRenderbuffer;
        if (depthTexture != other.depthTexture)
            return static_cast<uint32_t>(depthTexture) < static_cast<uint32_t>(other.depthTexture);
        if (depthStencilRenderbuffer != other.depthStencilRenderbuffer)
            return depthStencilRenderbuffer < other.depthStencilRenderbuffer;
    }
    if (mipLevel != other.mipLevel)
        return static_cast<uint32_t>(mipLevel) < static_cast<uint32_t>(other.mipLevel);
    return cubeFace < other.cubeFace;
}

namespace gles
{
void FillRenderTargetSetup(GfxRenderTargetSetup* setup, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    *setup = GfxRenderTargetSetup();
    setup->color[0] = RenderSurfaceHandle(color);
    setup->depth = RenderSurfaceHandle(depth);
    setup->colorCount = color != nullptr ? 1 : 0;
    setup->mipLevel = 0;
    setup->cubemapFace = -1;
}
} // namespace gles

GfxFramebufferGLES::GfxFramebufferGLES(ApiGLES& api, void* owner)
    : m_Api(api)
    , m_Owner(owner)
    , m_SampleCount(0)
    , m_CurrentName(0)
    , m_CurrentValid(false)
    , m_PendingName(0)
    , m_PendingValid(false)
    , m_Dirty(true)
    , m_DefaultName(0)
    , m_DefaultRegistered(false)
{
    memset(&m_DefaultColor, 0, sizeof(m_DefaultColor));
    memset(&m_DefaultDepth, 0, sizeof(m_DefaultDepth));
    gles::FillRenderTargetSetup(&m_Default, &m_DefaultColor, &m_DefaultDepth);
    m_Current = m_Default;
    m_Pending = m_Default;
}

GfxFramebufferGLES::~GfxFramebufferGLES()
{
    gles::UninitializeBlitFramebuffer(m_BlitQuad);
}

gles::BlitFramebufferDrawQuad& GfxFramebufferGLES::BlitQuad()
{
    if (m_BlitQuad.program == 0)
        gles::InitializeBlitFramebuffer(m_BlitQuad, gles::kBlitAlphaKeep, gles::kBlitNoConversion);
    return m_BlitQuad;
}

void GfxFramebufferGLES::SetupDefaultFramebuffer(
    RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut, unsigned name)
{
    ResetBackBufferRecord(m_DefaultColor, true);
    ResetBackBufferRecord(m_DefaultDepth, false);
    gles::FillRenderTargetSetup(&m_Default, &m_DefaultColor, &m_DefaultDepth);
    if (name == 0xFFFFFFFFu)
        name = GetFramebufferName(m_Default);
    m_Cache[GLESRenderTargetSetup(m_Default)] = name;
    m_DefaultName = name;
    if (colorOut != nullptr)
        *colorOut = &m_DefaultColor;
    if (depthOut != nullptr)
        *depthOut = &m_DefaultDepth;
}

void GfxFramebufferGLES::EnsureDefaultFBOInited()
{
    if (m_DefaultRegistered)
        return;
    m_DefaultRegistered = true;
    m_Cache[GLESRenderTargetSetup(m_Default)] = m_DefaultName;
    if (m_DefaultName != 0)
    {
        GLESRenderTargetSetup windowSystem;
        windowSystem.colorCount = 1;
        windowSystem.hasDepth = 1;
        windowSystem.cubeFace = -1;
        m_Cache[windowSystem] = 0;
    }
}

unsigned GfxFramebufferGLES::GetFramebufferName(const GfxRenderTargetSetup& setup)
{
    const GLESRenderTargetSetup key(setup);
    auto found = m_Cache.find(key);
    if (found != m_Cache.end())
        return found->second;
    const unsigned name = CreateFramebuffer(setup);
    m_Cache[key] = name;
    return name;
}

unsigned GfxFramebufferGLES::CreateFramebuffer(const GfxRenderTargetSetup& setup)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum target = caps.gles.framebufferTarget != 0 ? caps.gles.framebufferTarget : GL_FRAMEBUFFER;
    const unsigned name = m_Api.CreateFramebuffer();
    const unsigned previous = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, name);

    const int colorCount = std::min<int>(setup.colorCount, GfxRenderTargetSetup::kMaxColorTargets);
    std::vector<unsigned> drawBuffers;
    for (int i = 0; i < colorCount; ++i)
    {
        RenderSurfaceGLES* color = AsGLES(setup.color[i]);
        if (gles::IsDummySurface(color))
        {
            drawBuffers.push_back(GL_NONE);
            continue;
        }
        drawBuffers.push_back(GL_COLOR_ATTACHMENT0 + i);
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + i;
        NativeTextureGLES* native = TextureIdMapGLES_Query(color->textureID);
        if (native != nullptr && native->texture != 0 && color->format != 0)
        {
            int level = setup.mipLevel;
            if (level != 0 && !caps.gles.hasRenderToMipLevel)
            {
                WarningString("Warning: Rendering to mipmap levels other than zero is not supported on this device");
                level = 0;
            }
            if (color->dim == kTexDimCUBE)
            {
                const int face = std::min(std::max(setup.cubemapFace, 0), 5);
                m_Api.glFramebufferTexture2D(
                    target, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, native->texture, level);
            }
            else if (color->samples > 1 && color->dim == kTexDim2D && caps.hasMultiSampleAutoResolve
                && m_Api.glFramebufferTexture2DMultisample != nullptr)
            {
                // The driver renders the samples itself and resolves them into the texture.
                m_Api.glFramebufferTexture2DMultisample(
                    target, attachment, GL_TEXTURE_2D, native->texture, level, color->samples);
            }
            else
            {
                m_Api.glFramebufferTexture2D(target, attachment, TextureTarget(m_Api, *color), native->texture, level);
            }
        }
        else
        {
            m_Api.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, color->renderbuffer);
        }
    }

    RenderSurfaceGLES* depth = AsGLES(setup.depth);
    if (!gles::IsDummySurface(depth))
    {
        const bool depthStencil = gl::IsFormatDepthStencil(depth->format);
        NativeTextureGLES* native = TextureIdMapGLES_Query(depth->textureID);
        if (native != nullptr && native->texture != 0)
        {
            const GLenum depthTarget = TextureTarget(m_Api, *depth);
            m_Api.glFramebufferTexture2D(target, GL_DEPTH_ATTACHMENT, depthTarget, native->texture, 0);
            if (depthStencil && caps.hasNativeDepthCubemap)
            {
                if (depth->stencilRenderbuffer != 0)
                    m_Api.glFramebufferRenderbuffer(
                        target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth->stencilRenderbuffer);
                else
                    m_Api.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, depthTarget, native->texture, 0);
            }
            else
            {
                m_Api.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            }
        }
        else
        {
            m_Api.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            if (depthStencil)
                m_Api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                    depth->stencilRenderbuffer != 0 ? depth->stencilRenderbuffer : depth->renderbuffer);
            else
                m_Api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
    }

    if (!drawBuffers.empty() && caps.gles.hasDrawBuffers)
    {
        m_Api.BindFramebufferDrawBuffers(name, static_cast<int>(drawBuffers.size()), drawBuffers.data());
    }
    else if (drawBuffers.empty() && caps.gles.requireDrawBufferNone)
    {
        const unsigned none = GL_NONE;
        m_Api.BindFramebufferDrawBuffers(name, 1, &none);
    }

    gles::LabelFramebufferFromAttachments(m_Api, name, setup);

    // An incomplete framebuffer is kept and bound like any other, but it is worth one report when
    // it is made: drawing into it does nothing.
    m_Api.CheckFramebuffer(name, true);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, previous);
    return name;
}

unsigned GfxFramebufferGLES::Activate(const GfxRenderTargetSetup& setup)
{
    EnsureDefaultFBOInited();
    InvalidateAttachments();
    m_Pending = setup;
    m_PendingValid = true;
    RenderSurfaceBase* color = m_Pending.color[0].object;
    if (color != nullptr && color->backBuffer)
        m_Pending.color[0] = RenderSurfaceHandle(&m_DefaultColor);
    RenderSurfaceBase* depth = m_Pending.depth.object;
    if (depth != nullptr && depth->backBuffer)
        m_Pending.depth = RenderSurfaceHandle(&m_DefaultDepth);
    m_Dirty = true;
    const RenderSurfaceBase* first = m_Pending.color[0].object;
    const int width = first != nullptr ? first->width : 0;
    const int height = first != nullptr ? first->height : 0;
    m_RequestedViewport = RectT<int>(0, 0, width, height);
    m_RequestedScissor = RectT<int>(0, 0, width, height);
    m_PendingName = GetFramebufferName(m_Pending);
    return m_PendingName;
}

unsigned GfxFramebufferGLES::Activate(Builtin which, bool discardLoad)
{
    GfxRenderTargetSetup setup = which == kDefault ? m_Default : (which == kPending ? m_Pending : m_Current);
    if (discardLoad)
    {
        setup.colorLoadAction[0] = kLoadActionDontCare;
        setup.depthLoadAction = kLoadActionDontCare;
        if (setup.color[0].object != nullptr)
            setup.color[0].object->loadAction = kLoadActionDontCare;
        if (setup.depth.object != nullptr)
            setup.depth.object->loadAction = kLoadActionDontCare;
    }
    return Activate(setup);
}

void GfxFramebufferGLES::Prepare()
{
    if (!m_Dirty)
        return;
    MakeCurrentFramebuffer(kPending);
    gles::ProcessPendingMipGens();

    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    bool colorDontCare[GfxRenderTargetSetup::kMaxColorTargets] = {};
    bool depthDontCare = false;
    if (RenderSurfaceBase* depth = m_Current.depth.object)
    {
        depthDontCare = depth->loadAction == kLoadActionDontCare;
        depth->loadAction = 0;
    }
    const int colorCount = std::min<int>(m_Current.colorCount, GfxRenderTargetSetup::kMaxColorTargets);
    for (int i = 0; i < colorCount; ++i)
    {
        RenderSurfaceBase* color = m_Current.color[i].object;
        if (color == nullptr)
            continue;
        colorDontCare[i] = color->loadAction == kLoadActionDontCare;
        color->loadAction = 0;
        if ((color->flags & RenderSurfaceGLES::kFlagMipmaps) && (color->flags & RenderSurfaceGLES::kFlagAutoMipmaps))
            gles::AddPendingMipGen(color);
    }
    if (caps.isAdreno)
        InvalidateAttachments(colorDontCare, depthDontCare);
    if (ClearsOnDontCare(caps) && g_DeviceStateGLES != nullptr && (colorDontCare[0] || depthDontCare))
        gles::ClearCurrentFramebuffer(g_DeviceStateGLES->renderStates, m_Api, colorDontCare[0], depthDontCare,
            depthDontCare, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    m_Dirty = false;
}

void GfxFramebufferGLES::MakeCurrentFramebuffer(Builtin which)
{
    if (which == kDefault)
    {
        m_Current = m_Default;
        m_CurrentName = m_DefaultName;
    }
    else if (which == kPending)
    {
        m_Current = m_Pending;
        m_CurrentName = m_PendingName;
    }
    m_CurrentValid = true;
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, m_CurrentName);
    ApplyViewport();
    ApplyScissor();
}

void GfxFramebufferGLES::FallbackToValidFramebufferState()
{
    if (!m_CurrentValid && !m_PendingValid)
        MakeCurrentFramebuffer(kDefault);
    else if (m_PendingValid && !m_CurrentValid)
        MakeCurrentFramebuffer(kPending);
    else if (m_CurrentValid && !m_PendingValid)
        Activate(kDefault, false);
}

void GfxFramebufferGLES::SetViewport(const RectT<int>& rect)
{
    m_RequestedViewport = rect;
    if (!m_Dirty)
        ApplyViewport();
}

void GfxFramebufferGLES::SetScissor(const RectT<int>& rect)
{
    m_RequestedScissor = rect;
    if (!m_Dirty)
        ApplyScissor();
}

namespace
{
bool SameRect(const RectT<int>& a, const RectT<int>& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
} // namespace

void GfxFramebufferGLES::ApplyViewport()
{
    if (SameRect(m_RequestedViewport, m_AppliedViewport))
        return;
    m_Api.glViewport(
        m_RequestedViewport.x, m_RequestedViewport.y, m_RequestedViewport.width, m_RequestedViewport.height);
    m_AppliedViewport = m_RequestedViewport;
}

void GfxFramebufferGLES::ApplyScissor()
{
    if (SameRect(m_RequestedScissor, m_AppliedScissor))
        return;
    m_Api.glScissor(m_RequestedScissor.x, m_RequestedScissor.y, m_RequestedScissor.width, m_RequestedScissor.height);
    m_AppliedScissor = m_RequestedScissor;
}

void GfxFramebufferGLES::Clear(unsigned flags, const ColorRGBAf& color, float depth, int stencil)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    RenderSurfaceBase* pendingColor = m_Pending.color[0].object;
    if (ClearsOnDontCare(caps) && m_Dirty && pendingColor != nullptr && m_RequestedViewport.x == 0
        && m_RequestedViewport.y == 0 && m_RequestedViewport.width == pendingColor->width
        && m_RequestedViewport.height == pendingColor->height)
    {
        pendingColor->loadAction = 0;
        if (m_Pending.depth.object != nullptr)
            m_Pending.depth.object->loadAction = 0;
    }
    Prepare();
    const RenderSurfaceGLES* currentColor = AsGLES(m_Current.color[0]);
    const RenderSurfaceGLES* currentDepth = AsGLES(m_Current.depth);
    const bool hasColor = currentColor != nullptr && !gles::IsDummySurface(currentColor);
    const bool hasDepth = currentDepth != nullptr && !gles::IsDummySurface(currentDepth);
    const bool clearColor = (flags & 1) && hasColor;
    const bool clearDepth = (flags & 2) && hasDepth;
    const bool clearStencil
        = (flags & 4) && hasDepth && (currentDepth->backBuffer || gl::IsFormatDepthStencil(currentDepth->format));
    if (g_DeviceStateGLES != nullptr)
        gles::ClearCurrentFramebuffer(
            g_DeviceStateGLES->renderStates, m_Api, clearColor, clearDepth, clearStencil, color, depth, stencil);
}

void GfxFramebufferGLES::InvalidateAttachments()
{
    bool colors[GfxRenderTargetSetup::kMaxColorTargets] = {};
    bool anyColor = false;
    const int colorCount = std::min<int>(m_Current.colorCount, GfxRenderTargetSetup::kMaxColorTargets);
    for (int i = 0; i < colorCount; ++i)
    {
        RenderSurfaceBase* color = m_Current.color[i].object;
        if (color != nullptr && color->storeAction == kStoreActionDiscard)
        {
            colors[i] = true;
            anyColor = true;
            color->storeAction = 0;
        }
    }
    bool depth = false;
    if (RenderSurfaceBase* current = m_Current.depth.object)
    {
        depth = current->storeAction == kStoreActionDiscard;
        current->storeAction = 0;
    }
    if (depth || anyColor)
        InvalidateAttachments(colors, depth);
}

void GfxFramebufferGLES::InvalidateAttachments(const bool* colors, bool depth)
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer || m_Api.glInvalidateFramebuffer == nullptr)
        return;
    std::vector<GLenum> attachments;
    const bool windowSystem = m_CurrentName == 0;
    const int colorCount = std::min<int>(m_Current.colorCount, GfxRenderTargetSetup::kMaxColorTargets);
    for (int i = 0; i < colorCount; ++i)
    {
        if (colors != nullptr && colors[i])
            attachments.push_back(windowSystem ? GL_COLOR : GL_COLOR_ATTACHMENT0 + i);
    }
    if (depth)
    {
        if (windowSystem)
        {
            const RenderSurfaceGLES* current = AsGLES(m_Current.depth);
            if (current != nullptr
                && (m_Api.translate->GetFormatDesc(current->format).flags & gl::FormatDesc::kDepth) != 0)
            {
                attachments.push_back(GL_DEPTH);
                attachments.push_back(GL_STENCIL);
            }
        }
        else
        {
            attachments.push_back(GL_DEPTH_ATTACHMENT);
            attachments.push_back(GL_STENCIL_ATTACHMENT);
        }
    }
    if (!attachments.empty())
        m_Api.glInvalidateFramebuffer(GL_FRAMEBUFFER, static_cast<GLsizei>(attachments.size()), attachments.data());
}

void GfxFramebufferGLES::TryInvalidateDefaultFramebufferDepth()
{
    if (GetGraphicsCaps().gles.hasInvalidateFramebuffer && m_CurrentName == m_DefaultName)
        InvalidateAttachments(nullptr, true);
}

void GfxFramebufferGLES::DeleteFramebuffer(unsigned name, bool hasDepth)
{
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, name);
    const int colors = std::max(GetGraphicsCaps().maxMRTs, 1);
    for (int i = 0; i < colors; ++i)
        m_Api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
    if (hasDepth)
    {
        m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    unsigned deleted = name;
    m_Api.DeleteFramebuffer(deleted, m_DefaultName);
}

bool GfxFramebufferGLES::SetupRefersTo(const GLESRenderTargetSetup& key, TextureID texture, uint32_t renderbuffer) const
{
    for (uint32_t i = 0; i < key.colorCount && i < GLESRenderTargetSetup::kMaxColors; ++i)
    {
        if ((texture != 0 && key.colorTextures[i] == texture)
            || (renderbuffer != 0 && key.colorRenderbuffers[i] == renderbuffer))
            return true;
    }
    if (!key.hasDepth)
        return false;
    return (texture != 0 && key.depthTexture == texture)
        || (renderbuffer != 0
            && (key.depthRenderbuffer == renderbuffer || key.depthStencilRenderbuffer == renderbuffer));
}

void GfxFramebufferGLES::DeleteFramebuffersUsing(TextureID texture, uint32_t renderbuffer, uint32_t stencil)
{
    const unsigned previous = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    bool previousDeleted = false;
    for (auto it = m_Cache.begin(); it != m_Cache.end();)
    {
        const bool uses = SetupRefersTo(it->first, texture, renderbuffer) || SetupRefersTo(it->first, 0, stencil);
        // The back buffer's own entries name objects of the window system, never deleted here.
        if (!uses || it->second == 0 || it->second == m_DefaultName)
        {
            ++it;
            continue;
        }
        previousDeleted = previousDeleted || it->second == previous;
        DeleteFramebuffer(it->second, it->first.hasDepth != 0);
        it = m_Cache.erase(it);
    }
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, previousDeleted ? m_DefaultName : previous);
    m_CurrentName = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
}

namespace
{
bool SetupUsesSurface(const GfxRenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    for (int i = 0; i < setup.colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
    {
        if (setup.color[i].object == surface)
            return true;
    }
    return setup.depth.object == surface;
}
} // namespace

void GfxFramebufferGLES::ReleaseFramebuffer(RenderSurfaceBase* surface, GfxContextGLES* context)
{
    RenderSurfaceGLES* gles = static_cast<RenderSurfaceGLES*>(surface);
    if (context != nullptr)
        context->AddRenderSurfaceToDeferredFBOInvalidateList(gles);
    gles::CancelPendingMipGen(surface);
    DeleteFramebuffersUsing(gles->textureID, gles->renderbuffer, gles->stencilRenderbuffer);
    const bool pendingUsed = SetupUsesSurface(m_Pending, surface);
    m_PendingValid = m_PendingValid && !pendingUsed;
    m_CurrentValid = m_CurrentValid && !SetupUsesSurface(m_Current, surface);
    if (pendingUsed)
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    FallbackToValidFramebufferState();
    gles::DestroyRenderSurface(&m_Api, gles);
}

void GfxFramebufferGLES::AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceGLES* surface)
{
    bool removed = false;
    for (GfxRenderTargetSetup* setup : { &m_Pending, &m_Current })
    {
        int kept = 0;
        for (int i = 0; i < setup->colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
        {
            if (setup->color[i].object == surface)
            {
                removed = true;
                continue;
            }
            setup->color[kept++] = setup->color[i];
        }
        for (int i = kept; i < setup->colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
            setup->color[i].Reset();
        setup->colorCount = kept;
        if (setup->depth.object == surface)
        {
            setup->depth.Reset();
            removed = true;
        }
    }
    m_PendingValid = !removed;
    m_CurrentValid = !removed;
    if (surface->textureID != 0)
        m_DeferredTextures.push_back(surface->textureID);
    if (surface->renderbuffer != 0)
        m_DeferredRenderbuffers.push_back(surface->renderbuffer);
    if (surface->stencilRenderbuffer != 0)
        m_DeferredRenderbuffers.push_back(surface->stencilRenderbuffer);
}

void GfxFramebufferGLES::ProcessInvalidatedRenderSurfaces()
{
    for (TextureID texture : m_DeferredTextures)
        DeleteFramebuffersUsing(texture, 0, 0);
    for (uint32_t renderbuffer : m_DeferredRenderbuffers)
        DeleteFramebuffersUsing(0, renderbuffer, 0);
    m_DeferredTextures.clear();
    m_DeferredRenderbuffers.clear();
}

void GfxFramebufferGLES::Invalidate()
{
    m_Cache.clear();
    m_DefaultRegistered = false;
    EnsureDefaultFBOInited();
    // The program and buffers went with the context: forget them without deleting.
    m_BlitQuad = gles::BlitFramebufferDrawQuad();
}

void GfxFramebufferGLES::InvalidateActiveFramebufferState()
{
    m_Dirty = true;
    m_CurrentName = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    m_AppliedViewport = RectT<int>(0, 0, 0, 0);
    m_AppliedScissor = RectT<int>(0, 0, 0, 0);
}

void GfxFramebufferGLES::ActiveContextChanged(RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut)
{
    SetupDefaultFramebuffer(colorOut, depthOut, m_DefaultName);
    InvalidateActiveFramebufferState();
    FallbackToValidFramebufferState();
    ProcessInvalidatedRenderSurfaces();
}
