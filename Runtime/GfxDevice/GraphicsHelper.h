#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/TextureTypes.h"

class ChannelAssigns;
class ColorRGBAf;
class GfxDevice;
struct ShaderPassContext;

// What clearing by drawing needs of the built-in screen-clear shader: eight passes, one for each
// combination of the colour, depth and stencil flags. The shader layer installs the provider.
class ScreenClearShader
{
public:
    virtual ~ScreenClearShader() { }
    // Passes of the active sub-shader.
    virtual int GetPassCount() const = 0;
    // Sets the pass's state and programs on the device; answers its channel assignment.
    virtual const ChannelAssigns* ApplyPass(int pass, ShaderPassContext& context) = 0;
};
typedef ScreenClearShader* (*ScreenClearShaderProvider)();
// Null uninstalls; without a provider, clearing by drawing does nothing.
void SetScreenClearShaderProvider(ScreenClearShaderProvider provider);

namespace GraphicsHelper
{
void Clear(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil, ShaderPassContext& context);
// Clears by drawing a full-screen quad with the clear shader's pass for the low three flags.
// Quietly does nothing without a clear shader of eight passes.
void ClearByDrawingQuad(
    unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil, ShaderPassContext& context);
// One immediate quad over the unit square at depth 0.1, with texture coordinates up to (u, v),
// upside down when flipped.
void DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flip, float u, float v);
// Builds a set-up from the surfaces, moving each surface's pending load and store actions into
// it, and applies it.
void SetRenderTargets(GfxDevice& device, int colorCount, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
    int mipLevel, CubemapFace face, unsigned flags);
} // namespace GraphicsHelper

// Fills colour and depth targets of a set-up from surfaces and moves the surfaces' pending load
// and store actions into it, clearing them on the surfaces. Null surfaces keep their slots' zero.
void MoveSurfacesIntoRenderTargetSetup(
    GfxRenderTargetSetup& setup, int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth);
