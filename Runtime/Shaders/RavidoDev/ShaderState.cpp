#include "Runtime/Shaders/RavidoDev/ShaderState.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <algorithm>

namespace
{
const uint32_t kHashSeed = 0x9747B28C;

bool IsColorFactor(int source, int destination)
{
    return source == 3 || source == 6 || destination == 2 || destination == 4;
}

bool IsSubtract(int op)
{
    return op == 1 || op == 2;
}

bool IsMinMax(int op)
{
    return op == 3 || op == 4;
}

bool IsLogical(int op)
{
    return op >= 5 && op <= 20;
}

bool IsAdvanced(int op)
{
    return op >= 21 && op <= 35;
}
} // namespace

namespace RavidoDev
{
ShaderState::ShaderState()
    : m_Programs {}
    , m_UnsupportedVariants(kMemShader)
    , m_HasUnsupportedProgram(false)
    , m_LightMode(0)
    , m_GpuProgramID(-1)
    , m_DeviceStates(kMemShader)
    , m_PropsAffectingState(kMemShader)
    , m_UsesUndeclaredProperties(false)
{
}

const ShaderState::DeviceStates* ShaderState::FindDeviceStates(unsigned key) const
{
    for (const DeviceStates& entry : m_DeviceStates)
    {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

void ShaderState::BuildDeviceStates(unsigned key, const ShaderPropertySheet* local, const ShaderPropertySheet* global)
{
    if (FindDeviceStates(key) != nullptr)
        return;
    GfxBlendState blend;
    blend.renderTargetWriteMask = 15;
    blend.srcBlend = blend.srcBlendAlpha = 1;
    blend.dstBlend = blend.dstBlendAlpha = 0;
    blend.blendOp = blend.blendOpAlpha = 0;
    blend.alphaToMask = 0;
    GfxDepthState depth;
    depth.depthWrite = true;
    depth.depthFunc = 2;
    GfxRasterState raster;
    raster.cullMode = 2;
    raster.depthBias = 0;
    raster.slopeScaledDepthBias = 0;
    GfxStencilState stencil;

    m_Blend.ToGfxBlendState(local, global, blend);
    m_Depth.ToGfxDepthState(local, global, depth);
    m_Raster.ToGfxRasterState(local, global, raster);
    m_Stencil.ToGfxStencilState(local, global, raster, stencil);

    GfxDevice& device = GetGfxDevice();
    DeviceStates entry;
    entry.key = key;
    entry.blend = device.CreateBlendState(blend);
    entry.depth = device.CreateDepthState(depth);
    entry.raster = device.CreateRasterState(raster);
    entry.stencil = device.CreateStencilState(stencil);
    m_DeviceStates.push_back(entry);
}

bool ShaderState::IsShaderStateSupported() const
{
    if (m_HasUnsupportedProgram)
        return false;
    if (m_DeviceStates.empty())
        return true;
    const GfxBlendState& blend = m_DeviceStates[0].blend->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int op = blend.blendOp;
    const int alphaOp = blend.blendOpAlpha;
    if (!caps.hasFullBlendFactors && IsColorFactor(blend.srcBlend, blend.dstBlend))
        return false;
    if (!caps.hasSeparateAlphaBlend
        && (blend.srcBlendAlpha != blend.srcBlend || blend.dstBlendAlpha != blend.dstBlend || alphaOp != op))
        return false;
    if (!caps.hasBlendSub && (IsSubtract(op) || IsSubtract(alphaOp)))
        return false;
    if (!caps.hasBlendMinMax && (IsMinMax(op) || IsMinMax(alphaOp)))
        return false;
    if (!caps.hasBlendLogicOps && IsLogical(op))
        return false;
    // An advanced equation blends colour and alpha together: both operations must be the same.
    if (IsAdvanced(op) && (!caps.hasBlendAdvanced || alphaOp != op))
        return false;
    if (IsAdvanced(alphaOp) && alphaOp != op)
        return false;
    return true;
}

void ShaderState::FindPropsAffectingStateBlocks(const ShaderPropertySheet& defaults, dynamic_array<int>& shaderWide)
{
    m_PropsAffectingState.clear();
    m_UsesUndeclaredProperties = false;
    const FloatVal* const values[] = {
        &m_Blend.srcBlend,
        &m_Blend.destBlend,
        &m_Blend.srcBlendAlpha,
        &m_Blend.destBlendAlpha,
        &m_Blend.colorWriteMask,
        &m_Blend.alphaToMask,
        &m_Blend.blendOp,
        &m_Blend.blendOpAlpha,
        &m_Depth.depthWrite,
        &m_Depth.depthFunc,
        &m_Raster.cullMode,
        &m_Raster.depthBias,
        &m_Raster.slopeScaledDepthBias,
        &m_Stencil.readMask,
        &m_Stencil.writeMask,
        &m_Stencil.both.comp,
        &m_Stencil.both.pass,
        &m_Stencil.both.fail,
        &m_Stencil.both.zFail,
        &m_Stencil.front.comp,
        &m_Stencil.front.pass,
        &m_Stencil.front.fail,
        &m_Stencil.front.zFail,
        &m_Stencil.back.comp,
        &m_Stencil.back.pass,
        &m_Stencil.back.fail,
        &m_Stencil.back.zFail,
    };
    for (const FloatVal* value : values)
    {
        if (!value->ref.IsValid() || value->ref.IsBuiltin())
            continue;
        const int name = value->ref.index;
        if (std::find(m_PropsAffectingState.begin(), m_PropsAffectingState.end(), name) == m_PropsAffectingState.end())
            m_PropsAffectingState.push_back(name);
        if (defaults.FindPropertyOffset(value->ref, ShaderPropertySheet::kPropFloat) < 0)
            m_UsesUndeclaredProperties = true;
    }
    for (int name : m_PropsAffectingState)
    {
        if (std::find(shaderWide.begin(), shaderWide.end(), name) == shaderWide.end())
            shaderWide.push_back(name);
    }
}

uint32_t ComputeStateBlockValuesHash(
    const dynamic_array<int>& names, const ShaderPropertySheet* local, const ShaderPropertySheet* global)
{
    if (names.empty())
        return 0;
    enum
    {
        kStackValues = 496
    };
    float stackValues[kStackValues];
    const size_t count = names.size();
    float* values
        = count <= kStackValues ? stackValues : static_cast<float*>(VELTO_MALLOC(kMemTempAlloc, count * sizeof(float)));
    for (size_t i = 0; i < count; ++i)
    {
        FastPropertyName name;
        name.index = names[i];
        values[i] = shaderprops::GetFloat(local, global, name);
    }
    const uint32_t hash = MurmurHash2A(values, static_cast<int>(count * sizeof(float)), kHashSeed);
    if (values != stackValues)
        VELTO_FREE(kMemTempAlloc, values);
    return hash;
}
} // namespace RavidoDev
