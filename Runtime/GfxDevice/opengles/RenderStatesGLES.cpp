#include "Runtime/GfxDevice/opengles/RenderStatesGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <tuple>

namespace gles
{
bool DepthStateLess::operator()(const DeviceDepthStateGLES& a, const DeviceDepthStateGLES& b) const
{
    return std::tie(a.sourceState.depthWrite, a.sourceState.depthFunc, a.glFunc)
        < std::tie(b.sourceState.depthWrite, b.sourceState.depthFunc, b.glFunc);
}

namespace
{
auto StencilFields(const GfxStencilState& s)
{
    return std::tie(s.stencilEnable, s.readMask, s.writeMask, s.stencilFuncFront, s.stencilPassOpFront,
        s.stencilFailOpFront, s.stencilZFailOpFront, s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack,
        s.stencilZFailOpBack);
}
auto BlendFields(const GfxBlendState& s)
{
    return std::tie(s.renderTargetWriteMask, s.srcBlend, s.dstBlend, s.srcBlendAlpha, s.dstBlendAlpha, s.blendOp,
        s.blendOpAlpha, s.alphaToMask);
}
} // namespace

bool StencilStateLess::operator()(const DeviceStencilStateGLES& a, const DeviceStencilStateGLES& b) const
{
    return StencilFields(a.sourceState) < StencilFields(b.sourceState);
}

bool BlendStateLess::operator()(const DeviceBlendStateGLES& a, const DeviceBlendStateGLES& b) const
{
    return BlendFields(a.sourceState) < BlendFields(b.sourceState);
}

bool RasterStateLess::operator()(const DeviceRasterStateGLES& a, const DeviceRasterStateGLES& b) const
{
    const GfxRasterState& x = a.sourceState;
    const GfxRasterState& y = b.sourceState;
    return std::tie(x.cullMode, x.depthBias, x.slopeScaledDepthBias)
        < std::tie(y.cullMode, y.depthBias, y.slopeScaledDepthBias);
}
} // namespace gles

RenderStatesGLES::RenderStatesGLES()
    : depthState(nullptr)
    , stencilState(nullptr)
    , blendState(nullptr)
    , rasterState(nullptr)
    , defaultDepthState(nullptr)
    , defaultBlendState(nullptr)
    , stencilRef(-1)
    , forcedCullMode(-1)
    , globalDepthBias(0)
    , globalSlopeDepthBias(0)
    , colorSurfaceIsDummy(false)
    , depthSurfaceIsDummy(false)
{
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = 0;
    defaultDepthState = gles::CreateDepthState(*this, depth);
    GfxBlendState blend;
    blend.renderTargetWriteMask = 0;
    defaultBlendState = gles::CreateBlendState(*this, blend);
}

namespace gles
{
const DeviceDepthStateGLES* CreateDepthState(RenderStatesGLES& states, const GfxDepthState& desc)
{
    DeviceDepthStateGLES state;
    state.sourceState = desc;
    state.glFunc = static_cast<uint16_t>(TranslateGLES::Func(desc.depthFunc));
    return &*states.depthStates.insert(state).first;
}

const DeviceStencilStateGLES* CreateStencilState(RenderStatesGLES& states, const GfxStencilState& desc)
{
    return &*states.stencilStates.insert(DeviceStencilStateGLES(desc)).first;
}

const DeviceBlendStateGLES* CreateBlendState(RenderStatesGLES& states, const GfxBlendState& desc)
{
    return &*states.blendStates.insert(DeviceBlendStateGLES(desc)).first;
}

const DeviceRasterStateGLES* CreateRasterState(RenderStatesGLES& states, const GfxRasterState& desc)
{
    DeviceRasterStateGLES state;
    state.sourceState = desc;
    return &*states.rasterStates.insert(state).first;
}

const DeviceBlendStateGLES* UpdateColorMask(RenderStatesGLES& states, const DeviceBlendStateGLES* blend, uint32_t mask)
{
    const DeviceBlendStateGLES* base = blend != nullptr ? blend : states.blendState;
    if (base->sourceState.renderTargetWriteMask == mask)
        return base;
    GfxBlendState desc = base->sourceState;
    desc.renderTargetWriteMask = mask;
    return CreateBlendState(states, desc);
}

const DeviceDepthStateGLES* UpdateDepthTest(RenderStatesGLES& states, const DeviceDepthStateGLES* depth, bool write)
{
    const DeviceDepthStateGLES* base = depth != nullptr ? depth : states.depthState;
    if (base->sourceState.depthWrite == write)
        return base;
    GfxDepthState desc = base->sourceState;
    desc.depthWrite = write;
    return CreateDepthState(states, desc);
}

const DeviceStencilStateGLES* UpdateStencilMask(
    RenderStatesGLES& states, const DeviceStencilStateGLES* stencil, uint8_t writeMask)
{
    const DeviceStencilStateGLES* base = stencil != nullptr ? stencil : states.stencilState;
    if (base->sourceState.writeMask == writeMask)
        return base;
    GfxStencilState desc = base->sourceState;
    desc.writeMask = writeMask;
    return CreateStencilState(states, desc);
}

const DeviceRasterStateGLES* AddForceCullMode(RenderStatesGLES& states, const DeviceRasterStateGLES* raster, int cull)
{
    GfxRasterState desc = (raster != nullptr ? raster : states.rasterState)->sourceState;
    desc.cullMode = cull;
    return CreateRasterState(states, desc);
}

const DeviceRasterStateGLES* AddDepthBias(
    RenderStatesGLES& states, const DeviceRasterStateGLES* raster, float bias, float slope)
{
    GfxRasterState desc = (raster != nullptr ? raster : states.rasterState)->sourceState;
    // Truncated toward zero, as a conversion of the float sum.
    desc.depthBias = static_cast<int32_t>(static_cast<float>(desc.depthBias) + bias);
    desc.slopeScaledDepthBias += slope;
    return CreateRasterState(states, desc);
}

void SetDepthState(RenderStatesGLES& states, ApiGLES& api, const DeviceDepthStateGLES* depth)
{
    if (states.depthSurfaceIsDummy)
        depth = states.defaultDepthState;
    const DeviceDepthStateGLES* previous = states.depthState;
    if (depth == previous)
        return;
    states.depthState = depth;
    const GfxDepthState& now = depth->sourceState;
    const int oldFunc = previous != nullptr ? previous->sourceState.depthFunc : -1;
    if (previous == nullptr || now.depthFunc != oldFunc)
    {
        if (now.depthFunc == 0)
            api.Disable(gl::kDepthTest);
        else
        {
            if (oldFunc <= 0)
                api.Enable(gl::kDepthTest);
            api.glDepthFunc(depth->glFunc);
        }
    }
    if (previous == nullptr || now.depthWrite != previous->sourceState.depthWrite)
        api.glDepthMask(now.depthWrite ? GL_TRUE : GL_FALSE);
}

namespace
{
bool IsBlendOff(const DeviceBlendStateGLES& state)
{
    return state.glSrcColor == GL_ONE && state.glDstColor == GL_ZERO && state.glSrcAlpha == GL_ONE
        && state.glDstAlpha == GL_ZERO;
}

void SetBlendEquation(ApiGLES& api, const DeviceBlendStateGLES& state)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (state.flags & DeviceBlendStateGLES::kBlendAdvanced)
    {
        if (caps.hasBlendAdvanced)
            api.glBlendEquation(state.glEquationColor);
        return;
    }
    if ((state.flags & DeviceBlendStateGLES::kBlendMinMax) && !caps.hasBlendMinMax)
        return;
    api.glBlendEquationSeparate(state.glEquationColor, state.glEquationAlpha);
}
} // namespace

void SetBlendState(RenderStatesGLES& states, ApiGLES& api, const DeviceBlendStateGLES* blend)
{
    if (states.colorSurfaceIsDummy)
        blend = UpdateColorMask(states, blend, 0);
    else if (blend->sourceState.renderTargetWriteMask == 0)
        blend = states.defaultBlendState;
    const DeviceBlendStateGLES* previous = states.blendState;
    if (blend == previous)
        return;
    states.blendState = blend;
    const uint32_t mask = blend->sourceState.renderTargetWriteMask;
    if (previous == nullptr || mask != previous->sourceState.renderTargetWriteMask)
        api.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
    const bool wasOn = previous != nullptr && !IsBlendOff(*previous);
    if (IsBlendOff(*blend))
    {
        if (wasOn || previous == nullptr)
            api.Disable(gl::kBlend);
    }
    else if (!wasOn)
    {
        api.Enable(gl::kBlend);
        api.glBlendFuncSeparate(blend->glSrcColor, blend->glDstColor, blend->glSrcAlpha, blend->glDstAlpha);
        SetBlendEquation(api, *blend);
    }
    else
    {
        if (blend->glSrcColor != previous->glSrcColor || blend->glDstColor != previous->glDstColor
            || blend->glSrcAlpha != previous->glSrcAlpha || blend->glDstAlpha != previous->glDstAlpha)
            api.glBlendFuncSeparate(blend->glSrcColor, blend->glDstColor, blend->glSrcAlpha, blend->glDstAlpha);
        if (blend->glEquationColor != previous->glEquationColor || blend->glEquationAlpha != previous->glEquationAlpha)
            SetBlendEquation(api, *blend);
    }
    if (blend->sourceState.alphaToMask)
        api.Enable(gl::kSampleAlphaToCoverage);
    else
        api.Disable(gl::kSampleAlphaToCoverage);
}

void SetStencilState(RenderStatesGLES& states, ApiGLES& api, const DeviceStencilStateGLES* stencil, int ref)
{
    if (stencil == states.stencilState && ref == states.stencilRef)
        return;
    states.stencilState = stencil;
    states.stencilRef = ref;
    api.BindStencilState(stencil, ref);
}

void SetRasterState(RenderStatesGLES& states, ApiGLES& api, const DeviceRasterStateGLES* raster)
{
    if (states.globalDepthBias != 0 || states.globalSlopeDepthBias != 0)
        raster = AddDepthBias(states, raster, states.globalDepthBias, states.globalSlopeDepthBias);
    if (states.forcedCullMode != -1)
        raster = AddForceCullMode(states, raster, states.forcedCullMode);
    const DeviceRasterStateGLES* previous = states.rasterState;
    if (raster == previous)
        return;
    states.rasterState = raster;
    const GfxRasterState& now = raster->sourceState;
    if (previous == nullptr || now.cullMode != previous->sourceState.cullMode)
        api.SetCullMode(static_cast<CullMode>(now.cullMode));
    if (previous == nullptr || static_cast<float>(now.depthBias) != static_cast<float>(previous->sourceState.depthBias)
        || now.slopeScaledDepthBias != previous->sourceState.slopeScaledDepthBias)
    {
        api.glPolygonOffset(now.slopeScaledDepthBias, static_cast<float>(now.depthBias));
        if (now.slopeScaledDepthBias != 0 || now.depthBias != 0)
            api.Enable(gl::kPolygonOffsetFill);
        else
            api.Disable(gl::kPolygonOffsetFill);
    }
}

void SetForceCullMode(RenderStatesGLES& states, ApiGLES& api, int cull)
{
    if (cull == states.forcedCullMode)
        return;
    states.forcedCullMode = cull;
    if (states.rasterState != nullptr)
    {
        // The current state is re-set through the override: the forced mode takes effect at once.
        const DeviceRasterStateGLES* current = states.rasterState;
        states.rasterState = nullptr;
        SetRasterState(states, api, current);
    }
}

void InvalidatePipelineStates(RenderStatesGLES& states)
{
    states.depthState = states.defaultDepthState;
    GfxBlendState blend;
    states.blendState = CreateBlendState(states, blend);
    GfxStencilState stencil;
    states.stencilState = CreateStencilState(states, stencil);
    GfxRasterState raster;
    states.rasterState = CreateRasterState(states, raster);
    states.stencilRef = -1;
}

void ClearCurrentFramebuffer(RenderStatesGLES& states, ApiGLES& api, bool clearColor, bool clearDepth,
    bool clearStencil, const ColorRGBAf& color, float depth, int stencil)
{
    unsigned mask = 0;
    if (clearColor)
    {
        SetBlendState(states, api, UpdateColorMask(states, nullptr, 15));
        mask |= GL_COLOR_BUFFER_BIT;
        if (GetGraphicsCaps().gles.hasNVCoverageSample)
            mask |= 0x8000;
    }
    if (clearDepth)
    {
        SetDepthState(states, api, UpdateDepthTest(states, nullptr, true));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearStencil)
    {
        SetStencilState(states, api, UpdateStencilMask(states, nullptr, 255), states.stencilRef);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    api.Clear(mask, color, depth, stencil);
}
} // namespace gles
