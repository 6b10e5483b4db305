#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

// What a compute shader asset keeps of one kernel's resources; the device fills them from the
// program it compiled (ResolveComputeProgramResources) and the asset binds by them.

// One value parameter: vectors have `rowCount` components in one column.
struct ComputeShaderParam
{
    RavidoDev::FastPropertyName name;
    ShaderParamType type = kShaderParamFloat;
    // The GL location, or the byte offset inside a constant buffer.
    int32_t offset = -1;
    int32_t arraySize = 1;
    int32_t rowCount = 1;
    int32_t colCount = 1;
};

struct ComputeShaderCB
{
    RavidoDev::FastPropertyName name;
    int32_t byteSize = 0;
    std::vector<ComputeShaderParam> params;
};

struct ComputeShaderResource
{
    RavidoDev::FastPropertyName name;
    int32_t bindPoint = -1;
    // Constant buffers only.
    int32_t size = 0;
};

struct ComputeShaderBuiltinSampler
{
    // 4 is none.
    uint32_t sampler = 4;
    int32_t bindPoint = -1;
};

class ComputeShaderKernel
{
public:
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
};
