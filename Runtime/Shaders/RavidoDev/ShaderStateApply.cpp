#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/RavidoDev/ShaderProgram.h"
#include "Runtime/Shaders/RavidoDev/ShaderState.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace RavidoDev
{
namespace
{
// A threadable device takes the programs with their values prepared here, all stages in one
// buffer.
void SetShadersOnThreadableDevice(GfxThreadableDevice& device, SubProgram* const* subPrograms,
    const ShaderPropertySheet* local, const ShaderPropertySheet* global)
{
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    size_t offsets[kShaderTypeCount] = {};
    GpuParameterBuffer buffer(kMemTempAlloc);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        offsets[stage] = buffer.size();
        SubProgram* subProgram = subPrograms[stage];
        if (subProgram == nullptr || subProgram->GetGpuProgram() == nullptr)
            continue;
        programs[stage] = subProgram->GetGpuProgram();
        GpuProgramParameters& stageParams = subProgram->GetParams();
        if (stageParams.GetStatus() != GpuProgramParameters::kStatusReady)
            stageParams.MakeReady();
        params[stage] = &stageParams;
        stageParams.PrepareValues(local, global, buffer);
    }
    const uint8_t* values[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        values[stage] = programs[stage] != nullptr ? buffer.data() + offsets[stage] : nullptr;
    device.SetShadersThreadable(programs, params, values);
}
} // namespace

const ChannelAssigns* ShaderState::ApplyShaderState(unsigned stateKey, const ShaderPropertySheet* local,
    const ShaderPassContext& context, const Shader* shader, const Pass* pass)
{
    SubProgram* subPrograms[kStageCount] = {};
    FindSubProgramsToUse(shader, pass, subPrograms, context);

    const ShaderPropertySheet* global = &context.properties;
    GfxDevice& device = GetGfxDevice();
    if (device.IsThreadable())
        SetShadersOnThreadableDevice(static_cast<GfxThreadableDevice&>(device), subPrograms, local, global);
    else
        device.SetShadersMainThread(subPrograms, local, global);

    if (m_UsesUndeclaredProperties)
    {
        stateKey = ComputeStateBlockValuesHash(m_PropsAffectingState, local, global);
        BuildDeviceStates(stateKey, local, global);
    }
    const DeviceStates* states = FindDeviceStates(stateKey);
    if (states == nullptr && !m_DeviceStates.empty())
        states = &m_DeviceStates[0];
    if (states != nullptr)
    {
        device.SetBlendState(states->blend);
        device.SetDepthState(states->depth);
        device.SetRasterState(states->raster);
        const int stencilRef = int(m_StencilRef.ToFloat(local, global));
        if (context.setFullStencilState != 0)
            device.SetStencilState(states->stencil, stencilRef);
        else
            device.SetStencilRefWhenStencilWasSkipped(stencilRef);
    }
    return subPrograms[kShaderVertex] != nullptr ? &subPrograms[kShaderVertex]->GetChannels() : nullptr;
}
} // namespace RavidoDev
