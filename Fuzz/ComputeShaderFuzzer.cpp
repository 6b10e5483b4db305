// A ComputeShader read from outside bytes (the first byte chooses the streamed readers in either
// byte order or the safe reader over its own type tree, and a second the device's renderer kind),
// then awakened on the recording device: the variant chosen, every kernel's program and bindings
// made, then every parameter set and every kernel dispatched. Any bytes may be there: every input
// must end in a shader whose kernels dispatch or report themselves invalid, never a write past
// the binding arrays or the constant-buffer block.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Tests/Runtime/Shaders/ComputeRecordingDevice.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % 3;
    // A unified OpenGL device (values as uniforms) or one with constant buffers.
    const GfxDeviceRenderer renderer = (input.TakeByte() & 1) != 0 ? kGfxRendererOpenGLES3x : kGfxRendererMetal;
    ComputeRecordingDevice device(renderer);
    GfxDevice* previous = GetUncheckedGfxDevice();
    GfxDevice* previousReal = GetUncheckedRealGfxDevice();
    SetGfxDevice(&device);
    SetRealGfxDevice(&device);
    GetGraphicsCaps().hasComputeShaders = true;
    GetGraphicsCaps().glLevel = kGfxLevelES31;

    ComputeShader* shader = VELTO_NEW(ComputeShader, kMemShader)(kMemShader, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(shader);
    if (form == 2)
    {
        TypeTree tree;
        GenerateTypeTree(*shader, &tree);
        FuzzReadObjectSafe(*shader, tree, input.Rest(), input.RestSize());
    }
    else
    {
        FuzzReadObjectStreamed(*shader, input.Rest(), input.RestSize(), form == 1);
    }
    shader->AwakeFromLoad(kDidLoadFromDisk);

    std::vector<uint8_t> value(256, 0x5A);
    for (const ComputeShaderCB& buffer : shader->GetConstantBuffers())
        for (const ComputeShaderParam& param : buffer.params)
            for (int count : { 4, 16, 64, 256 })
                shader->SetValueParam(param.name, count, value.data());
    const int kernelCount = static_cast<int>(shader->GetKernels().size());
    for (int k = 0; k < kernelCount; ++k)
    {
        const ComputeShaderKernel& kernel = shader->GetKernels()[k];
        for (const ComputeShaderResource& texture : kernel.textures)
            shader->SetTextureParam(k, texture.name, 3, kTexDim2D);
        for (const ComputeShaderResource& buffer : kernel.outBuffers)
            shader->SetBufferParam(k, buffer.name, 4);
        for (const ComputeShaderResource& buffer : kernel.inBuffers)
            shader->SetBufferParam(k, buffer.name, 5);
        shader->FindKernel(kernel.name);
        shader->DispatchComputeShader(static_cast<unsigned>(k), 1, 1, 1);
    }
    shader->DispatchComputeShader(static_cast<unsigned>(kernelCount), 1, 1, 1);
    DestroySingleObject(shader);
    SetGfxDevice(previous);
    SetRealGfxDevice(previousReal);
    return 0;
}
