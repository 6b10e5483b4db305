#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

class ShaderPropertySheet;

namespace RavidoDev
{
// A render-state value: a constant from the shader text, or a float property it names.
struct FloatVal
{
    float val = 0.0f;
    FastPropertyName ref;

    FloatVal() = default;
    explicit FloatVal(float value)
        : val(value)
    {
    }
    float ToFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global) const;
    bool IsConstant(float value) const { return !ref.IsValid() && val == value; }
};

// Every numeric value converts by truncation toward zero and is clamped to its range.
struct ShaderBlendStateDesc
{
    FloatVal srcBlend, destBlend, srcBlendAlpha, destBlendAlpha, blendOp, blendOpAlpha, colorWriteMask, alphaToMask;

    void ToGfxBlendState(const ShaderPropertySheet* local, const ShaderPropertySheet* global, GfxBlendState& out) const;
};

struct ShaderDepthStateDesc
{
    FloatVal depthWrite, depthFunc;

    void ToGfxDepthState(const ShaderPropertySheet* local, const ShaderPropertySheet* global, GfxDepthState& out) const;
};

struct ShaderRasterStateDesc
{
    FloatVal cullMode, depthBias, slopeScaledDepthBias;

    void ToGfxRasterState(
        const ShaderPropertySheet* local, const ShaderPropertySheet* global, GfxRasterState& out) const;
};

struct ShaderStencilStateDesc
{
    struct OpDesc
    {
        FloatVal comp { 8.0f }, pass, fail, zFail;
        // Compare always and keep everything, all constants.
        bool IsDefault() const
        {
            return comp.IsConstant(8.0f) && pass.IsConstant(0.0f) && fail.IsConstant(0.0f) && zFail.IsConstant(0.0f);
        }
    };

    FloatVal readMask { 255.0f }, writeMask { 255.0f };
    OpDesc both, front, back;

    // Both faces' description goes where the raster state's culling leaves faces to draw.
    void ToGfxStencilState(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
        const GfxRasterState& raster, GfxStencilState& out) const;
};
} // namespace RavidoDev
