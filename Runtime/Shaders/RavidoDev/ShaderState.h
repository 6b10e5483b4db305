#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/RavidoDev/ShaderStateDescs.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>

class ChannelAssigns;
class Shader;
class ShaderPropertySheet;
struct ShaderPassContext;

namespace RavidoDev
{
class Pass;
class Program;
class SubProgram;

// A pass's render state: blending, depth, culling and bias, stencil, each value a constant or a
// float property. The device state objects it converts to are cached under a 32-bit key: the
// material's state hash when the state reads only properties the shader declares, else a hash
// of the current property values.
class ShaderState
{
public:
    enum
    {
        kStageCount = 6
    };

    struct DeviceStates
    {
        uint32_t key;
        const DeviceBlendState* blend;
        const DeviceDepthState* depth;
        const DeviceRasterState* raster;
        const DeviceStencilState* stencil;
    };

    ShaderState();
    // Releases the stored programs.
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    // Stores a supported program for the stage with a reference of its own, and takes over its
    // unsupported variants; an unsupported one only marks the state. Null does nothing.
    void SetProgram(ShaderType stage, Program* program, const Shader* shader);
    // Strips the state's unsupported variants from every program; marks the state when a program
    // is left without variants.
    void RemoveUnsupportedPrograms(const Shader* shader);
    // One sub-program (or null) per stage for the context's keywords. Variants that cannot run are
    // excluded and the choice retried; when nothing usable remains the error shader's programs are
    // used and the shader is reported.
    void FindSubProgramsToUse(
        const Shader* shader, const Pass* pass, SubProgram* out[kStageCount], const ShaderPassContext& context);
    // Hands the pass's programs and values to the device and sets its four state objects; answers
    // the vertex sub-program's channel assignment, or null.
    const ChannelAssigns* ApplyShaderState(unsigned stateKey, const ShaderPropertySheet* local,
        const ShaderPassContext& context, const Shader* shader, const Pass* pass);
    // Whether a program of any stage has shadow variants.
    bool SupportsShadows() const;

    // Makes the device objects for key unless they exist; entries are never removed.
    void BuildDeviceStates(unsigned key, const ShaderPropertySheet* local, const ShaderPropertySheet* global);
    // Null when no entry has the key.
    const DeviceStates* FindDeviceStates(unsigned key) const;
    const dynamic_array<DeviceStates>& GetDeviceStates() const { return m_DeviceStates; }
    // Whether the first entry's blending is within what the graphics capabilities offer.
    bool IsShaderStateSupported() const;
    // Lists the non-built-in properties the state reads, notes whether the shader's defaults lack
    // any, and adds the list to the shader-wide one.
    void FindPropsAffectingStateBlocks(const ShaderPropertySheet& defaults, dynamic_array<int>& shaderWide);
    const dynamic_array<int>& GetPropsAffectingState() const { return m_PropsAffectingState; }
    bool UsesUndeclaredProperties() const { return m_UsesUndeclaredProperties; }

    FloatVal m_StencilRef;
    Program* m_Programs[kStageCount];
    dynamic_array<ShaderKeywordSet> m_UnsupportedVariants;
    bool m_HasUnsupportedProgram;
    ShaderBlendStateDesc m_Blend;
    ShaderDepthStateDesc m_Depth;
    ShaderRasterStateDesc m_Raster;
    ShaderStencilStateDesc m_Stencil;
    int32_t m_LightMode;
    int32_t m_GpuProgramID;

private:
    dynamic_array<DeviceStates> m_DeviceStates;
    dynamic_array<int> m_PropsAffectingState;
    bool m_UsesUndeclaredProperties;
};

// 0 for no names, else the hash of the names' current float values in list order.
uint32_t ComputeStateBlockValuesHash(
    const dynamic_array<int>& names, const ShaderPropertySheet* local, const ShaderPropertySheet* global);
} // namespace RavidoDev
