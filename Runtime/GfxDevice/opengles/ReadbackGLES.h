#pragma once

#include "Runtime/GfxDevice/opengles/GLESTypes.h"

class ApiGLES;
class GfxDeviceGLES;
class GfxFramebufferGLES;
class ImageReference;
struct RenderSurfaceGLES;

// Moving pixels out of the current render target: into CPU memory, into another render texture,
// from a multisampled target into a single-sampled one and from the depth buffer into a depth
// texture. The device prepares the framebuffer before calling these. A multisampled source is
// resolved into a temporary surface first where a read or copy cannot take samples.
namespace gles
{
// A surface's format; the back buffer's is the default render-texture format.
gl::TexFormat GetEffectiveFormat(const ApiGLES& api, const RenderSurfaceGLES& surface);
// Whether the source must be resolved before it can be read (or copied into `destination`).
bool ReadbackNeedsResolve(ApiGLES& api, const RenderSurfaceGLES& source, const RenderSurfaceGLES* destination);
// Whether glCopyTexSubImage2D can copy a source of one format into a texture of the other.
bool CanCopyTexSubImage(const ApiGLES& api, gl::TexFormat source, gl::TexFormat destination);

// Reads the rectangle into the image at (destX, destY); false for an image format that cannot be
// read (nothing is read then) or a rectangle outside the image.
bool ReadbackImage(GfxFramebufferGLES& framebuffer, ApiGLES& api, ImageReference& image, int x, int y, int width,
    int height, int destX, int destY);
// Copies the rectangle of the current colour target into the destination's texture at (0, 0).
void GrabIntoRenderTexture(GfxFramebufferGLES& framebuffer, GfxDeviceGLES& device, RenderSurfaceGLES* destination,
    int x, int y, int width, int height);
// Resolves a multisampled colour attachment of the current set-up into the destination.
void ReadbackResolveMSAA(
    GfxFramebufferGLES& framebuffer, ApiGLES& api, RenderSurfaceGLES* destination, RenderSurfaceGLES* source);
// Copies the current depth buffer into the destination depth surface; only with framebuffer blits.
void ReadbackDepthIntoRenderTexture(GfxFramebufferGLES& framebuffer, ApiGLES& api, RenderSurfaceGLES* destination);
} // namespace gles
