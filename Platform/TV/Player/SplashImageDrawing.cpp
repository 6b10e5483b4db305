#include "Platform/TV/Player/SplashImageDrawing.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/opengles/BlitFramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace
{
bool IsGLRenderer(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x
        || renderer == kGfxRendererOpenGLCore;
}
} // namespace

void DrawSplashImageThroughDevice(const ImageReference& image, const SplashScreen::Placement& placement)
{
    if (!IsGfxDevice() || image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetFormat() != kTexFormatRGBA32
        || image.GetRowBytes() != image.GetWidth() * 4)
        return;
    // The GL device draws on the thread that owns it: the main thread, or a thread that borrowed it
    // from the render thread.
    if (GetUncheckedRealGfxDevice() == nullptr || !IsRealGfxDeviceThreadOwner())
        return;
    GfxDevice& device = GetRealGfxDevice();
    if (!IsGLRenderer(device.GetRenderer()))
        return;
    gles::BlitFramebufferDrawQuad& quad = GetFramebufferGLES().BlitQuad();
    if (quad.program == 0)
        return;

    const TextureID texture = device.CreateTextureID();
    device.UploadTexture2D(texture, kTexDim2D, image.GetImageData(), image.GetRowBytes() * image.GetHeight(),
        image.GetWidth(), image.GetHeight(), kTexFormatRGBA32, 1, 0, kTexUsageNone, kTexColorSpaceLinear);
    device.SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear,
        kShadowSamplingNone);
    // The placement hangs down from its top edge; the rows are stored bottom first, as GL keeps
    // them, so the rectangle from its bottom edge up shows the image upright.
    const int height = placement.height < 0 ? -placement.height : placement.height;
    const int bottom = placement.height < 0 ? placement.y - height : placement.y;
    gles::BlitFramebuffer(quad, device, image.GetWidth(), image.GetHeight(), texture, 0, 0, image.GetWidth(),
        image.GetHeight(), placement.x, bottom, placement.width, height);
    device.DeleteTexture(texture);
}
