#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/GfxDevice/opengles/DeviceStatesGLES.h"

#include <set>

class ApiGLES;
class ColorRGBAf;

namespace gles
{
// Orders states by their description's fields, so equal descriptions are one element.
struct DepthStateLess
{
    bool operator()(const DeviceDepthStateGLES& a, const DeviceDepthStateGLES& b) const;
};
struct StencilStateLess
{
    bool operator()(const DeviceStencilStateGLES& a, const DeviceStencilStateGLES& b) const;
};
struct BlendStateLess
{
    bool operator()(const DeviceBlendStateGLES& a, const DeviceBlendStateGLES& b) const;
};
struct RasterStateLess
{
    bool operator()(const DeviceRasterStateGLES& a, const DeviceRasterStateGLES& b) const;
};
} // namespace gles

// The interned render states of one device and the ones that are current. Elements are never
// removed while the record lives, so a state's pointer stays valid until then.
struct RenderStatesGLES
{
    RenderStatesGLES();

    std::set<DeviceDepthStateGLES, gles::DepthStateLess, stl_allocator<DeviceDepthStateGLES, kMemGfxDevice>>
        depthStates;
    std::set<DeviceStencilStateGLES, gles::StencilStateLess, stl_allocator<DeviceStencilStateGLES, kMemGfxDevice>>
        stencilStates;
    std::set<DeviceBlendStateGLES, gles::BlendStateLess, stl_allocator<DeviceBlendStateGLES, kMemGfxDevice>>
        blendStates;
    std::set<DeviceRasterStateGLES, gles::RasterStateLess, stl_allocator<DeviceRasterStateGLES, kMemGfxDevice>>
        rasterStates;

    const DeviceDepthStateGLES* depthState;
    const DeviceStencilStateGLES* stencilState;
    const DeviceBlendStateGLES* blendState;
    const DeviceRasterStateGLES* rasterState;
    const DeviceDepthStateGLES* defaultDepthState;
    const DeviceBlendStateGLES* defaultBlendState;
    int stencilRef;
    // -1: no forced cull mode.
    int forcedCullMode;
    float globalDepthBias;
    float globalSlopeDepthBias;
    // Set by the framebuffer layer when the active target has no colour or no depth storage.
    bool colorSurfaceIsDummy;
    bool depthSurfaceIsDummy;
};

namespace gles
{
const DeviceDepthStateGLES* CreateDepthState(RenderStatesGLES& states, const GfxDepthState& desc);
const DeviceStencilStateGLES* CreateStencilState(RenderStatesGLES& states, const GfxStencilState& desc);
const DeviceBlendStateGLES* CreateBlendState(RenderStatesGLES& states, const GfxBlendState& desc);
const DeviceRasterStateGLES* CreateRasterState(RenderStatesGLES& states, const GfxRasterState& desc);

// Each derives from a base (the current state when null), changes one thing and interns the result;
// the base itself comes back when nothing changes.
const DeviceBlendStateGLES* UpdateColorMask(RenderStatesGLES& states, const DeviceBlendStateGLES* blend, uint32_t mask);
const DeviceDepthStateGLES* UpdateDepthTest(RenderStatesGLES& states, const DeviceDepthStateGLES* depth, bool write);
const DeviceStencilStateGLES* UpdateStencilMask(
    RenderStatesGLES& states, const DeviceStencilStateGLES* stencil, uint8_t writeMask);
const DeviceRasterStateGLES* AddForceCullMode(RenderStatesGLES& states, const DeviceRasterStateGLES* raster, int cull);
const DeviceRasterStateGLES* AddDepthBias(
    RenderStatesGLES& states, const DeviceRasterStateGLES* raster, float bias, float slope);

// Setting a state costs one pointer comparison when nothing changed, else the GL calls of the
// fields that differ.
void SetDepthState(RenderStatesGLES& states, ApiGLES& api, const DeviceDepthStateGLES* depth);
void SetBlendState(RenderStatesGLES& states, ApiGLES& api, const DeviceBlendStateGLES* blend);
void SetStencilState(RenderStatesGLES& states, ApiGLES& api, const DeviceStencilStateGLES* stencil, int ref);
void SetRasterState(RenderStatesGLES& states, ApiGLES& api, const DeviceRasterStateGLES* raster);
void SetForceCullMode(RenderStatesGLES& states, ApiGLES& api, int cull);
// After the GL state was invalidated: the states matching GL's initial state become current.
void InvalidatePipelineStates(RenderStatesGLES& states);
// Clears the current framebuffer with the write masks the clear needs; they stay current.
void ClearCurrentFramebuffer(RenderStatesGLES& states, ApiGLES& api, bool clearColor, bool clearDepth,
    bool clearStencil, const ColorRGBAf& color, float depth, int stencil);
} // namespace gles
