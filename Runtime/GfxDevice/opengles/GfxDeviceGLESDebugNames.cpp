#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <cstring>

// The device's objects named for GPU debuggers. Each label goes through the gateway, which does
// nothing without label support.

namespace
{
void Label(const ApiGLES& api, gl::ObjectType type, unsigned name, const char* label)
{
    if (name == 0 || name == gl::kDeletedName || label == nullptr)
        return;
    api.DebugLabel(type, name, static_cast<int>(strlen(label)), label);
}
} // namespace

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    const NativeTextureGLES* native = TextureIdMapGLES_Query(texture);
    if (native != nullptr)
        Label(m_Api, gl::kObjectTypeTexture, native->texture, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (!GetGraphicsCaps().gles.hasDebugLabel || gles::IsDummySurface(surface))
        return;
    const RenderSurfaceGLES* glSurface = static_cast<const RenderSurfaceGLES*>(surface);
    const NativeTextureGLES* native = surface->textureID != 0 ? TextureIdMapGLES_Query(surface->textureID) : nullptr;
    if (native != nullptr)
        Label(m_Api, gl::kObjectTypeTexture, native->texture, name);
    else
        Label(m_Api, gl::kObjectTypeRenderbuffer, glSurface->renderbuffer, name);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    const DrawBufferGLES* drawBuffer = static_cast<const DrawBufferGLES*>(buffer);
    if (drawBuffer != nullptr && drawBuffer->GetStorage() != nullptr)
        Label(m_Api, gl::kObjectTypeBuffer, drawBuffer->GetStorage()->GetBuffer(), name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    const GlslGpuProgramGLES* glsl = static_cast<const GlslGpuProgramGLES*>(program);
    if (glsl != nullptr && glsl->IsSupported() && glsl->GetProgramType() == GlslGpuProgramGLES::kProgramTypeGLSL)
        Label(m_Api, gl::kObjectTypeProgram, glsl->GetGLProgram(), name);
}
