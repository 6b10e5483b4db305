#include "Runtime/Shaders/ComputeShader.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(ComputeShader)
IMPLEMENT_OBJECT_SERIALIZE(ComputeShader)

namespace
{
bool IsESLevel(int level)
{
    return level >= kGfxLevelES2 && level <= kGfxLevelES31AEP;
}

bool IsCoreLevel(int level)
{
    return level >= kGfxLevelCore32 && level <= kGfxLevelCore45;
}

bool SameName(const RavidoDev::FastPropertyName& a, const RavidoDev::FastPropertyName& b)
{
    return a.index == b.index;
}

bool FitsTheBindingArrays(const ComputeShaderKernel& kernel)
{
    const size_t limit = ComputeShader::kMaxResources;
    return kernel.textures.size() <= limit && kernel.builtinSamplers.size() <= limit && kernel.inBuffers.size() <= limit
        && kernel.outBuffers.size() <= limit;
}

// The state was made from this kernel's lists (the active variant has not changed since).
bool KernelMatchesState(const ComputeShaderKernel& kernel, const ComputeShader::KernelState& state)
{
    return state.textureCount <= kernel.textures.size() && state.inBufferCount <= kernel.inBuffers.size()
        && state.outCount <= kernel.outBuffers.size();
}

// No device takes a constant buffer above 64 KB (the largest is 4096 four-float registers, and
// OpenGL ES keys its buffers by a 16-bit size). A constant buffer's bytes are not in the file, so
// its stored size is all that decides what is allocated: a damaged size must not reach gigabytes.
const int32_t kMaxConstantBufferBytes = 65536;

// As many buffers as the state arrays hold, each of a size a device can take.
bool ConstantBuffersFit(const std::vector<ComputeShaderCB>& buffers, const Object& shader)
{
    if (buffers.size() > static_cast<size_t>(ComputeShader::kMaxConstantBuffers))
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, shader.GetInstanceID(),
            "Compute shader with %d constant buffers refused (at most %d)", static_cast<int>(buffers.size()),
            ComputeShader::kMaxConstantBuffers);
        return false;
    }
    for (const ComputeShaderCB& buffer : buffers)
    {
        if (buffer.byteSize < 0 || buffer.byteSize > kMaxConstantBufferBytes)
        {
            DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, shader.GetInstanceID(),
                "Compute shader constant buffer of %d bytes refused (at most %d)", buffer.byteSize,
                kMaxConstantBufferBytes);
            return false;
        }
    }
    return true;
}
} // namespace

ComputeShader::ComputeShader(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_KernelCount(0)
    , m_CBData(nullptr)
    , m_CBDataSize(0)
    , m_DirtyMask(0)
    , m_CBCount(0)
{
    memset(m_CBOffsets, 0, sizeof(m_CBOffsets));
    memset(m_CBSizes, 0, sizeof(m_CBSizes));
}

ComputeShader::~ComputeShader()
{
    ThreadedCleanup();
}

void ComputeShader::MainThreadCleanup()
{
    DestroyRuntimeDataMainThread();
    Super::MainThreadCleanup();
}

void ComputeShader::ThreadedCleanup()
{
    DestroyRuntimeDataWorkerThread();
}

void ComputeShader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    DestroyRuntimeData();
    CreateRuntimeData();
}

ComputeShaderVariant* ComputeShader::GetCompatibleVariant(int renderer, int level)
{
    const bool exactOnly = renderer != kCurrentRenderer;
    bool esFamily = IsESLevel(level);
    if (renderer == kCurrentRenderer)
    {
        renderer = GetGfxDevice().GetRenderer();
        if (IsUnifiedGLRenderer(static_cast<GfxDeviceRenderer>(renderer)))
        {
            level = GetGraphicsCaps().glLevel;
            esFamily = IsESLevel(level);
        }
    }
    if (IsUnifiedGLRenderer(static_cast<GfxDeviceRenderer>(renderer)))
    {
        ComputeShaderVariant* best = nullptr;
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.targetRenderer != renderer)
                continue;
            if (variant.targetLevel == level)
                return &variant;
            if (exactOnly)
                continue;
            const bool inFamily = esFamily ? IsESLevel(variant.targetLevel) : IsCoreLevel(variant.targetLevel);
            if (inFamily && variant.targetLevel < level && (best == nullptr || variant.targetLevel > best->targetLevel))
                best = &variant;
        }
        if (best != nullptr)
            return best;
    }
    else
    {
        for (ComputeShaderVariant& variant : m_Variants)
            if (variant.targetRenderer == renderer)
                return &variant;
    }
    ComputeShaderVariant empty;
    empty.targetRenderer = renderer;
    empty.targetLevel = level;
    m_Variants.push_back(empty);
    return &m_Variants.back();
}

std::vector<ComputeShaderKernel>& ComputeShader::GetKernels()
{
    return GetCompatibleVariant(kCurrentRenderer, 0)->kernels;
}

std::vector<ComputeShaderCB>& ComputeShader::GetConstantBuffers()
{
    return GetCompatibleVariant(kCurrentRenderer, 0)->constantBuffers;
}

bool ComputeShader::HasStaticallyResolvedResources()
{
    return GetCompatibleVariant(kCurrentRenderer, 0)->resourcesResolved;
}

int ComputeShader::FindKernel(const RavidoDev::FastPropertyName& name)
{
    const std::vector<ComputeShaderKernel>& kernels = GetKernels();
    for (size_t i = 0; i < kernels.size(); ++i)
        if (SameName(kernels[i].name, name))
            return static_cast<int>(i);
    return -1;
}

void ComputeShader::FillKernelState(
    KernelState& state, ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& buffers)
{
    for (int i = 0; i < kMaxConstantBuffers; ++i)
        state.cbBindPoints[i] = -1;
    for (const ComputeShaderResource& used : kernel.cbs)
    {
        for (size_t i = 0; i < buffers.size() && i < static_cast<size_t>(kMaxConstantBuffers); ++i)
        {
            if (SameName(buffers[i].name, used.name))
            {
                state.cbBindPoints[i] = used.bindPoint;
                break;
            }
        }
    }
    state.textureCount = static_cast<unsigned>(kernel.textures.size());
    for (unsigned j = 0; j < state.textureCount; ++j)
    {
        state.textureBindPoints[j] = kernel.textures[j].bindPoint;
        state.textures[j] = 0;
        state.textureDimensions[j] = kTexDim2D;
    }
    state.builtinSamplerCount = static_cast<unsigned>(kernel.builtinSamplers.size());
    for (unsigned j = 0; j < state.builtinSamplerCount; ++j)
    {
        const ComputeShaderBuiltinSampler& sampler = kernel.builtinSamplers[j];
        state.builtinSamplers[j] = (static_cast<unsigned>(sampler.bindPoint) & 0xFFFFu) | (sampler.sampler << 16);
    }
    state.inBufferCount = static_cast<unsigned>(kernel.inBuffers.size());
    for (unsigned j = 0; j < state.inBufferCount; ++j)
    {
        state.inBufferBindPoints[j] = kernel.inBuffers[j].bindPoint;
        state.inBufferCounters[j] = kernel.inBuffers[j].counter.bindpoint;
        state.inBuffers[j] = 0;
    }
    state.outCount = static_cast<unsigned>(kernel.outBuffers.size());
    for (unsigned j = 0; j < state.outCount; ++j)
    {
        state.outBindPoints[j] = static_cast<unsigned>(kernel.outBuffers[j].bindPoint);
        state.outCounters[j] = kernel.outBuffers[j].counter.bindpoint;
        state.outBuffers[j] = 0;
        state.outTextures[j] = 0;
        state.outTextureDimensions[j] = kTexDim2D;
    }
}

void ComputeShader::CreateRuntimeData()
{
    ComputeShaderVariant& variant = *GetCompatibleVariant(kCurrentRenderer, 0);
    GfxDevice& device = GetGfxDevice();
    // Values travel as loose uniforms there.
    if (IsUnifiedGLRenderer(device.GetRenderer()))
        variant.constantBuffers.clear();
    std::vector<ComputeShaderKernel>& kernels = variant.kernels;
    std::vector<ComputeShaderCB>& buffers = variant.constantBuffers;

    m_KernelCount = static_cast<int>(kernels.size());
    m_KernelStates.resize(kernels.size());
    for (int k = 0; k < m_KernelCount; ++k)
    {
        KernelState& state = m_KernelStates[k];
        ComputeShaderKernel& kernel = kernels[k];
        state.program = ComputeProgramHandle();
        state.uniforms.clear();
        if (!FitsTheBindingArrays(kernel))
        {
            // Refused: the state binds nothing and its dispatch reports the kernel invalid.
            for (int i = 0; i < kMaxConstantBuffers; ++i)
                state.cbBindPoints[i] = -1;
            state.textureCount = state.builtinSamplerCount = state.inBufferCount = state.outCount = 0;
            continue;
        }
        state.program = device.CreateComputeProgram(kernel.code.data(), static_cast<unsigned>(kernel.code.size()));
        device.ResolveComputeProgramResources(
            state.program, kernel, buffers, state.uniforms, variant.resourcesResolved);
        // The device may have listed resources of its own; they must still fit.
        if (!FitsTheBindingArrays(kernel))
        {
            device.DestroyComputeProgram(state.program);
            state.program = ComputeProgramHandle();
            for (int i = 0; i < kMaxConstantBuffers; ++i)
                state.cbBindPoints[i] = -1;
            state.textureCount = state.builtinSamplerCount = state.inBufferCount = state.outCount = 0;
            continue;
        }
        FillKernelState(state, kernel, buffers);
    }

    // A list the device cannot take (or memory cannot hold) leaves every kernel without a program
    // and no buffer laid out.
    m_CBCount = 0;
    m_CBDataSize = 0;
    m_DirtyMask = 0;
    bool usable = ConstantBuffersFit(buffers, *this);
    unsigned total = 0;
    if (usable)
    {
        for (size_t i = 0; i < buffers.size(); ++i)
        {
            m_CBOffsets[i] = total;
            m_CBSizes[i] = static_cast<unsigned>(buffers[i].byteSize);
            total += m_CBSizes[i];
        }
        if (total > 0)
        {
            m_CBData = static_cast<uint8_t*>(VELTO_MALLOC_NULL(kMemShader, total));
            usable = m_CBData != nullptr;
        }
    }
    if (usable)
    {
        m_CBCount = static_cast<unsigned>(buffers.size());
        m_CBDataSize = static_cast<int>(total);
        if (m_CBData != nullptr)
            memset(m_CBData, 0, total);
    }
    else
    {
        for (KernelState& state : m_KernelStates)
        {
            device.DestroyComputeProgram(state.program);
            state.program = ComputeProgramHandle();
        }
    }
    device.CreateComputeConstantBuffers(m_CBCount, m_CBSizes, m_CBHandles);
}

void ComputeShader::DestroyRuntimeData()
{
    DestroyRuntimeDataMainThread();
    DestroyRuntimeDataWorkerThread();
}

void ComputeShader::DestroyRuntimeDataMainThread()
{
    if (m_KernelStates.empty() && m_CBCount == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    for (int k = 0; k < m_KernelCount; ++k)
    {
        device.DestroyComputeProgram(m_KernelStates[k].program);
        m_KernelStates[k].program = ComputeProgramHandle();
        m_KernelStates[k].uniforms.clear();
    }
    device.DestroyComputeConstantBuffers(m_CBCount, m_CBHandles);
    for (ConstantBufferHandle& handle : m_CBHandles)
        handle = ConstantBufferHandle();
    m_CBCount = 0;
}

void ComputeShader::DestroyRuntimeDataWorkerThread()
{
    std::vector<KernelState>().swap(m_KernelStates);
    if (m_CBData != nullptr)
        VELTO_FREE(kMemShader, m_CBData);
    m_CBData = nullptr;
    m_KernelCount = 0;
    m_CBDataSize = 0;
    m_DirtyMask = 0;
}

void ComputeShader::SetValueParam(const RavidoDev::FastPropertyName& name, int byteCount, const void* data)
{
    std::vector<ComputeShaderCB>& buffers = GetConstantBuffers();
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        for (const ComputeShaderParam& param : buffers[i].params)
        {
            if (!SameName(param.name, name))
                continue;
            const int64_t end = static_cast<int64_t>(param.offset) + byteCount;
            // The laid-out size bounds the copy too, should the variant have changed since.
            if (i >= m_CBCount || data == nullptr || byteCount < 0 || param.offset < 0
                || param.offset >= buffers[i].byteSize || end > buffers[i].byteSize || end > m_CBSizes[i])
                return;
            if (i < 32)
                m_DirtyMask |= 1u << i;
            memcpy(m_CBData + m_CBOffsets[i] + param.offset, data, static_cast<size_t>(byteCount));
            return;
        }
    }
    if (byteCount < 0)
        return;
    GfxDevice& device = GetGfxDevice();
    for (int k = 0; k < m_KernelCount; ++k)
    {
        KernelState& state = m_KernelStates[k];
        for (ComputeShaderParam& uniform : state.uniforms)
            if (SameName(uniform.name, name))
                device.SetComputeUniform(state.program, uniform, static_cast<unsigned>(byteCount), data);
    }
}

void ComputeShader::SetTextureParam(
    unsigned kernel, const RavidoDev::FastPropertyName& name, TextureID texture, TextureDimension dimension)
{
    if (kernel >= static_cast<unsigned>(m_KernelCount))
        return;
    const std::vector<ComputeShaderKernel>& kernels = GetKernels();
    if (kernel >= kernels.size() || !KernelMatchesState(kernels[kernel], m_KernelStates[kernel]))
        return;
    KernelState& state = m_KernelStates[kernel];
    const ComputeShaderKernel& record = kernels[kernel];
    for (unsigned j = 0; j < state.textureCount; ++j)
    {
        if (SameName(record.textures[j].name, name))
        {
            state.textures[j] = texture;
            state.textureDimensions[j] = dimension;
        }
    }
    for (unsigned j = 0; j < state.outCount; ++j)
    {
        if (SameName(record.outBuffers[j].name, name))
        {
            state.outTextures[j] = texture;
            state.outTextureDimensions[j] = dimension;
            state.outBindPoints[j] |= 0x80000000u;
            break;
        }
    }
}

void ComputeShader::SetBufferParam(unsigned kernel, const RavidoDev::FastPropertyName& name, ComputeBufferID buffer)
{
    if (kernel >= static_cast<unsigned>(m_KernelCount))
        return;
    const std::vector<ComputeShaderKernel>& kernels = GetKernels();
    if (kernel >= kernels.size() || !KernelMatchesState(kernels[kernel], m_KernelStates[kernel]))
        return;
    KernelState& state = m_KernelStates[kernel];
    const ComputeShaderKernel& record = kernels[kernel];
    for (unsigned j = 0; j < state.inBufferCount; ++j)
    {
        if (SameName(record.inBuffers[j].name, name))
        {
            state.inBuffers[j] = buffer;
            break;
        }
    }
    for (unsigned j = 0; j < state.outCount; ++j)
    {
        if (SameName(record.outBuffers[j].name, name))
        {
            state.outBuffers[j] = buffer;
            state.outBindPoints[j] &= ~0x80000000u;
            break;
        }
    }
}

void ComputeShader::DispatchComputeShader(unsigned kernel, int x, int y, int z)
{
    if (!GetGraphicsCaps().hasComputeShaders)
    {
        DebugStringToFile("Platform does not support compute shaders", 0, __FILE__, __LINE__, kLogModeScriptingError,
            GetInstanceID());
        return;
    }
    if (kernel >= static_cast<unsigned>(m_KernelCount))
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
            "Kernel index (%i) out of range", static_cast<int>(kernel));
        return;
    }
    KernelState& state = m_KernelStates[kernel];
    if (!state.program.IsValid())
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
            "Kernel at index (%i) is invalid", static_cast<int>(kernel));
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.UpdateComputeConstantBuffers(m_CBCount, m_CBHandles, m_DirtyMask, static_cast<unsigned>(m_CBDataSize),
        m_CBData, m_CBSizes, m_CBOffsets, state.cbBindPoints);
    device.UpdateComputeResources(state.textureCount, state.textures, state.textureDimensions, state.textureBindPoints,
        state.builtinSamplerCount, state.builtinSamplers, state.inBufferCount, state.inBuffers,
        state.inBufferBindPoints, state.inBufferCounters, state.outCount, state.outBuffers, state.outTextures,
        state.outTextureDimensions, state.outBindPoints, state.outCounters);
    device.DispatchComputeProgram(
        state.program, static_cast<unsigned>(x), static_cast<unsigned>(y), static_cast<unsigned>(z));
    for (unsigned i = 0; i < m_CBCount && i < 32; ++i)
        if (state.cbBindPoints[i] >= 0)
            m_DirtyMask &= ~(1u << i);
}

void RegisterClass_ComputeShader()
{
    ComputeShader::RegisterClass();
}
