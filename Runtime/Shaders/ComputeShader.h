#pragma once

#include "Runtime/GfxDevice/ComputeShaderRecords.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Shaders/ComputeShaderSerialize.h"

#include <cstdint>
#include <vector>

// One compilation of the kernels for a renderer kind and feature level.
struct ComputeShaderVariant
{
    DECLARE_SERIALIZE(ComputeShaderVariant)
    int32_t targetRenderer = 0;
    int32_t targetLevel = 0;
    std::vector<ComputeShaderKernel> kernels;
    std::vector<ComputeShaderCB> constantBuffers;
    bool resourcesResolved = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The asset of a compiled compute program. Loading picks the variant that suits the current
// device, makes a device program per kernel and a device constant buffer per constant buffer
// with a CPU copy of each; values, textures and buffers are set by name and kernels dispatched by
// index, each dispatch handing the changed constant buffers and the kernel's bindings over.
class ComputeShader : public NamedObject
{
    DECLARE_OBJECT_CLASS(ComputeShader, NamedObject)

    // What the device's binding calls take, per kind; a kernel or variant declaring more is
    // refused (its program stays 0) rather than written past these arrays.
    static const int kMaxResources = 16;
    static const int kMaxConstantBuffers = 16;
    // Asks for the current device's renderer kind and level.
    static const int kCurrentRenderer = kGfxRendererCount;

    struct KernelState
    {
        ComputeProgramHandle program;
        int cbBindPoints[kMaxConstantBuffers];
        unsigned textureCount;
        int textureBindPoints[kMaxResources];
        TextureID textures[kMaxResources];
        TextureDimension textureDimensions[kMaxResources];
        unsigned builtinSamplerCount;
        unsigned builtinSamplers[kMaxResources];
        unsigned inBufferCount;
        int inBufferBindPoints[kMaxResources];
        ComputeBufferCounter inBufferCounters[kMaxResources];
        ComputeBufferID inBuffers[kMaxResources];
        unsigned outCount;
        unsigned outBindPoints[kMaxResources];
        ComputeBufferCounter outCounters[kMaxResources];
        ComputeBufferID outBuffers[kMaxResources];
        TextureID outTextures[kMaxResources];
        TextureDimension outTextureDimensions[kMaxResources];
        std::vector<ComputeShaderParam> uniforms;
    };

    ComputeShader(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ComputeShader() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    ComputeShaderVariant* GetCompatibleVariant(int renderer, int level);
    std::vector<ComputeShaderKernel>& GetKernels();
    std::vector<ComputeShaderCB>& GetConstantBuffers();
    bool HasStaticallyResolvedResources();

    int FindKernel(const RavidoDev::FastPropertyName& name);
    void SetValueParam(const RavidoDev::FastPropertyName& name, int byteCount, const void* data);
    void SetTextureParam(
        unsigned kernel, const RavidoDev::FastPropertyName& name, TextureID texture, TextureDimension dimension);
    void SetBufferParam(unsigned kernel, const RavidoDev::FastPropertyName& name, ComputeBufferID buffer);
    void DispatchComputeShader(unsigned kernel, int x, int y, int z);

    void CreateRuntimeData();
    void DestroyRuntimeData();
    void DestroyRuntimeDataMainThread();
    void DestroyRuntimeDataWorkerThread();
    void ThreadedCleanup();

    std::vector<ComputeShaderVariant>& GetVariants() { return m_Variants; }
    int GetKernelCount() const { return m_KernelCount; }
    const KernelState* GetKernelState(int index) const
    {
        return index >= 0 && index < m_KernelCount ? &m_KernelStates[index] : nullptr;
    }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    const uint8_t* GetConstantBufferData() const { return m_CBData; }
    int GetConstantBufferDataSize() const { return m_CBDataSize; }
    unsigned GetConstantBufferOffset(int index) const { return m_CBOffsets[index]; }

private:
    void FillKernelState(KernelState& state, ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& buffers);

    std::vector<ComputeShaderVariant> m_Variants;
    std::vector<KernelState> m_KernelStates;
    int m_KernelCount;
    uint8_t* m_CBData;
    int m_CBDataSize;
    uint32_t m_DirtyMask;
    // The constant buffers laid out in the data block: none when the variant declares more than
    // the device takes.
    unsigned m_CBCount;
    unsigned m_CBOffsets[kMaxConstantBuffers];
    unsigned m_CBSizes[kMaxConstantBuffers];
    ConstantBufferHandle m_CBHandles[kMaxConstantBuffers];
};

void RegisterClass_ComputeShader();

template<class TransferFunction>
void ComputeShaderVariant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetRenderer, "targetRenderer");
    transfer.Transfer(targetLevel, "targetLevel");
    transfer.Transfer(kernels, "kernels");
    transfer.Transfer(constantBuffers, "constantBuffers");
    transfer.Transfer(resourcesResolved, "resourcesResolved");
    transfer.Align();
}

template<class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Variants, "variants");
}
