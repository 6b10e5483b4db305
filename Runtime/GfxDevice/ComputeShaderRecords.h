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

// Where a buffer's element counter is bound, as the asset stores it.
struct ComputeShaderResourceCounter
{
    int32_t bindpoint = -1;
    int32_t offset = -1;
};

struct ComputeShaderResource
{
    RavidoDev::FastPropertyName name;
    RavidoDev::FastPropertyName generatedName;
    int32_t bindPoint = -1;
    ComputeShaderResourceCounter counter;
    // Constant buffers only, filled by the device; not stored.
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
    RavidoDev::FastPropertyName name;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
    // The compiled program for the device (GLSL text on OpenGL ES).
    std::vector<uint8_t> code;
};
