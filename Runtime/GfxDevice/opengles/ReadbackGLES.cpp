#include "Runtime/GfxDevice/opengles/ReadbackGLES.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <algorithm>

namespace gles
{
namespace
{
const gl::TexFormat kFormatRGBA8 = 3;
const TextureFormat kImageRGBAHalf = 17;

bool IsDesktop(const ApiGLES& api)
{
    return api.GetLevel() > kGfxLevelES31AEP;
}

bool IsHalfType(unsigned type)
{
    return type == GL_HALF_FLOAT || type == GL_HALF_FLOAT_OES;
}

// Colour and alpha channels of a format, by its GL external format; false when it has no
// channel layout a copy can compare.
bool ClassifyChannels(const ApiGLES& api, gl::TexFormat format, int& colors, int& alphas)
{
    switch (api.translate->GetFormatDesc(format).externalFormat)
    {
    case GL_RED:
    case GL_RED_INTEGER:
        colors = 1, alphas = 0;
        return true;
    case GL_RG:
    case GL_RG_INTEGER:
        colors = 2, alphas = 0;
        return true;
    case GL_RGB:
    case GL_RGB_INTEGER:
        colors = 3, alphas = 0;
        return true;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
        colors = 3, alphas = 1;
        return true;
    case GL_ALPHA:
        colors = 0, alphas = 1;
        return true;
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_STENCIL:
        colors = 0, alphas = 0;
        return true;
    default:
        return false;
    }
}

// Copies a rectangle between two framebuffers, reading the given colour attachment; the read
// binding is left on the source and the draw binding on the destination.
void BlitFramebufferRect(ApiGLES& api, unsigned source, unsigned readAttachment, unsigned destination, int srcX0,
    int srcY0, int srcX1, int srcY1, int dstX0, int dstY0, int dstX1, int dstY1, unsigned mask)
{
    api.BindFramebuffer(gl::kReadFramebuffer, source);
    if (api.glReadBuffer != nullptr)
        api.glReadBuffer(source == 0 ? GL_BACK : readAttachment);
    api.BindFramebuffer(gl::kDrawFramebuffer, destination);
    api.glBlitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, GL_NEAREST);
}

unsigned FramebufferOfColor(GfxFramebufferGLES& framebuffer, RenderSurfaceGLES* color)
{
    GfxRenderTargetSetup setup;
    FillRenderTargetSetup(&setup, color, nullptr);
    return framebuffer.GetFramebufferName(setup);
}

unsigned FramebufferOfDepth(GfxFramebufferGLES& framebuffer, RenderSurfaceGLES* depth)
{
    GfxRenderTargetSetup setup;
    FillRenderTargetSetup(&setup, nullptr, depth);
    return framebuffer.GetFramebufferName(setup);
}

// A single-sampled copy of a multisampled source, made for one operation.
class ResolveTemporary
{
public:
    ResolveTemporary(GfxFramebufferGLES& framebuffer, ApiGLES& api, unsigned drawBinding)
        : m_Framebuffer(framebuffer)
        , m_Api(api)
        , m_DrawBinding(drawBinding)
    {
    }
    ~ResolveTemporary() { Release(); }
    ResolveTemporary(const ResolveTemporary&) = delete;
    ResolveTemporary& operator=(const ResolveTemporary&) = delete;

    // Resolves the source when it needs it and binds the copy for reading; null when it did not.
    RenderSurfaceGLES* ResolveIfNeeded(RenderSurfaceGLES* source, RenderSurfaceGLES* formatOf)
    {
        if (source == nullptr || !ReadbackNeedsResolve(m_Api, *source, formatOf))
            return nullptr;
        const gl::TexFormat format = formatOf != nullptr ? GetEffectiveFormat(m_Api, *formatOf) : kFormatRGBA8;
        GfxDevice& device = GetRealGfxDevice();
        m_Surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(true));
        m_Surface->textureID = device.CreateTextureID();
        m_Surface->width = source->width;
        m_Surface->height = source->height;
        m_Surface->depth = 1;
        m_Surface->dim = kTexDim2D;
        m_Surface->samples = 1;
        m_Surface->flags = 0;
        m_Surface->colorSurface = 1;
        m_Surface->backBuffer = 0;
        CreateColorRenderSurface(&m_Api, m_Surface, format);
        ReadbackResolveMSAA(m_Framebuffer, m_Api, m_Surface, source);
        m_Api.BindFramebuffer(gl::kReadFramebuffer, FramebufferOfColor(m_Framebuffer, m_Surface));
        return m_Surface;
    }

    void Release()
    {
        if (m_Surface == nullptr)
            return;
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, m_DrawBinding);
        m_Framebuffer.ReleaseFramebuffer(m_Surface, nullptr);
        GetRealGfxDevice().DeallocRenderSurface(m_Surface);
        m_Surface = nullptr;
    }

private:
    GfxFramebufferGLES& m_Framebuffer;
    ApiGLES& m_Api;
    unsigned m_DrawBinding;
    RenderSurfaceGLES* m_Surface = nullptr;
};

// How an image format is read: its bytes per pixel, and whether the read format cannot fill it
// directly. 0 bytes: the format cannot be read at all.
int ReadbackBytesPerPixel(TextureFormat format, unsigned readFormat, bool& mismatch)
{
    const bool argbMismatch = readFormat == GL_ALPHA || readFormat == GL_RGB || readFormat == GL_RGBA
        || readFormat == GL_UNSIGNED_SHORT_5_6_5;
    switch (format)
    {
    case kTexFormatAlpha8:
        mismatch = readFormat != GL_ALPHA;
        return 1;
    case kTexFormatRGB24:
        mismatch = readFormat != GL_RGB;
        return 3;
    case kTexFormatRGBA32:
        mismatch = readFormat != GL_RGBA;
        return 4;
    case kTexFormatARGB32:
        mismatch = argbMismatch;
        return 4;
    case kTexFormatARGBFloat:
        mismatch = argbMismatch;
        return 16;
    case kTexFormatRGB565:
        // The read format is compared with the packed type: this image always converts.
        mismatch = readFormat != GL_UNSIGNED_SHORT_5_6_5;
        return 2;
    case kImageRGBAHalf:
        mismatch = readFormat != GL_RGBA;
        return 8;
    case kTexFormatRGBAFloat:
        mismatch = readFormat != GL_RGBA;
        return 16;
    default:
        return 0;
    }
}

bool IsFloatImage(TextureFormat format)
{
    return format == kTexFormatARGBFloat || format == kImageRGBAHalf || format == kTexFormatRGBAFloat;
}
} // namespace

// On OpenGL ES glCopyTexSubImage2D may drop channels but never invent them.
bool CanCopyTexSubImage(const ApiGLES& api, gl::TexFormat source, gl::TexFormat destination)
{
    if (source == destination)
        return true;
    if (gl::IsFormatInteger(source) != gl::IsFormatInteger(destination))
        return false;
    if (IsDesktop(api))
        return true;
    if (gl::IsFormatIEEE754(source) || gl::IsFormatIEEE754(destination))
        return false;
    int sourceColors = 0, sourceAlphas = 0, destinationColors = 0, destinationAlphas = 0;
    if (!ClassifyChannels(api, source, sourceColors, sourceAlphas)
        || !ClassifyChannels(api, destination, destinationColors, destinationAlphas))
        return false;
    if ((sourceColors == 0 && sourceAlphas == 0) || (destinationColors == 0 && destinationAlphas == 0))
        return false;
    return sourceColors >= destinationColors && sourceAlphas >= destinationAlphas;
}

gl::TexFormat GetEffectiveFormat(const ApiGLES& api, const RenderSurfaceGLES& surface)
{
    if (!surface.backBuffer)
        return surface.format;
    const TextureColorSpace space
        = (surface.flags & RenderSurfaceGLES::kFlagSRGB) ? kTexColorSpaceSRGB : kTexColorSpaceLinear;
    return api.translate->GetFormatForRenderTexture(GetGraphicsCaps().gles.framebufferColorFormat, space);
}

bool ReadbackNeedsResolve(ApiGLES& api, const RenderSurfaceGLES& source, const RenderSurfaceGLES* destination)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultiSample || caps.hasMultiSampleAutoResolve)
        return false;
    if (destination != nullptr && caps.gles.hasBlitFramebuffer
        && gl::IsFormatIEEE754(GetEffectiveFormat(api, source))
            != gl::IsFormatIEEE754(GetEffectiveFormat(api, *destination)))
        return true;
    if (source.backBuffer)
    {
        GLint samples = 0;
        api.glGetIntegerv(GL_SAMPLES, &samples);
        return samples > 0;
    }
    return source.samples > 1;
}

void ReadbackResolveMSAA(
    GfxFramebufferGLES& framebuffer, ApiGLES& api, RenderSurfaceGLES* destination, RenderSurfaceGLES* source)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultiSample || caps.hasMultiSampleAutoResolve || destination == nullptr || source == nullptr)
        return;
    const GfxRenderTargetSetup& current = framebuffer.GetCurrentSetup();
    if (RenderSurfaceBase* depth = current.depth.object)
    {
        if (depth->storeAction == 1)
        {
            framebuffer.InvalidateAttachments(nullptr, true);
            depth->storeAction = 0;
        }
    }
    const unsigned sourceName = api.GetFramebufferBinding(gl::kDrawFramebuffer);
    const int colorCount = std::min<int>(current.colorCount, GfxRenderTargetSetup::kMaxColorTargets);
    int index = 0;
    for (; index < colorCount; ++index)
    {
        const RenderSurfaceGLES* color = static_cast<const RenderSurfaceGLES*>(current.color[index].object);
        if (color == nullptr)
            continue;
        if (color->renderbuffer != 0 ? color->renderbuffer == source->renderbuffer
                                     : (color->textureID != 0 ? color->textureID == source->textureID
                                                              : source->renderbuffer == 0 && source->textureID == 0))
            break;
    }
    const unsigned destinationName = FramebufferOfColor(framebuffer, destination);
    BlitFramebufferRect(api, sourceName, GL_COLOR_ATTACHMENT0 + index, destinationName, 0, 0, destination->width,
        destination->height, 0, 0, destination->width, destination->height, GL_COLOR_BUFFER_BIT);
    framebuffer.InvalidateAttachments();
}

void ReadbackDepthIntoRenderTexture(GfxFramebufferGLES& framebuffer, ApiGLES& api, RenderSurfaceGLES* destination)
{
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer || destination == nullptr)
        return;
    framebuffer.Prepare();
    const unsigned source = framebuffer.GetCurrentFramebufferName();
    const unsigned target = FramebufferOfDepth(framebuffer, destination);
    BlitFramebufferRect(api, source, GL_COLOR_ATTACHMENT0, target, 0, 0, destination->width, destination->height, 0, 0,
        destination->width, destination->height, GL_DEPTH_BUFFER_BIT);
    framebuffer.MakeCurrentFramebuffer(GfxFramebufferGLES::kCurrent);
}

bool ReadbackImage(GfxFramebufferGLES& framebuffer, ApiGLES& api, ImageReference& image, int x, int y, int width,
    int height, int destX, int destY)
{
    const unsigned drawBinding = api.GetFramebufferBinding(gl::kDrawFramebuffer);
    const unsigned readBinding = api.GetFramebufferBinding(gl::kReadFramebuffer);
    api.BindFramebuffer(gl::kReadFramebuffer, drawBinding);
    ResolveTemporary temporary(framebuffer, api, drawBinding);
    const auto finish = [&](bool result)
    {
        temporary.Release();
        api.BindFramebuffer(gl::kReadFramebuffer, readBinding);
        return result;
    };

    const GfxRenderTargetSetup& pending = framebuffer.GetPendingSetup();
    RenderSurfaceGLES* pendingColor = static_cast<RenderSurfaceGLES*>(pending.color[0].object);
    if (pendingColor != nullptr && pendingColor->format == 0)
        pendingColor->format = kFormatRGBA8;
    temporary.ResolveIfNeeded(
        pendingColor, static_cast<RenderSurfaceGLES*>(framebuffer.GetCurrentSetup().color[0].object));

    const TextureFormat format = image.GetFormat();
    unsigned destinationFormat = 0;
    unsigned destinationType = 0;
    if (format != kTexFormatARGB32)
    {
        const gl::FormatDesc& desc = api.translate->GetFormatDesc(format, kTexColorSpaceLinear);
        destinationFormat = desc.externalFormat;
        destinationType = desc.type;
    }
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    GLint readFormat = GL_RGBA;
    GLint readType = GL_UNSIGNED_BYTE;
    if (caps.hasImplementationColorReadFormat)
    {
        api.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
        api.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    }
    else if (IsFloatImage(format))
    {
        readType = api.GetLevel() == kGfxLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    }

    bool mismatch = false;
    const int bytesPerPixel = ReadbackBytesPerPixel(format, static_cast<unsigned>(readFormat), mismatch);
    if (bytesPerPixel == 0)
        return finish(false);
    // A rectangle that does not fit would write past the image.
    if (width <= 0 || height <= 0 || destX < 0 || destY < 0 || destX + width > image.GetWidth()
        || destY + height > image.GetHeight())
        return finish(false);
    if (image.GetImageData() == nullptr)
        return finish(true);

    uint8_t* address = image.GetImageData() + static_cast<size_t>(destY) * image.GetRowBytes()
        + static_cast<size_t>(destX) * bytesPerPixel;
    // GL packs rows to 4 bytes: a direct read needs the image's rows packed the same way.
    const bool packedRows = image.GetRowBytes() == ((width * bytesPerPixel + 3) & ~3);
    const bool direct
        = (destinationType == static_cast<unsigned>(readType) && destinationFormat == static_cast<unsigned>(readFormat)
              && width == image.GetWidth() && !mismatch)
        || (IsHalfType(readType) && format == kTexFormatRGBAFloat)
        || (IsDesktop(api) && readType == GL_FLOAT && format == kImageRGBAHalf);
    if (direct && packedRows)
    {
        api.glReadPixels(x, y, width, height, destinationFormat, destinationType, address);
        return finish(true);
    }

    const bool floatRead = readType == GL_FLOAT || IsHalfType(readType);
    const TextureFormat intermediate
        = floatRead && IsFloatImage(format) ? TextureFormat(kTexFormatRGBAFloat) : TextureFormat(kTexFormatRGBA32);
    dynamic_array<uint8_t> pixels(static_cast<size_t>(CalculateImageSize(width, height, intermediate)), kMemTempAlloc);
    api.glReadPixels(
        x, y, width, height, GL_RGBA, intermediate == kTexFormatRGBAFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels.data());
    const ImageReference source(
        width, height, GetRowBytesFromWidthAndFormat(width, intermediate), intermediate, pixels.data());
    ImageReference destination(width, height, image.GetRowBytes(), format, address);
    destination.BlitImage(source);
    return finish(true);
}

void GrabIntoRenderTexture(GfxFramebufferGLES& framebuffer, GfxDeviceGLES& device, RenderSurfaceGLES* destination,
    int x, int y, int width, int height)
{
    ApiGLES& api = device.GetApi();
    MemoryBarriersGLES& barriers = device.GetBarriers();
    const unsigned drawBinding = api.GetFramebufferBinding(gl::kDrawFramebuffer);
    const unsigned readBinding = api.GetFramebufferBinding(gl::kReadFramebuffer);
    api.BindFramebuffer(gl::kReadFramebuffer, drawBinding);
    RenderSurfaceGLES* source = static_cast<RenderSurfaceGLES*>(framebuffer.GetCurrentSetup().color[0].object);
    NativeTextureGLES* native = TextureIdMapGLES_Query(destination->textureID);
    const uint64_t writeTime = native != nullptr ? native->imageWriteTime : 0;
    if (source == nullptr || native == nullptr || native->texture == 0)
    {
        api.BindFramebuffer(gl::kReadFramebuffer, readBinding);
        return;
    }

    ResolveTemporary temporary(framebuffer, api, drawBinding);
    unsigned sourceName = drawBinding;
    if (ReadbackNeedsResolve(api, *source, destination))
    {
        barriers.Immediate(api, writeTime, gl::kBarrierFramebuffer);
        const bool whole = x == 0 && y == 0 && width == source->width && height == source->height;
        if (whole && GetEffectiveFormat(api, *source) == GetEffectiveFormat(api, *destination))
        {
            // Straight into the destination: one blit, no temporary.
            ReadbackResolveMSAA(framebuffer, api, destination, source);
            api.BindFramebuffer(gl::kDrawFramebuffer, drawBinding);
            return;
        }
        source = temporary.ResolveIfNeeded(source, destination);
        sourceName = FramebufferOfColor(framebuffer, source);
    }

    GfxTextureParam param = { 0, 0, destination->textureID };
    device.SetTextures(kShaderFragment, 1, &param);
    barriers.Immediate(api, writeTime, gl::kBarrierTextureUpdate);

    const gl::TexFormat sourceFormat = GetEffectiveFormat(api, *source);
    const gl::TexFormat destinationFormat = GetEffectiveFormat(api, *destination);
    const bool sourceIsTexture = source->textureID != 0 && source->renderbuffer == 0 && !source->backBuffer;
    if (!sourceIsTexture || gl::IsFormatInteger(sourceFormat))
    {
        const bool sameIntegerness = gl::IsFormatInteger(sourceFormat) == gl::IsFormatInteger(destinationFormat);
        if (CanCopyTexSubImage(api, sourceFormat, destinationFormat))
        {
            api.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        }
        else if (GetGraphicsCaps().gles.hasBlitFramebuffer && sameIntegerness)
        {
            BlitFramebufferRect(api, sourceName, GL_COLOR_ATTACHMENT0, FramebufferOfColor(framebuffer, destination), x,
                y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT);
            api.BindFramebuffer(gl::kDrawFramebuffer, drawBinding);
        }
        else
        {
            barriers.Immediate(api, writeTime, gl::kBarrierPixelBuffer);
            if (destinationFormat == kFormatRGBA8)
            {
                // Into the texture's own storage: its size and the rest of its pixels stay.
                dynamic_array<uint8_t> pixels(static_cast<size_t>(width) * height * 4, kMemTempAlloc);
                api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                api.TextureSubImage(
                    native->texture, kTexDim2D, kFormatRGBA8, 0, 0, 0, 0, width, height, 1, 0, pixels.data());
            }
            else
            {
                ErrorStringMsg("Unsupported render texture format :%d", static_cast<int>(destinationFormat));
            }
        }
    }
    else
    {
        // A texture of a filtered format: draw it into the destination with the blit program.
        const GfxRenderTargetSetup restore = framebuffer.GetPendingSetup();
        const RectT<int> viewport = device.GetViewport();
        const bool scissor = device.IsScissorEnabled();
        const RectT<int> scissorRect = device.GetScissorRect();
        GfxRenderTargetSetup target;
        FillRenderTargetSetup(&target, destination, nullptr);
        framebuffer.Activate(target);
        BlitFramebuffer(framebuffer.BlitQuad(), device, source->width, source->height, source->textureID, x, y, width,
            height, 0, 0, width, height);
        framebuffer.Activate(restore);
        framebuffer.Prepare();
        device.SetViewport(viewport);
        if (scissor)
            device.SetScissorRect(scissorRect);
    }
    temporary.Release();
    api.BindFramebuffer(gl::kReadFramebuffer, readBinding);
}
} // namespace gles
