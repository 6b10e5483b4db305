#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <algorithm>

NativeTextureGLES* TextureIdMapGLES_Query(TextureID id)
{
    return reinterpret_cast<NativeTextureGLES*>(TextureIdMap::QueryNativeTexture(id));
}

NativeTextureGLES* TextureIdMapGLES_QueryOrAlloc(TextureID id)
{
    NativeTextureGLES* record = TextureIdMapGLES_Query(id);
    if (record == nullptr)
    {
        record = VELTO_NEW(NativeTextureGLES, kMemGfxDevice)();
        TextureIdMap::UpdateTexture(id, reinterpret_cast<intptr_t>(record));
    }
    return record;
}

NativeTextureGLES* TextureIdMapGLES_QueryOrCreate(ApiGLES* api, TextureDimension dimension, TextureID id)
{
    NativeTextureGLES* record = TextureIdMapGLES_QueryOrAlloc(id);
    if (record->texture == 0)
    {
        record->texture = api->GenTexture(dimension);
        record->dimension = dimension;
    }
    return record;
}

void TextureIdMapGLES_Free(TextureID id)
{
    NativeTextureGLES* record = TextureIdMapGLES_Query(id);
    if (record == nullptr)
        return;
    TextureIdMap::RemoveTexture(id);
    VELTO_DELETE(record, kMemGfxDevice);
}

namespace gles
{
namespace
{
// Storage errors are told apart from errors queued before: the queue is emptied first.
void DrainErrors(ApiGLES& api)
{
    if (api.glGetError == nullptr)
        return;
    while (api.glGetError() != GL_NO_ERROR)
    {
    }
}

bool StorageFailed(ApiGLES& api)
{
    if (api.glGetError == nullptr)
        return false;
    bool failed = false;
    while (api.glGetError() != GL_NO_ERROR)
        failed = true;
    return failed;
}

int MipCountOf(const RenderSurfaceGLES& surface)
{
    if ((surface.flags & RenderSurfaceGLES::kFlagMipmaps) == 0)
        return 1;
    const int largest = std::max(std::max(surface.width, surface.height), std::max(surface.depth, 1));
    int count = 1;
    while ((largest >> count) != 0)
        ++count;
    return count;
}

void CreateRenderSurfaceCommon(ApiGLES* api, RenderSurfaceGLES* surface)
{
    const int maxSamples = std::max(GetGraphicsCaps().gles.maxAASamples, 1);
    surface->samples = std::min(std::max(surface->samples, 1), maxSamples);
    EnsureTextureCreated(api, surface);
}

// Allocates the texture or renderbuffer storage; false when GL refused it.
bool InitRenderSurfaceGLES(ApiGLES* api, RenderSurfaceGLES* surface)
{
    DrainErrors(*api);
    NativeTextureGLES* native = TextureIdMapGLES_Query(surface->textureID);
    if (native != nullptr && native->texture != 0)
    {
        // A multisampled texture is never bound as a 2D one (that would fix its target) and has
        // no sampler state.
        const bool multisampled = api->IsMultisampledTexture(surface->dim, surface->samples);
        // Through the unit cache, so that it knows what unit 0 shows.
        if (g_DeviceStateGLES != nullptr && !multisampled)
            SetTexture(*g_DeviceStateGLES, native->texture, surface->dim, 0, kBuiltinSamplerNone);
        api->CreateTexture(native->texture, surface->dim, surface->format, MipCountOf(*surface), surface->samples,
            surface->width, surface->height, surface->depth);
        if (surface->dim == kTexDim2D && !multisampled)
            api->TextureSampler(native->texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 0, 0.0f, false,
                kShadowSamplingNone, gl::kTextureSrgbDecode);
    }
    else
    {
        if (surface->renderbuffer == 0)
            surface->renderbuffer
                = api->CreateRenderbuffer(surface->samples, surface->format, surface->width, surface->height);
        const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
        if (surface->stencilRenderbuffer == 0 && GetGraphicsCaps().hasNativeDepthCubemap && !caps.hasPackedDepthStencil
            && gl::IsFormatDepthStencil(surface->format))
        {
            const gl::TexFormat kStencilIndex8 = 31;
            surface->stencilRenderbuffer
                = api->CreateRenderbuffer(surface->samples, kStencilIndex8, surface->width, surface->height);
        }
    }
    return !StorageFailed(*api);
}
} // namespace

NativeTextureGLES* EnsureTextureCreated(ApiGLES* api, RenderSurfaceGLES* surface)
{
    if (surface->textureID == 0 || surface->renderbuffer != 0)
        return TextureIdMapGLES_Query(surface->textureID);
    NativeTextureGLES* native = TextureIdMapGLES_QueryOrAlloc(surface->textureID);
    if (native->texture == 0)
    {
        native->texture = api->GenTexture(surface->dim);
        native->dimension = surface->dim;
    }
    return native;
}

bool CreateColorRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, gl::TexFormat format)
{
    surface->format = format;
    CreateRenderSurfaceCommon(api, surface);
    if (IsDummySurface(surface))
        return true;
    return InitRenderSurfaceGLES(api, surface);
}

bool CreateDepthRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, gl::TexFormat format)
{
    surface->format = format;
    CreateRenderSurfaceCommon(api, surface);
    if (IsDummySurface(surface))
        return true;
    bool created = InitRenderSurfaceGLES(api, surface);
    NativeTextureGLES* native = TextureIdMapGLES_Query(surface->textureID);
    // The compare mode is sampler state, which a multisampled texture does not have.
    if (created && native != nullptr && native->texture != 0 && (surface->flags & RenderSurfaceGLES::kFlagShadowMap)
        && (surface->samples == 1 || GetGraphicsCaps().gles.hasMultisampleTexture)
        && !api->IsMultisampledTexture(surface->dim, surface->samples))
    {
        const GLenum target = surface->dim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        api->glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        api->glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return created;
}

void DestroyRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface)
{
    if (surface->textureID != 0)
    {
        if (GfxDevice* device = GetUncheckedRealGfxDevice())
            device->DeleteTexture(surface->textureID);
    }
    if (surface->renderbuffer != 0)
        api->DeleteRenderbuffer(surface->renderbuffer);
    surface->renderbuffer = 0;
    if (surface->stencilRenderbuffer != 0)
        api->DeleteRenderbuffer(surface->stencilRenderbuffer);
    surface->stencilRenderbuffer = 0;
}

void GetBlitUVOffsetAndScale(int textureWidth, int textureHeight, int x, int y, int width, int height, float (&out)[4])
{
    out[0] = static_cast<float>(x) / static_cast<float>(textureWidth);
    out[1] = static_cast<float>(y) / static_cast<float>(textureHeight);
    out[2] = static_cast<float>(width) / static_cast<float>(textureWidth);
    out[3] = static_cast<float>(height) / static_cast<float>(textureHeight);
}
} // namespace gles
