#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

#include <algorithm>

DeviceStateGLES* g_DeviceStateGLES = nullptr;

TransformStateGLES::TransformStateGLES()
    : worldMatrix(Matrix4x4f::kIdentity)
    , projectionMatrix(Matrix4x4f::kIdentity)
    , worldViewMatrix(Matrix4x4f::kIdentity)
    , dirtyFlags(kAllDirty)
{
}

DeviceStateGLES::DeviceStateGLES()
    : api(nullptr)
    , textureUnitsInUse(0)
    , activeTextureUnit(-1)
    , builtinSamplers()
    , activeProgram(nullptr)
    , activeProgramParams(nullptr)
    , activeUniformCache(nullptr)
    , appBackfaceMode(false)
    , scissorEnabled(false)
    , requestedSRGBWrite(false)
    , appliedSRGBWrite(-1)
    , targetsAreNotSRGB(-1)
{
}

namespace gles
{
void UseGLSLProgram(DeviceStateGLES& state, unsigned program, bool usesPatches, int patchVertices)
{
    ApiGLES& api = *state.api;
    if (api.GetCurrentProgram() != program)
        api.BindProgram(program, usesPatches);
    else if (GetGraphicsCaps().gles.rebindProgramOnReuse)
    {
        api.BindProgram(0, false);
        api.BindProgram(program, usesPatches);
    }
    if (usesPatches && GetGraphicsCaps().gles.hasTessellationShader)
        api.SetPatchVertices(patchVertices);
    state.transformState.dirtyFlags |= TransformStateGLES::kAllDirty;
}

void ActivateTextureUnit(DeviceStateGLES& state, unsigned unit)
{
    state.api->ActiveTextureUnit(unit);
    state.activeTextureUnit = static_cast<int>(unit);
}

namespace
{
unsigned GetBuiltinSampler(DeviceStateGLES& state, BuiltinSamplerState sampler)
{
    if (sampler >= kBuiltinSamplerNone)
        return 0;
    unsigned& name = state.builtinSamplers[sampler];
    if (name == 0)
    {
        const bool bilinear = sampler == kBuiltinSamplerBilinearClamp || sampler == kBuiltinSamplerBilinearRepeat;
        const bool clamp = sampler == kBuiltinSamplerPointClamp || sampler == kBuiltinSamplerBilinearClamp;
        name = state.api->CreateSampler(
            bilinear ? kTexFilterBilinear : kTexFilterNearest, clamp ? kTexWrapClamp : kTexWrapRepeat, 0);
    }
    return name;
}
} // namespace

void SetTexture(
    DeviceStateGLES& state, unsigned texture, TextureDimension dimension, unsigned unit, BuiltinSamplerState sampler)
{
    // A unit the device does not have has no record here and no GL unit to bind.
    const int units = std::min(GetGraphicsCaps().maxTexUnits, static_cast<int>(DeviceStateGLES::kTextureUnitCount));
    if (unit >= static_cast<unsigned>(std::max(units, 0)))
    {
        ErrorStringMsg(
            "GLES: texture unit %u is past the %d units of this device; the texture is not bound", unit, units);
        return;
    }
    if (state.activeTextureUnit != static_cast<int>(unit))
        ActivateTextureUnit(state, unit);
    TextureUnitStateGLES& record = state.textureUnits[unit];
    if (record.sampler != sampler && GetGraphicsCaps().gles.hasSamplerObject)
    {
        state.api->BindSampler(unit, GetBuiltinSampler(state, sampler));
        record.sampler = sampler;
    }
    if (static_cast<int>(unit) < state.textureUnitsInUse)
    {
        if (record.texture == static_cast<int32_t>(texture))
            return;
    }
    else
    {
        state.textureUnitsInUse = static_cast<int>(unit) + 1;
    }
    state.api->BindTexture(texture, dimension);
    record.texture = static_cast<int32_t>(texture);
    record.dimension = dimension;
}

void Invalidate(TextureUnitStateGLES& unit)
{
    unit = TextureUnitStateGLES();
}

void Invalidate(const GfxContextGLES& context, DeviceStateGLES& state)
{
    for (TextureUnitStateGLES& unit : state.textureUnits)
        Invalidate(unit);
    state.activeTextureUnit = -1;
    state.textureUnitsInUse = 0;
    state.activeProgram = nullptr;
    state.activeProgramParams = nullptr;
    state.activeUniformCache = nullptr;
    state.renderStates.stencilRef = -1;
    state.appBackfaceMode = false;
    state.requestedSRGBWrite = false;
    state.appliedSRGBWrite = -1;
    state.targetsAreNotSRGB = -1;
    InvalidatePipelineStates(context, state);
}

void InvalidatePipelineStates(const GfxContextGLES& context, DeviceStateGLES& state)
{
    state.api->Invalidate(context);
    InvalidatePipelineStates(state.renderStates);
    state.scissorEnabled = false;
}
} // namespace gles
