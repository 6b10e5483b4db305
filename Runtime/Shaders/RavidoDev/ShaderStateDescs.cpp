#include "Runtime/Shaders/RavidoDev/ShaderStateDescs.h"

#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <algorithm>
#include <cstdint>

namespace
{
int ToClampedInt(float value, int low, int high)
{
    // Truncation toward zero first; values beyond int's range clamp as well.
    if (!(value > static_cast<float>(low)))
        return low;
    if (!(value < static_cast<float>(high)))
        return high;
    return std::min(std::max(static_cast<int>(value), low), high);
}

// A face whose description is not the default turns stencil on and takes its clamped values.
void WriteFace(const RavidoDev::ShaderStencilStateDesc::OpDesc& desc, const ShaderPropertySheet* local,
    const ShaderPropertySheet* global, uint8_t& enable, uint8_t& comp, uint8_t& pass, uint8_t& fail, uint8_t& zFail)
{
    if (desc.IsDefault())
        return;
    enable = 1;
    comp = static_cast<uint8_t>(ToClampedInt(desc.comp.ToFloat(local, global), 0, 8));
    pass = static_cast<uint8_t>(ToClampedInt(desc.pass.ToFloat(local, global), 0, 7));
    fail = static_cast<uint8_t>(ToClampedInt(desc.fail.ToFloat(local, global), 0, 7));
    zFail = static_cast<uint8_t>(ToClampedInt(desc.zFail.ToFloat(local, global), 0, 7));
}

uint8_t ToMaskByte(float value)
{
    const unsigned converted = value >= 0.0f && value < 4294967296.0f ? static_cast<unsigned>(value) : 0u;
    return static_cast<uint8_t>(converted & 0xFFu);
}
} // namespace

namespace RavidoDev
{
float FloatVal::ToFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global) const
{
    return ref.IsValid() ? shaderprops::GetFloat(local, global, ref) : val;
}

void ShaderBlendStateDesc::ToGfxBlendState(
    const ShaderPropertySheet* local, const ShaderPropertySheet* global, GfxBlendState& out) const
{
    out.srcBlend = static_cast<uint8_t>(ToClampedInt(srcBlend.ToFloat(local, global), 0, 10));
    out.dstBlend = static_cast<uint8_t>(ToClampedInt(destBlend.ToFloat(local, global), 0, 10));
    out.srcBlendAlpha = static_cast<uint8_t>(ToClampedInt(srcBlendAlpha.ToFloat(local, global), 0, 10));
    out.dstBlendAlpha = static_cast<uint8_t>(ToClampedInt(destBlendAlpha.ToFloat(local, global), 0, 10));
    out.blendOp = static_cast<uint8_t>(ToClampedInt(blendOp.ToFloat(local, global), 0, 35));
    out.blendOpAlpha = static_cast<uint8_t>(ToClampedInt(blendOpAlpha.ToFloat(local, global), 0, 35));
    out.renderTargetWriteMask = static_cast<uint32_t>(ToClampedInt(colorWriteMask.ToFloat(local, global), 0, 15));
    out.alphaToMask = alphaToMask.ToFloat(local, global) != 0.0f ? 1 : 0;
}

void ShaderDepthStateDesc::ToGfxDepthState(
    const ShaderPropertySheet* local, const ShaderPropertySheet* global, GfxDepthState& out) const
{
    out.depthWrite = depthWrite.ToFloat(local, global) != 0.0f;
    out.depthFunc = static_cast<int8_t>(ToClampedInt(depthFunc.ToFloat(local, global), 0, 8));
}

void ShaderRasterStateDesc::ToGfxRasterState(
    const ShaderPropertySheet* local, const ShaderPropertySheet* global, GfxRasterState& out) const
{
    out.cullMode = ToClampedInt(cullMode.ToFloat(local, global), 0, 2);
    out.depthBias = ToClampedInt(depthBias.ToFloat(local, global), INT32_MIN, INT32_MAX);
    out.slopeScaledDepthBias = slopeScaledDepthBias.ToFloat(local, global);
}

void ShaderStencilStateDesc::ToGfxStencilState(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
    const GfxRasterState& raster, GfxStencilState& out) const
{
    out.readMask = ToMaskByte(readMask.ToFloat(local, global));
    out.writeMask = ToMaskByte(writeMask.ToFloat(local, global));
    const OpDesc* frontDesc = &front;
    const OpDesc* backDesc = &back;
    if (!both.IsDefault())
    {
        // Culled faces need no stencil of their own: front culled leaves the back, back culled
        // the front, no culling both.
        if (raster.cullMode == 1)
            backDesc = &both;
        else if (raster.cullMode == 0)
            frontDesc = backDesc = &both;
        else
            frontDesc = &both;
    }
    WriteFace(*frontDesc, local, global, out.stencilEnable, out.stencilFuncFront, out.stencilPassOpFront,
        out.stencilFailOpFront, out.stencilZFailOpFront);
    WriteFace(*backDesc, local, global, out.stencilEnable, out.stencilFuncBack, out.stencilPassOpBack,
        out.stencilFailOpBack, out.stencilZFailOpBack);
}
} // namespace RavidoDev
