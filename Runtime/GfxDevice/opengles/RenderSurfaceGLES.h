#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/GLESTypes.h"

#include <cstdint>

class ApiGLES;

// A render surface of this device: the common record, then its GL storage. A surface with a
// texture id keeps its pixels in that texture; one without, in a renderbuffer. A multisampled
// surface's renderbuffer holds the samples.
struct RenderSurfaceGLES : public RenderSurfaceBase
{
    enum Flags
    {
        kFlagMipmaps = 2,
        kFlagSRGB = 4,
        kFlagShadowMap = 8,
        kFlagDummy = 0x40,
        kFlagAutoMipmaps = 0x80,
        kFlagVREye = 0x400
    };

    uint32_t renderbuffer;
    gl::TexFormat format;
    // The separate stencil of a depth-stencil surface on devices that cannot pack the two.
    uint32_t stencilRenderbuffer;
};

// What the texture-id map holds for a texture of this device.
struct NativeTextureGLES
{
    uint32_t texture = 0;
    // The barrier counter of the last shader image write.
    uint64_t imageWriteTime = 0;
    TextureDimension dimension = kTexDim2D;
};

// The record of an id, or null.
NativeTextureGLES* TextureIdMapGLES_Query(TextureID id);
// The record, made (no GL texture yet, 2D) when the id has none.
NativeTextureGLES* TextureIdMapGLES_QueryOrAlloc(TextureID id);
// The record with its GL texture made for the dimension when it has none.
NativeTextureGLES* TextureIdMapGLES_QueryOrCreate(ApiGLES* api, TextureDimension dimension, TextureID id);
// Removes and frees the record (the GL texture is the caller's).
void TextureIdMapGLES_Free(TextureID id);

namespace gles
{
inline bool IsDummySurface(const RenderSurfaceBase* surface)
{
    return surface == nullptr || (surface->flags & RenderSurfaceGLES::kFlagDummy) != 0;
}

// Make the GL storage of a surface. False when GL refused it (an error after the allocation): the
// caller marks the surface as never created.
bool CreateColorRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, gl::TexFormat format);
bool CreateDepthRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, gl::TexFormat format);
NativeTextureGLES* EnsureTextureCreated(ApiGLES* api, RenderSurfaceGLES* surface);
// Releases the texture (through the device), the renderbuffer and the stencil renderbuffer.
void DestroyRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface);

// The texture coordinates' offset and scale that sample the source rectangle of a texture.
void GetBlitUVOffsetAndScale(int textureWidth, int textureHeight, int x, int y, int width, int height, float (&out)[4]);
} // namespace gles
