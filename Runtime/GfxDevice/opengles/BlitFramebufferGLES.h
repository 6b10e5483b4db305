#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <string>

class GfxDevice;
struct DeviceDepthStateGLES;
struct DeviceStencilStateGLES;
struct DeviceBlendStateGLES;
struct DeviceRasterStateGLES;

namespace gles
{
// 0 writes alpha 1, 1 keeps the sampled alpha.
enum BlitFramebufferAlphaMode
{
    kBlitAlphaOpaque = 0,
    kBlitAlphaKeep = 1
};
enum BlitFramebufferColorSpaceConversion
{
    kBlitNoConversion = 0,
    kBlitLinearToSRGB = 1
};

// The small program that copies a texture into the current framebuffer with one triangle over
// the viewport, and the states it draws with. All zero until initialised.
struct BlitFramebufferDrawQuad
{
    unsigned program = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int textureLocation = 0;
    int uvOffsetAndScaleLocation = 0;
    const DeviceDepthStateGLES* depthState = nullptr;
    const DeviceStencilStateGLES* stencilState = nullptr;
    const DeviceBlendStateGLES* blendState = nullptr;
    const DeviceRasterStateGLES* rasterState = nullptr;
};

// The two stage texts of the blit program for a device level.
void GetBlitShaderSources(GfxDeviceLevelGL level, BlitFramebufferAlphaMode alpha,
    BlitFramebufferColorSpaceConversion conversion, std::string& vertex, std::string& fragment);
// Builds the program and its buffers once; false when it did not compile (a later call tries again).
bool InitializeBlitFramebuffer(
    BlitFramebufferDrawQuad& quad, BlitFramebufferAlphaMode alpha, BlitFramebufferColorSpaceConversion conversion);
void UninitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad);
// Draws the source rectangle of the texture into the destination rectangle of the current draw
// framebuffer; the viewport and scissor are as they were afterwards.
void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, int textureWidth, int textureHeight,
    TextureID texture, int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth,
    int dstHeight);
} // namespace gles

namespace gles
{
// The whole texture into the current viewport.
void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, TextureID texture);
} // namespace gles
