#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <algorithm>

// Framebuffers built from attachment lists, and copies between framebuffers.

namespace
{
void Attach(ApiGLES& api, bool autoResolve, uint32_t point, const AttachmentDescGLES& desc)
{
    // Attachments always name GL_FRAMEBUFFER: it is the draw target on every level.
    if (desc.kind == GL_RENDERBUFFER)
        api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, desc.object);
    else if (desc.samples > 1 && autoResolve)
        api.glFramebufferTexture2DMultisample(GL_FRAMEBUFFER, point, desc.kind, desc.object, desc.level, desc.samples);
    else
        api.glFramebufferTexture2D(GL_FRAMEBUFFER, point, desc.kind, desc.object, desc.level);
}
} // namespace

unsigned ApiGLES::CreateFramebuffer(unsigned count, const AttachmentDescGLES* attachments)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const unsigned saved = m_FramebufferBindings[gl::kDrawFramebuffer];
    unsigned framebuffer = CreateFramebuffer();
    BindFramebuffer(gl::kDrawFramebuffer, framebuffer);

    int colorCount = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        const AttachmentDescGLES& desc = attachments[i];
        const bool color = desc.attachment >= GL_COLOR_ATTACHMENT0
            && desc.attachment < static_cast<uint32_t>(GL_COLOR_ATTACHMENT0 + caps.maxMRTs);
        if (color && desc.object != 0 && desc.object != gl::kDeletedName)
            ++colorCount;
        // OpenGL ES 2.0 has no depth-stencil attachment point: the storage goes on both.
        if (m_Level == kGfxLevelES2 && desc.attachment == GL_DEPTH_STENCIL_ATTACHMENT)
        {
            Attach(*this, caps.hasMultiSampleAutoResolve, GL_DEPTH_ATTACHMENT, desc);
            Attach(*this, caps.hasMultiSampleAutoResolve, GL_STENCIL_ATTACHMENT, desc);
        }
        else
            Attach(*this, caps.hasMultiSampleAutoResolve, desc.attachment, desc);
    }

    if (!CheckFramebuffer(framebuffer, true))
        DeleteFramebuffer(framebuffer, saved);
    else if (colorCount == 0 && caps.gles.requireDrawBufferNone)
    {
        const unsigned none = GL_NONE;
        BindFramebufferDrawBuffers(framebuffer, 1, &none);
    }
    else if (colorCount > 0 && caps.gles.hasDrawBuffers)
    {
        unsigned buffers[8];
        const int used = std::min(colorCount, 8);
        for (int i = 0; i < used; ++i)
            buffers[i] = GL_COLOR_ATTACHMENT0 + i;
        BindFramebufferDrawBuffers(framebuffer, used, buffers);
    }
    BindFramebuffer(gl::kDrawFramebuffer, saved);
    return framebuffer;
}

void ApiGLES::BlitFramebuffer(unsigned source, gl::FramebufferRead read, unsigned destination, unsigned intermediate,
    int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight,
    gl::FramebufferMask mask)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool scaling = srcWidth != dstWidth || srcHeight != dstHeight;
    const unsigned savedDraw = m_FramebufferBindings[gl::kDrawFramebuffer];
    const unsigned savedRead = m_FramebufferBindings[gl::kReadFramebuffer];

    BindFramebuffer(gl::kDrawFramebuffer, source);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    const bool multisampled = samples != 0;
    if (caps.gles.rebindFramebuffersAfterSamplesQuery)
    {
        // Some drivers lose the bindings around the samples query: both are set again.
        BindFramebuffer(gl::kDrawFramebuffer, savedDraw);
        BindFramebuffer(gl::kReadFramebuffer, savedRead);
    }

    GLenum filter = GL_NEAREST;
    if (scaling)
        filter = multisampled ? GL_SCALED_RESOLVE_NICEST_EXT : GL_LINEAR;
    const bool disableSRGB = caps.hasSRGBReadWrite && caps.requiresSRGBBlitDisable && IsEnabled(gl::kFramebufferSRGB)
        && (static_cast<int>(mask) & 1) != 0;
    if (disableSRGB)
        Disable(gl::kFramebufferSRGB);

    GLint savedReadBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    BindFramebuffer(gl::kReadFramebuffer, source);
    const bool setReadBuffer = read != gl::kFramebufferReadDefault;
    if (setReadBuffer)
        glReadBuffer(TranslateGLES::FramebufferRead(source == 0 ? gl::kFramebufferReadBack : read));

    const GLbitfield glMask = TranslateGLES::FramebufferMask(mask);
    if (scaling && multisampled && !caps.gles.hasFramebufferMultisampleBlitScaled)
    {
        // Resolve unscaled first, then scale the resolved copy.
        BindFramebuffer(gl::kDrawFramebuffer, intermediate);
        glBlitFramebuffer(srcX, srcY, srcX + srcWidth, srcY + srcHeight, srcX, srcY, srcX + srcWidth, srcY + srcHeight,
            glMask, GL_NEAREST);
        BindFramebuffer(gl::kReadFramebuffer, intermediate);
        BindFramebuffer(gl::kDrawFramebuffer, destination);
        glBlitFramebuffer(srcX, srcY, srcX + srcWidth, srcY + srcHeight, dstX, dstY, dstX + dstWidth, dstY + dstHeight,
            glMask, GL_LINEAR);
    }
    else
    {
        BindFramebuffer(gl::kDrawFramebuffer, destination);
        glBlitFramebuffer(srcX, srcY, srcX + srcWidth, srcY + srcHeight, dstX, dstY, dstX + dstWidth, dstY + dstHeight,
            glMask, filter);
    }

    BindFramebuffer(gl::kReadFramebuffer, savedRead);
    if (setReadBuffer)
        glReadBuffer(static_cast<GLenum>(savedReadBuffer));
    BindFramebuffer(gl::kDrawFramebuffer, savedDraw);
    if (disableSRGB)
        Enable(gl::kFramebufferSRGB);
}

void ApiGLES::BlitFramebuffer(
    unsigned source, gl::FramebufferRead read, unsigned destination, int width, int height, gl::FramebufferMask mask)
{
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    BlitFramebuffer(source, read, destination, 0, 0, 0, width, height, 0, 0, width, height, mask);
}
