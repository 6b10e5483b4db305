// The compute half of the OpenGL ES device: compute programs and their reflection, compute and
// constant buffers, counters, random-write targets and the barriers that order shader writes
// before later reads. Everything here does nothing without compute shaders (OpenGL ES 3.1).

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ComputeShaderRecords.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslParamsGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// A buffer bound for no shader-storage binding.
const int kNoBindPoint = 2147483647;

bool HasCompute()
{
    return GetGraphicsCaps().hasComputeShaders;
}

unsigned ProgramOf(ComputeProgramHandle handle)
{
    return handle.IsValid() ? *static_cast<unsigned*>(handle.object) : 0;
}

ComputeBufferID IdOf(ConstantBufferHandle handle)
{
    return static_cast<ComputeBufferID>(reinterpret_cast<uintptr_t>(handle.object));
}

typedef void (*FloatUniformSetter)(ApiGLES& api, unsigned program, int location, int count, const void* data);
typedef void (*IntUniformSetter)(ApiGLES& api, unsigned program, int location, int count, const void* data);

template<PFNGLPROGRAMUNIFORM1FVPROC GLFunctionTable::*Entry>
void SetFloats(ApiGLES& api, unsigned program, int location, int count, const void* data)
{
    (api.*Entry)(program, location, count, static_cast<const GLfloat*>(data));
}

template<PFNGLPROGRAMUNIFORMMATRIX4FVPROC GLFunctionTable::*Entry>
void SetMatrix(ApiGLES& api, unsigned program, int location, int count, const void* data)
{
    (api.*Entry)(program, location, count, GL_FALSE, static_cast<const GLfloat*>(data));
}

template<PFNGLPROGRAMUNIFORM1IVPROC GLFunctionTable::*Entry>
void SetInts(ApiGLES& api, unsigned program, int location, int count, const void* data)
{
    (api.*Entry)(program, location, count, static_cast<const GLint*>(data));
}

template<PFNGLPROGRAMUNIFORM1UIVPROC GLFunctionTable::*Entry>
void SetUInts(ApiGLES& api, unsigned program, int location, int count, const void* data)
{
    (api.*Entry)(program, location, count, static_cast<const GLuint*>(data));
}

// Indexed (columns - 1) * 4 + (rows - 1): one column holds the vectors, the others the
// matrices; several columns of one row have no setter.
const FloatUniformSetter kFloatUniformFuncs[16] = { SetFloats<&GLFunctionTable::glProgramUniform1fv>,
    SetFloats<&GLFunctionTable::glProgramUniform2fv>, SetFloats<&GLFunctionTable::glProgramUniform3fv>,
    SetFloats<&GLFunctionTable::glProgramUniform4fv>, nullptr, SetMatrix<&GLFunctionTable::glProgramUniformMatrix2fv>,
    SetMatrix<&GLFunctionTable::glProgramUniformMatrix2x3fv>, SetMatrix<&GLFunctionTable::glProgramUniformMatrix2x4fv>,
    nullptr, SetMatrix<&GLFunctionTable::glProgramUniformMatrix3x2fv>,
    SetMatrix<&GLFunctionTable::glProgramUniformMatrix3fv>, SetMatrix<&GLFunctionTable::glProgramUniformMatrix3x4fv>,
    nullptr, SetMatrix<&GLFunctionTable::glProgramUniformMatrix4x2fv>,
    SetMatrix<&GLFunctionTable::glProgramUniformMatrix4x3fv>, SetMatrix<&GLFunctionTable::glProgramUniformMatrix4fv> };
const IntUniformSetter kIntUniformFuncs[4]
    = { SetInts<&GLFunctionTable::glProgramUniform1iv>, SetInts<&GLFunctionTable::glProgramUniform2iv>,
          SetInts<&GLFunctionTable::glProgramUniform3iv>, SetInts<&GLFunctionTable::glProgramUniform4iv> };
const IntUniformSetter kUIntUniformFuncs[4]
    = { SetUInts<&GLFunctionTable::glProgramUniform1uiv>, SetUInts<&GLFunctionTable::glProgramUniform2uiv>,
          SetUInts<&GLFunctionTable::glProgramUniform3uiv>, SetUInts<&GLFunctionTable::glProgramUniform4uiv> };

ComputeShaderParam ToComputeParam(const GpuProgramParameters::ValueParameter& value)
{
    ComputeShaderParam param;
    param.name = value.name;
    param.type = static_cast<ShaderParamType>(value.type);
    param.offset = value.index;
    param.arraySize = std::max<int>(value.arraySize, 1);
    // Vectors are one column of their components.
    param.rowCount = value.isMatrix ? value.rowCount : value.colCount;
    param.colCount = value.isMatrix ? value.colCount : 1;
    return param;
}

ComputeShaderResource Resource(const RavidoDev::FastPropertyName& name, int bindPoint)
{
    ComputeShaderResource resource;
    resource.name = name;
    resource.bindPoint = bindPoint;
    return resource;
}

// A program compiled again keeps the asset's resources; only their places are taken anew.
void UpdateResourceBindPoint(
    std::vector<ComputeShaderResource>& resources, const RavidoDev::FastPropertyName& name, int bindPoint)
{
    for (ComputeShaderResource& resource : resources)
    {
        if (resource.name.index == name.index)
            resource.bindPoint = bindPoint;
    }
}

// The program's plain uniforms with their array sizes, as GL lists them.
void ReflectComputeValues(ApiGLES& api, unsigned program, std::vector<ComputeShaderParam>& params)
{
    GLint count = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[1024] = {};
        GLint size = 0;
        GLenum type = 0;
        api.glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
        const GlslUniformKindGLES kind = ClassifyUniformGLES(type);
        if (kind.kind != GlslUniformKindGLES::kVector && kind.kind != GlslUniformKindGLES::kMatrix)
            continue;
        const GLint location = api.glGetUniformLocation(program, name);
        if (location < 0)
            continue;
        const size_t length = strlen(name);
        if (length > 3 && strcmp(name + length - 3, "[0]") == 0)
            name[length - 3] = '\0';
        ComputeShaderParam param;
        param.name = RavidoDev::FastPropertyName(name);
        param.type = kind.type;
        param.offset = location;
        param.arraySize = std::max<GLint>(size, 1);
        param.rowCount = kind.columns;
        param.colCount = kind.kind == GlslUniformKindGLES::kMatrix ? kind.columns : 1;
        params.push_back(param);
    }
}
} // namespace

// Barriers and random-write targets before a draw.

void GfxDeviceGLES::BindRandomWriteTargets()
{
    for (int slot = 0; slot <= m_Compute.highestRandomWrite; ++slot)
    {
        const RandomWriteTargetGLES& target = m_Compute.randomWrite[slot];
        if (target.texture != 0)
        {
            SetImageTexture(target.texture, static_cast<unsigned>(slot));
        }
        else if (target.buffer != 0 && m_State.activeProgramParams != nullptr)
        {
            for (const GpuProgramParameters::BufferParameter& param : m_State.activeProgramParams->GetBufferParams())
            {
                if (param.index == slot)
                    SetComputeBuffer(target.buffer, slot, param.extra[0], param.extra[1], true, false, true);
            }
        }
    }
    m_Barriers.Flush(m_Api);
}

// Programs.

ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, unsigned size)
{
    if (!HasCompute() || code == nullptr)
        return ComputeProgramHandle();
    const std::string source(reinterpret_cast<const char*>(code), size);
    unsigned shader = m_Api.CreateShader(gl::kComputeShaderStage, source.c_str());
    if (!m_Api.CheckShader(shader, true))
        return ComputeProgramHandle();
    unsigned program = m_Api.CreateComputeProgram(shader);
    m_Api.DeleteShader(shader);
    if (!m_Api.CheckProgram(program))
    {
        ErrorString("ERROR: Unable to link compute shader!");
        return ComputeProgramHandle();
    }
    unsigned* cell = VELTO_NEW(unsigned, kMemGfxDevice)(program);
    return ComputeProgramHandle(cell);
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& program)
{
    if (!program.IsValid())
        return;
    unsigned* cell = static_cast<unsigned*>(program.object);
    m_Api.DeleteProgram(*cell);
    VELTO_DELETE(cell, kMemGfxDevice);
    program.Reset();
}

void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgramHandle handle, ComputeShaderKernel& kernel,
    std::vector<ComputeShaderCB>& constantBuffers, std::vector<ComputeShaderParam>& params, bool preserve)
{
    const unsigned program = ProgramOf(handle);
    if (program == 0)
        return;
    if (!preserve)
    {
        kernel.textures.clear();
        kernel.builtinSamplers.clear();
        kernel.inBuffers.clear();
        kernel.outBuffers.clear();
    }
    kernel.cbs.clear();
    gles::UseGLSLProgram(m_State, program, false, 0);
    GpuProgramParameters reflected;
    FillParamsBaseGLES(program, reflected, nullptr);

    ReflectComputeValues(m_Api, program, params);
    for (const GpuProgramParameters::ConstantBuffer& block : reflected.GetConstantBuffers())
    {
        auto found = std::find_if(constantBuffers.begin(), constantBuffers.end(),
            [&](const ComputeShaderCB& cb) { return cb.name.index == block.name.index; });
        if (found == constantBuffers.end())
        {
            constantBuffers.push_back(ComputeShaderCB());
            found = constantBuffers.end() - 1;
            found->name = block.name;
            found->byteSize = block.size;
        }
        if (found->params.empty())
        {
            for (const GpuProgramParameters::ValueParameter& value : block.valueParams)
                found->params.push_back(ToComputeParam(value));
        }
        ComputeShaderResource resource;
        resource.name = block.name;
        resource.bindPoint = -1;
        resource.size = block.size;
        kernel.cbs.push_back(resource);
    }

    for (const GpuProgramParameters::BufferParameter& buffer : reflected.GetBufferParams())
    {
        // Bindings without a block hold filler records.
        if (!buffer.name.IsValid())
            continue;
        if (preserve)
        {
            UpdateResourceBindPoint(kernel.inBuffers, buffer.name, buffer.index);
            UpdateResourceBindPoint(kernel.outBuffers, buffer.name, buffer.index);
        }
        else
        {
            kernel.inBuffers.push_back(Resource(buffer.name, buffer.index));
        }
    }
    for (const GpuProgramParameters::ImageParameter& image : reflected.GetImageParams())
    {
        if (preserve)
            UpdateResourceBindPoint(kernel.outBuffers, image.name, image.index);
        else
            kernel.outBuffers.push_back(Resource(image.name, image.index));
    }

    const std::vector<GpuProgramParameters::TextureParameter>& textures = reflected.GetTextureParams();
    if (preserve)
    {
        for (size_t i = kernel.textures.size(); i-- > 0;)
        {
            auto found = std::find_if(textures.begin(), textures.end(),
                [&](const GpuProgramParameters::TextureParameter& t)
                { return t.name.index == kernel.textures[i].name.index; });
            if (found != textures.end())
            {
                kernel.textures[i].bindPoint = found->index;
                continue;
            }
            kernel.textures.erase(kernel.textures.begin() + static_cast<ptrdiff_t>(i));
            if (i < kernel.builtinSamplers.size())
                kernel.builtinSamplers.erase(kernel.builtinSamplers.begin() + static_cast<ptrdiff_t>(i));
        }
    }
    else
    {
        for (const GpuProgramParameters::TextureParameter& texture : textures)
        {
            ComputeShaderResource resource;
            resource.name = texture.name;
            resource.bindPoint = texture.index;
            kernel.textures.push_back(resource);
            ComputeShaderBuiltinSampler sampler;
            sampler.sampler = kBuiltinSamplerNone;
            sampler.bindPoint = texture.index;
            kernel.builtinSamplers.push_back(sampler);
        }
    }
}

void GfxDeviceGLES::SetComputeUniform(
    ComputeProgramHandle program, ComputeShaderParam& param, unsigned size, const void* data)
{
    const unsigned name = ProgramOf(program);
    if (name == 0 || data == nullptr)
        return;
    const int expected = param.rowCount * param.colCount * param.arraySize;
    const int given = static_cast<int>(size / 4);
    if (given > expected)
    {
        WarningStringMsg("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The "
                         "excess data is being discarded.",
            given, expected);
    }
    else if (given < expected)
    {
        ErrorStringMsg("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set "
                       "uniform.",
            given, expected);
        return;
    }
    if (param.rowCount < 1 || param.rowCount > 4 || param.colCount < 1 || param.colCount > 4)
        return;
    IntUniformSetter setter = nullptr;
    if (param.type == kShaderParamFloat || param.type == kShaderParamHalf)
        setter = kFloatUniformFuncs[(param.colCount - 1) * 4 + (param.rowCount - 1)];
    else if (param.type == kShaderParamInt || param.type == kShaderParamBool)
        setter = param.colCount == 1 ? kIntUniformFuncs[param.rowCount - 1] : nullptr;
    else if (param.type == kShaderParamUInt)
        setter = param.colCount == 1 ? kUIntUniformFuncs[param.rowCount - 1] : nullptr;
    if (setter != nullptr)
        setter(m_Api, name, param.offset, param.arraySize, data);
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z)
{
    const unsigned name = ProgramOf(program);
    if (name == 0)
        return;
    gles::UseGLSLProgram(m_State, name, false, 0);
    m_Barriers.SetMask(MemoryBarriersGLES::kDispatchMask);
    m_Barriers.Flush(m_Api);
    m_Api.Dispatch(x, y, z);
}

// Compute buffers.

void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID id, unsigned count, unsigned stride, unsigned flags)
{
    if (!HasCompute() || m_Compute.buffers.count(id) != 0)
        return;
    BufferManagerGLES& manager = GetBufferManagerGLES();
    ComputeBufferGLES record;
    record.count = count;
    record.stride = stride;
    record.flags = flags;
    const int size = static_cast<int>(count * stride);
    record.data = manager.AcquireBuffer(size, DataBufferGLES::kUsageCompute, true);
    record.data->EnsureStorage(size);
    if (void* mapped = record.data->Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT))
    {
        memset(mapped, 0, static_cast<size_t>(size));
        record.data->Unmap();
    }
    if (flags & (ComputeBufferGLES::kFlagAppend | ComputeBufferGLES::kFlagCounter))
        record.counter = manager.AcquireBuffer(4, DataBufferGLES::kUsageCompute, true);
    m_Compute.buffers[id] = record;
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    auto found = m_Compute.buffers.find(id);
    if (found == m_Compute.buffers.end())
        return;
    ComputeBufferGLES& record = found->second;
    if (record.data != nullptr)
        record.data->Release();
    if (record.counter != nullptr)
        record.counter->Release();
    if (record.stagingSlot >= 0 && m_Compute.stagingOwners[record.stagingSlot] == id)
        m_Compute.stagingOwners[record.stagingSlot] = 0;
    m_Compute.buffers.erase(found);
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID id, const void* data, unsigned size)
{
    auto found = m_Compute.buffers.find(id);
    if (found == m_Compute.buffers.end() || data == nullptr)
        return;
    ComputeBufferGLES& record = found->second;
    const int bytes = static_cast<int>(size);
    if (BufferUpdateCausesStallGLES(record.data) || record.data->GetSize() < bytes)
    {
        record.data->Release();
        record.data = GetBufferManagerGLES().AcquireBuffer(bytes, DataBufferGLES::kUsageCompute, false);
    }
    else
    {
        m_Barriers.Immediate(m_Api, record.writeTime, gl::kBarrierBufferUpdate);
    }
    record.data->Upload(0, bytes, data);
    record.writeTime = m_Barriers.GetCounter();
    m_Barriers.BeforeDraw(record.writeTime, gl::kBarrierBufferUpdate);
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID id, void* destination, unsigned size)
{
    auto found = m_Compute.buffers.find(id);
    if (found == m_Compute.buffers.end() || destination == nullptr)
        return;
    ComputeBufferGLES& record = found->second;
    m_Barriers.Immediate(m_Api, record.writeTime, gl::kBarrierBufferUpdate);
    const int bytes = std::min(static_cast<int>(size), record.data->GetSize());
    if (const void* mapped = record.data->Map(0, bytes, GL_MAP_READ_BIT))
    {
        memcpy(destination, mapped, static_cast<size_t>(bytes));
        record.data->Unmap();
    }
}

void GfxDeviceGLES::SetComputeBufferCounterValue(ComputeBufferGLES& buffer, uint32_t value)
{
    if (buffer.counter != nullptr)
        buffer.counter->Upload(0, 4, &value);
    if (buffer.stagingSlot >= 0 && m_Compute.staging != nullptr)
        m_Compute.staging->Upload(buffer.stagingSlot * 4, 4, &value);
}

void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset)
{
    auto from = m_Compute.buffers.find(source);
    auto to = m_Compute.buffers.find(destination);
    if (from == m_Compute.buffers.end() || to == m_Compute.buffers.end() || from->second.counterBinding < 0
        || m_Compute.staging == nullptr)
        return;
    ComputeBufferGLES& counted = from->second;
    m_Barriers.Immediate(m_Api, counted.counterWriteTime, gl::kBarrierBufferUpdate);
    m_Barriers.Immediate(m_Api, counted.counterWriteTime, gl::kBarrierAtomicCounter);
    m_Barriers.Immediate(m_Api, to->second.writeTime, gl::kBarrierBufferUpdate);
    const bool staged = counted.stagingSlot >= 0 && m_Compute.stagingOwners[counted.stagingSlot] == source;
    if (staged)
        to->second.data->CopySubData(*m_Compute.staging, counted.stagingSlot * 4, static_cast<int>(offset), 4);
    else if (counted.counter != nullptr)
        to->second.data->CopySubData(*counted.counter, 0, static_cast<int>(offset), 4);
}

void GfxDeviceGLES::SetComputeBuffer(
    ComputeBufferID id, int bindPoint, int counterBinding, int counterOffset, bool reset, bool rendered, bool written)
{
    auto found = m_Compute.buffers.find(id);
    if (found == m_Compute.buffers.end())
        return;
    ComputeBufferGLES& record = found->second;
    if (bindPoint != kNoBindPoint)
        m_Api.BindShaderStorageBuffer(static_cast<unsigned>(bindPoint), record.data->GetBuffer());
    if (rendered)
        record.data->RecordRender();
    m_Barriers.BeforeDraw(record.writeTime, gl::kBarrierShaderStorage);
    if (record.flags & ComputeBufferGLES::kFlagIndirectArguments)
        m_Barriers.BeforeDraw(record.writeTime, gl::kBarrierCommand);
    if (written)
    {
        record.writeTime = m_Barriers.GetCounter() + 1;
        record.data->RecordUpdate();
    }
    if (counterBinding < 0 || counterOffset < 0)
        return;
    record.counterBinding = counterBinding;
    record.counterOffset = counterOffset;
    if (m_Compute.staging == nullptr)
        m_Compute.staging = GetBufferManagerGLES().AcquireBuffer(
            ComputeStateGLES::kStagingSize, DataBufferGLES::kUsageAtomicCounterStaging, true);
    const int slot = std::min(counterOffset / 4, ComputeStateGLES::kStagingSlotCount - 1);
    const ComputeBufferID owner = m_Compute.stagingOwners[slot];
    if (owner != 0 && owner != id)
    {
        // The slot's value belongs to another buffer: give it back first.
        ComputeBufferGLES& previous = m_Compute.buffers[owner];
        m_Barriers.Immediate(m_Api, previous.counterWriteTime, gl::kBarrierAtomicCounter);
        if (previous.counter != nullptr)
            previous.counter->CopySubData(*m_Compute.staging, slot * 4, 0, 4);
        m_Compute.stagingOwners[slot] = 0;
        previous.stagingSlot = -1;
    }
    if (owner == id)
    {
        m_Barriers.BeforeDraw(record.counterWriteTime, gl::kBarrierAtomicCounter);
    }
    else
    {
        m_Barriers.Immediate(m_Api, record.counterWriteTime, gl::kBarrierAtomicCounter);
        if (record.stagingSlot >= 0 && m_Compute.stagingOwners[record.stagingSlot] == id)
            m_Compute.staging->CopySubData(*m_Compute.staging, record.stagingSlot * 4, slot * 4, 4);
        else if (record.counter != nullptr)
            m_Compute.staging->CopySubData(*record.counter, 0, slot * 4, 4);
    }
    if (record.stagingSlot >= 0 && record.stagingSlot != slot && m_Compute.stagingOwners[record.stagingSlot] == id)
        m_Compute.stagingOwners[record.stagingSlot] = 0;
    record.stagingSlot = slot;
    m_Compute.stagingOwners[slot] = id;
    if (reset)
        SetComputeBufferCounterValue(record, 0);
    record.counterWriteTime = m_Barriers.GetCounter();
    m_Api.BindAtomicCounterBuffer(static_cast<unsigned>(counterBinding), m_Compute.staging->GetBuffer());
}

void GfxDeviceGLES::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset)
{
    auto found = m_Compute.buffers.find(buffer);
    if (found == m_Compute.buffers.end())
        return;
    m_Barriers.SetMask(MemoryBarriersGLES::kDrawIndirectMask);
    BeforeDrawCall();
    m_Api.BindDrawIndirectBuffer(found->second.data->GetBuffer());
    m_Api.DrawIndirect(topology, static_cast<intptr_t>(offset));
}

// Constant buffers of compute shaders.

void GfxDeviceGLES::CreateComputeConstantBuffers(unsigned count, const unsigned* sizes, ConstantBufferHandle* out)
{
    for (unsigned i = 0; i < count; ++i)
    {
        out[i] = ConstantBufferHandle();
        if (!HasCompute())
            continue;
        const ComputeBufferID id = CreateComputeBufferID();
        m_Compute.constantBuffers[id]
            = GetBufferManagerGLES().AcquireBuffer(static_cast<int>(sizes[i]), DataBufferGLES::kUsageConstant, false);
        out[i] = ConstantBufferHandle(reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    }
}

void GfxDeviceGLES::UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, unsigned dirtyMask,
    unsigned dataSize, const uint8_t* data, const unsigned* sizes, const unsigned* offsets, const int* bindPoints)
{
    (void)dataSize;
    for (unsigned i = 0; i < count; ++i)
    {
        if (bindPoints[i] < 0)
            continue;
        auto found = m_Compute.constantBuffers.find(IdOf(buffers[i]));
        if (found == m_Compute.constantBuffers.end())
            continue;
        if (i < 32 && (dirtyMask & (1u << i)))
        {
            const int size = static_cast<int>(sizes[i]);
            if (BufferUpdateCausesStallGLES(found->second))
            {
                found->second->Release();
                found->second = GetBufferManagerGLES().AcquireBuffer(size, DataBufferGLES::kUsageConstant, false);
            }
            found->second->Upload(0, size, data + offsets[i]);
        }
        m_Api.BindUniformBuffer(static_cast<unsigned>(bindPoints[i]), found->second->GetBuffer());
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers)
{
    for (unsigned i = 0; i < count; ++i)
    {
        auto found = m_Compute.constantBuffers.find(IdOf(buffers[i]));
        if (found == m_Compute.constantBuffers.end())
            continue;
        found->second->Release();
        m_Compute.constantBuffers.erase(found);
        buffers[i] = ConstantBufferHandle();
    }
}

void GfxDeviceGLES::UpdateComputeResources(unsigned textureCount, const TextureID* textures,
    const TextureDimension* dimensions, const int* textureUnits, unsigned samplerCount, const unsigned* samplers,
    unsigned inBufferCount, const ComputeBufferID* inBuffers, const int* inBufferUnits,
    const ComputeBufferCounter* inCounters, unsigned outCount, const ComputeBufferID* outBuffers,
    const TextureID* outTextures, const TextureDimension* outDimensions, const unsigned* outUnits,
    const ComputeBufferCounter* outCounters)
{
    (void)outDimensions;
    for (unsigned i = 0; i < textureCount; ++i)
    {
        if (textures[i] == 0)
            continue;
        const NativeTextureGLES* native = TextureIdMapGLES_Query(textures[i]);
        if (native == nullptr)
            continue;
        m_Barriers.BeforeDraw(native->imageWriteTime, gl::kBarrierTextureFetch);
        const unsigned sampler = i < samplerCount ? samplers[i] >> 16 : static_cast<unsigned>(kBuiltinSamplerNone);
        gles::SetTexture(m_State, native->texture, dimensions[i], static_cast<unsigned>(textureUnits[i]) & 0xFFFF,
            sampler < kBuiltinSamplerCount ? static_cast<BuiltinSamplerState>(sampler) : kBuiltinSamplerNone);
    }
    // An atomic counter of the shader sits at offset 0 of the binding it names.
    for (unsigned i = 0; i < inBufferCount; ++i)
    {
        const int counter = inCounters != nullptr ? inCounters[i] : -1;
        SetComputeBuffer(inBuffers[i], inBufferUnits[i], counter, counter >= 0 ? 0 : -1, false, true, false);
    }
    for (unsigned i = 0; i < outCount; ++i)
    {
        if (outUnits[i] & 0x80000000u)
        {
            SetImageTexture(outTextures[i], outUnits[i] & 0x7FFFFFFFu);
            continue;
        }
        const int counter = outCounters != nullptr ? outCounters[i] : -1;
        SetComputeBuffer(
            outBuffers[i], static_cast<int>(outUnits[i]), counter, counter >= 0 ? 0 : -1, false, false, true);
    }
}

// Random-write targets.

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (static_cast<unsigned>(index) >= ComputeStateGLES::kRandomWriteTargetCount)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_Compute.randomWrite[index].texture = texture;
    m_Compute.randomWrite[index].buffer = 0;
    m_Compute.highestRandomWrite = std::max(m_Compute.highestRandomWrite, index);
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (static_cast<unsigned>(index) >= ComputeStateGLES::kRandomWriteTargetCount)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_Compute.randomWrite[index].buffer = buffer;
    m_Compute.randomWrite[index].texture = 0;
    m_Compute.highestRandomWrite = std::max(m_Compute.highestRandomWrite, index);
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int slot = 0; slot <= m_Compute.highestRandomWrite; ++slot)
        m_Compute.randomWrite[slot] = RandomWriteTargetGLES();
    m_Compute.highestRandomWrite = -1;
}

bool GfxDeviceGLES::HasActiveRandomWriteTarget() const
{
    return m_Compute.highestRandomWrite != -1;
}

void GfxDeviceGLES::SetImageTexture(TextureID texture, unsigned unit)
{
    if (texture == 0 || !HasCompute())
        return;
    // Only a render texture whose format an image unit takes is written by shaders.
    const GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    const int format = hooks.renderTextureFormat != nullptr ? hooks.renderTextureFormat(texture) : -1;
    if (format < 0 || format >= kRTFormatCount || !GetGraphicsCaps().supportsRandomWriteFormat[format])
    {
        WarningString("Bad render texture format for random writes: Not supported as GL image unit format.");
        return;
    }
    NativeTextureGLES* native = TextureIdMapGLES_Query(texture);
    if (native == nullptr)
        return;
    m_Barriers.BeforeDraw(native->imageWriteTime, gl::kBarrierShaderImageAccess);
    native->imageWriteTime = m_Barriers.GetCounter() + 1;
    const gl::TexFormat imageFormat
        = m_Api.translate->GetFormatForRenderTexture(static_cast<RenderTextureFormat>(format), kTexColorSpaceLinear);
    m_Api.glBindImageTexture(unit, native->texture, 0, GL_TRUE, 0, GL_WRITE_ONLY,
        m_Api.translate->GetFormatDesc(imageFormat).internalFormat);
}

void GfxDeviceGLES::ReleaseComputeState()
{
    for (auto& entry : m_Compute.buffers)
    {
        if (entry.second.data != nullptr)
            entry.second.data->Release();
        if (entry.second.counter != nullptr)
            entry.second.counter->Release();
    }
    m_Compute.buffers.clear();
    for (auto& entry : m_Compute.constantBuffers)
        entry.second->Release();
    m_Compute.constantBuffers.clear();
    if (m_Compute.staging != nullptr)
        m_Compute.staging->Release();
    m_Compute = ComputeStateGLES();
}
