#include "Runtime/GfxDevice/opengles/FramebufferLabelGLES.h"

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <algorithm>
#include <string>

namespace
{
const int kLabelBufferSize = 128;

// The label of a surface's GL object: its texture, else its renderbuffer.
std::string SurfaceLabel(const ApiGLES& api, const RenderSurfaceGLES& surface)
{
    char label[kLabelBufferSize] = {};
    int length = 0;
    const NativeTextureGLES* native = TextureIdMapGLES_Query(surface.textureID);
    if (native != nullptr && native->texture != 0)
        api.GetDebugLabel(gl::kObjectTypeTexture, native->texture, kLabelBufferSize, &length, label);
    else if (surface.renderbuffer != 0)
        api.GetDebugLabel(gl::kObjectTypeRenderbuffer, surface.renderbuffer, kLabelBufferSize, &length, label);
    return std::string(label, static_cast<size_t>(std::max(0, std::min(length, kLabelBufferSize - 1))));
}
} // namespace

namespace gles
{
void LabelFramebufferFromAttachments(const ApiGLES& api, unsigned framebuffer, const GfxRenderTargetSetup& setup)
{
    if (!GetGraphicsCaps().gles.hasDebugLabel)
        return;
    std::string label;
    bool first = true;
    auto agree = [&](const RenderSurfaceBase* surface)
    {
        if (IsDummySurface(surface))
            return true;
        const std::string own = SurfaceLabel(api, *static_cast<const RenderSurfaceGLES*>(surface));
        if (first)
        {
            label = own;
            first = false;
            return true;
        }
        return own == label;
    };
    const int colorCount = std::min<int>(setup.colorCount, GfxRenderTargetSetup::kMaxColorTargets);
    for (int i = 0; i < colorCount; ++i)
    {
        if (!agree(setup.color[i].object))
            return;
    }
    if (!agree(setup.depth.object) || label.empty())
        return;
    api.DebugLabel(gl::kObjectTypeFramebuffer, framebuffer, static_cast<int>(label.size()), label.c_str());
}
} // namespace gles
